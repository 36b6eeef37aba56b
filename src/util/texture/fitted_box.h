// Where a picture goes when it is fitted into a box without changing its proportions.
#pragma once

struct FittedBox {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The part of the box (x, y, width, height) of the unit square that a picture of the given aspect
// ratio fills, centred, on a view whose unit square has the aspect ratio viewAspect. The picture
// fills the box height when its fitted height would overflow the box, else the box width.
FittedBox FitToBox(float pictureAspect, float x, float y, float width, float height, float viewAspect);
