/*
 * Sets up and feeds an additive draw of CPU-built geometry. The camera is placed once, then each
 * frame begins the pass, uploads its vertices and issues the draw itself; the GL state set here is
 * not restored afterwards.
 */
#include "scenes/vertex_colour_pass.h"

#include <string>

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include "util/camera/camera.h"
#include "util/easydraw/custom_mesh.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/vertex_attrib.h"

void place_grid_camera(Camera& camera) {
    camera.LookAt({15.0f, 7.5f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    camera.SetYfov(57.3302f);
    camera.SetNearFar(0.00001f, 500.0f);
}

void begin_vertex_colour_pass(Camera& camera, ShaderProgram& program, int32_t width, int32_t height, float aspect) {
    camera.ApplyProjection(width, height, aspect);
    program.Bind();
    program.SetUniformMat4("ProjectionMatrix", camera.projection);
    // The shake is multiplied in on the right of the view, so it shifts the geometry along world
    // axes, not screen axes.
    program.SetUniformMat4("ModelViewMatrix", glm::translate(camera.view, camera.shakeOffset));
    glEnable(GL_BLEND);
    // Source colour is weighted by its alpha and added to the picture, so overlaps brighten and
    // draw order does not matter.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
}

void upload_vertex_colours(CustomMesh& mesh, const std::vector<float>& positions, const std::vector<float>& colours) {
    // The sizes passed are counts of floats, not vertices: two vertices give 8 here and 6 for the
    // positions below.
    mesh.set_attribute(VertexAttribColor, 4, static_cast<uint32_t>(colours.size()), colours.data(), 0);
    mesh.set_attribute(VertexAttribPosition, 3, static_cast<uint32_t>(positions.size()), positions.data(), 0);
    mesh.set_indices(0, nullptr);
}
