// The engine names keys by the classic virtual-key numbers (Escape 27, arrows 37 to 40, letters by
// their capital ASCII code, F1 to F12 at 112 to 123); this maps SDL's key codes onto them.
#pragma once

#include <cstdint>

namespace platform {

// 0 for keys the engine has no number for.
int32_t virtual_key_from_sdl(int32_t sdlKeycode) noexcept;

}  // namespace platform
