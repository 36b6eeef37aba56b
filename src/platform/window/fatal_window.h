// What the fatal-error exit needs of the window: give the desktop back and leave a small framed
// window behind the error box. Every call acts on the window that holds the current GL context and
// does nothing when there is none (before the window exists, or in programs without one).
#pragma once

namespace platform {

// Leaves full screen so the desktop's own display mode returns. False when that failed.
bool restore_desktop_display_mode() noexcept;

// Turns the window into a visible, framed, not-topmost 640 x 480 window at the screen's top left and
// presents its back buffer once.
void show_window_for_error() noexcept;

// Makes the mouse cursor visible.
void show_cursor() noexcept;

}  // namespace platform
