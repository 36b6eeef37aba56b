/*
 * Finds its window through SDL's current GL context, so the error exit needs no handle passed to
 * it. Each call checks first that the video system runs, and quietly does nothing otherwise.
 */
#include "platform/window/fatal_window.h"

#include <SDL.h>

namespace platform {

namespace {
SDL_Window* current_window() noexcept {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return nullptr;
    }
    return SDL_GL_GetCurrentWindow();
}
}  // namespace

bool restore_desktop_display_mode() noexcept {
    SDL_Window* window = current_window();
    if (window == nullptr) {
        // No window means nothing to restore, which counts as success.
        return true;
    }
    return SDL_SetWindowFullscreen(window, 0) == 0;
}

void show_window_for_error() noexcept {
    SDL_Window* window = current_window();
    if (window == nullptr) {
        return;
    }
    SDL_SetWindowAlwaysOnTop(window, SDL_FALSE);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowResizable(window, SDL_TRUE);
    SDL_SetWindowPosition(window, 0, 0);
    SDL_SetWindowSize(window, 640, 480);
    SDL_ShowWindow(window);
    // Brings the window back from a minimised or maximised state.
    SDL_RestoreWindow(window);
    SDL_GL_SwapWindow(window);
}

void show_cursor() noexcept {
    // The cursor belongs to the video system, so no window is needed here.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_ShowCursor(SDL_ENABLE);
    }
}

}  // namespace platform
