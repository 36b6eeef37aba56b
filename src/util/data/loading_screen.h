// The loading-screen pump: every file load and the start-up sequence call it so that the screen
// moves while start-up loads hundreds of files on the one thread.
//
//   update_loading_screen(1.0f, false);   // after a load: redraws at most every 16 ms
//   update_loading_screen(0.5f, true);    // during the hold: always redraws
//
// Once g_loadingDone is set every call returns at once. The drawing itself is installed with
// set_loading_screen_pump; until then a call draws nothing.
#pragma once

// Draws one loading-screen frame: progress is the fade value in 0..1, force skips the 16 ms rule.
using LoadingScreenPump = void (*)(float progress, bool force);

void update_loading_screen(float progress, bool force);

// Installs the drawing behind update_loading_screen; nullptr restores the one that draws nothing.
void set_loading_screen_pump(LoadingScreenPump pump) noexcept;
