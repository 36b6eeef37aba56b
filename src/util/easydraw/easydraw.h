// Immediate drawing of simple shapes with whatever program and uniforms the caller has bound.
// Nothing here binds a program or touches blending, depth or culling state. Positions go to
// location 0, normals to 1, texture coordinates to 2, tangents to 3. GL objects are made on the
// first call and kept for the run.
#pragma once

// The quad from (-1, -1) to (1, 1), texture coordinates 0 to 1, as one GL_QUADS draw.
void draw_fullscreen_quad();
// The rectangle from (x, y) to (x + width, y + height), texture coordinates 0 to 1.
void draw_rect(float x, float y, float width, float height);
// A box of that size centred on the origin, with normals, texture coordinates and tangents.
// The flag is accepted for callers that pass one; 0 is the only form drawn.
void draw_box(float width, float height, float depth, int flag = 0);
// A sphere of that radius centred on the origin (1280 triangles); rebuilt only when the radius changes.
void draw_sphere(float radius);
