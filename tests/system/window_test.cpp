#include "system/window.h"

#include <gtest/gtest.h>

#include "platform/window/virtual_keys.h"

#include <SDL_keycode.h>

namespace {

TEST(MissingExtensions, NothingMissingShowsNothing) { EXPECT_EQ(missing_extensions_text({}), ""); }

TEST(MissingExtensions, OneOrSeveralNames) {
    const std::string one = missing_extensions_text({"GLEW_ARB_point_sprite"});
    EXPECT_EQ(one.rfind("Extension GLEW_ARB_point_sprite not supported, which means this demo probably won't run "
                        "very well or at all. If you still want to risk it, press OK. \n\n(Side effects",
                        0),
              0u);
    const std::string two = missing_extensions_text({"GLEW_ARB_multisample", "GLEW_ARB_depth_texture"});
    EXPECT_EQ(two.rfind("Extensions GLEW_ARB_multisample, GLEW_ARB_depth_texture not supported", 0), 0u);
    EXPECT_TRUE(two.ends_with("death resulting from the erroneous use of this product.)"));
}

TEST(VirtualKeys, MapsTheKeysTheEngineReads) {
    EXPECT_EQ(platform::virtual_key_from_sdl(SDLK_ESCAPE), 27);
    EXPECT_EQ(platform::virtual_key_from_sdl(SDLK_w), 'W');
    EXPECT_EQ(platform::virtual_key_from_sdl(SDLK_LEFT), 37);
    EXPECT_EQ(platform::virtual_key_from_sdl(SDLK_DOWN), 40);
    EXPECT_EQ(platform::virtual_key_from_sdl(SDLK_F11), 122);
    EXPECT_EQ(platform::virtual_key_from_sdl(SDLK_KP_PLUS), 107);
    EXPECT_EQ(platform::virtual_key_from_sdl(SDLK_KP_MINUS), 109);
    EXPECT_EQ(platform::virtual_key_from_sdl(SDLK_LSHIFT), 16);
    EXPECT_EQ(platform::virtual_key_from_sdl(SDLK_RCTRL), 17);
    EXPECT_EQ(platform::virtual_key_from_sdl(SDLK_CAPSLOCK), 0);
}

}  // namespace
