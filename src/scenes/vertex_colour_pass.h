// What the grid and ring scenes share: a camera of their own, geometry rebuilt on the CPU every
// frame with one colour per vertex, and one additive draw through a per-vertex-colour program.
//
//   place_grid_camera(camera);                                   // in init
//   begin_vertex_colour_pass(camera, *program, width, height, aspect);
//   ... append positions and colours ...
//   upload_vertex_colours(mesh, positions, colours);
//   mesh.draw(GL_QUADS);
#pragma once

#include <cstdint>
#include <vector>

class Camera;
class CustomMesh;
class ShaderProgram;

// The fixed starting pose: looking at the origin from (15, 7.5, 0), a 57.3302-degree vertical
// field of view, near plane 0.00001, far plane 500.
void place_grid_camera(Camera& camera);

// The camera's letterboxed projection, the program bound with its matrices (the view moved by the
// camera's shake), additive blending on, depth test, textures, colour material and culling off.
// The depth-write mask is left alone.
void begin_vertex_colour_pass(Camera& camera, ShaderProgram& program, int32_t width, int32_t height, float aspect);

// Positions (three floats a vertex) into slot 0 and colours (four) into slot 4, no indices.
void upload_vertex_colours(CustomMesh& mesh, const std::vector<float>& positions, const std::vector<float>& colours);
