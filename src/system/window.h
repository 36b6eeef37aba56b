// The engine's window: creation with its OpenGL context, the window procedure, the main loop and
// the start-up check of the OpenGL extensions the engine needs.
#pragma once

#include <string>
#include <vector>

#include "platform/window/window.h"

class Scenes;

// Opens the window described by SystemConfig and makes its GL context current; stores the handles
// in SystemConfig. Fatal when the full-screen mode or the window cannot be made.
void create_window();

// Handles one window message (size, Escape, destroy, mouse re-centring).
void wnd_proc(const platform::Message& message);

// Draws frames and dispatches messages until the quit message; holds the running scene manager in
// SystemGlobals meanwhile.
void main_loop(Scenes& scenes);

// The text of the missing-extensions question for the given names (in check order); empty when
// nothing is missing.
std::string missing_extensions_text(const std::vector<std::string>& missing);

// Names of the required extensions that the current GL context lacks, in check order.
std::vector<std::string> missing_gl_extensions();

// Asks whether to go on when extensions are missing; any answer but OK ends the process with 1.
void check_gl_extensions();
