/*
 * Tries the picture at full box height and at full box width, and keeps the one that stays inside.
 */
#include "util/texture/fitted_box.h"

#include "util/log/exit_msg.h"

FittedBox FitToBox(float pictureAspect, float x, float y, float width, float height, float viewAspect) {
    const float fittedWidth = pictureAspect * height / viewAspect;
    const float fittedHeight = width * viewAspect / pictureAspect;
    if (fittedWidth > width && fittedHeight > height) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    if (fittedHeight > height) {
        return {x + (width - fittedWidth) * 0.5f, y, fittedWidth, height};
    }
    // A 2:1 picture in the whole square at viewAspect 1 yields {0, 0.25, 1, 0.5}.
    return {x, y + (height - fittedHeight) * 0.5f, width, fittedHeight};
}
