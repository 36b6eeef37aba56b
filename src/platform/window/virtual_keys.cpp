/*
 * Translates key codes by ranges where both numberings rise in step, then by a switch for single
 * keys; anything else gives 0.
 */
#include "platform/window/virtual_keys.h"

#include <SDL_keycode.h>

namespace platform {

int32_t virtual_key_from_sdl(int32_t sdlKeycode) noexcept {
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) {
        // SDL's letters are lower-case ASCII: SDLK_c gives 65 + 2 = 67, the code of 'C'.
        return 'A' + (sdlKeycode - SDLK_a);
    }
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) {
        // Both sides use the ASCII code of the digit, so '0' stays 48.
        return sdlKeycode;
    }
    if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) {
        // SDLK_F5 gives 112 + 4 = 116.
        return 112 + (sdlKeycode - SDLK_F1);
    }
    // The keypad's digits, which SDL numbers from 1 to 9 and then 0.
    if (sdlKeycode >= SDLK_KP_1 && sdlKeycode <= SDLK_KP_9) {
        // SDLK_KP_3 gives 97 + 2 = 99; the keypad's 0 is 96 and is handled in the switch.
        return 97 + (sdlKeycode - SDLK_KP_1);
    }
    switch (sdlKeycode) {
    case SDLK_KP_0: return 96;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN: return 13;
    // Left and right modifiers share one number, so the side is lost.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 17;
    case SDLK_LALT:
    case SDLK_RALT: return 18;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_MINUS: return 109;
    default: return 0;
    }
}

}  // namespace platform
