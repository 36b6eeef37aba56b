// Puts the fixed-function OpenGL state back to the engine's defaults. Called before every scene
// call and every post-processing pass so that no scene or effect passes state on to the next.
// Leaves the bound program, the bound frame buffer, the viewport and the model-view and
// projection matrices alone.
#pragma once

void resetGLState();
