/*
 * Checks two separate helpers: the warning text for missing GL extensions, and the translation of
 * SDL key codes into the virtual key numbers the engine uses. Neither test needs a window or a GL
 * context.
 */
#include "system/window.h"

#include <utility>

#include <gtest/gtest.h>

#include "platform/window/virtual_keys.h"

#include <SDL_keycode.h>

namespace {

TEST(MissingExtensions, NothingMissingShowsNothing) { EXPECT_EQ(missing_extensions_text({}), ""); }

TEST(MissingExtensions, OneOrSeveralNames) {
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with this string.
    const std::string one = missing_extensions_text({"GLEW_ARB_point_sprite"});
    EXPECT_EQ(one.rfind("Extension GLEW_ARB_point_sprite not supported, which means this demo probably won't run "
                        "very well or at all. If you still want to risk it, press OK. \n\n(Side effects",
                        0),
              0u);
    // Two names switch the wording to the plural "Extensions" and are joined with a comma.
    const std::string two = missing_extensions_text({"GLEW_ARB_multisample", "GLEW_ARB_depth_texture"});
    EXPECT_EQ(two.rfind("Extensions GLEW_ARB_multisample, GLEW_ARB_depth_texture not supported", 0), 0u);
    EXPECT_TRUE(two.ends_with("death resulting from the erroneous use of this product.)"));
}

TEST(VirtualKeys, MapsTheKeysTheEngineReads) {
    // SDL key code, virtual key: the camera's keys, the model viewer's cycling keys and keypad turns.
    const std::pair<int32_t, int32_t> cases[] = {
        {SDLK_ESCAPE, 27},   {SDLK_w, 'W'},        {SDLK_LEFT, 37},     {SDLK_DOWN, 40},  {SDLK_F11, 122},
        {SDLK_KP_PLUS, 107}, {SDLK_KP_MINUS, 109}, {SDLK_LSHIFT, 16},   {SDLK_RCTRL, 17}, {SDLK_PAGEUP, 33},
        {SDLK_PAGEDOWN, 34}, {SDLK_F5, 116},       {SDLK_KP_0, 96},     {SDLK_KP_1, 97},  {SDLK_KP_9, 105},
        {SDLK_0, '0'},       {SDLK_CAPSLOCK, 0},
    };
    // Letters arrive in lower case and leave in upper case, left and right modifiers share a
    // number, and a key without a mapping, such as Caps Lock, gives 0.
    for (const auto& [sdl, expected] : cases) {
        EXPECT_EQ(platform::virtual_key_from_sdl(sdl), expected) << sdl;
    }
}

}  // namespace
