/*
 * Forwards progress to one replaceable callback, kept non-null so that it needs no check, until
 * g_loadingDone silences it.
 */
#include "util/data/loading_screen.h"

#include "util/data/data.h"

namespace {

void draw_nothing(float, bool) {}

LoadingScreenPump g_pump = draw_nothing;

}  // namespace

void update_loading_screen(float progress, bool force) {
    if (g_loadingDone) {
        return;
    }
    g_pump(progress, force);
}

void set_loading_screen_pump(LoadingScreenPump pump) noexcept {
    g_pump = pump != nullptr ? pump : draw_nothing;
}
