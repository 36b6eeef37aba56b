// Objects3D's lit passes (with and without shadow maps), light markers, the debug box and the glow
// and depth-of-field composites.
#include <string>

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include "objects3d/draw_steps.h"
#include "objects3d/objects3d.h"
#include "util/camera/camera.h"
#include "util/easydraw/easydraw.h"
#include "util/fbo/fbo.h"
#include "util/growing_list.h"
#include "util/light/light.h"
#include "util/log/exit_msg.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texture.h"

namespace {

// Draws the scene's lit and overlay passes with fixed-function GL state around shared shader
// programs. Both scene routes start at node 0 and refill the render context's light list before
// node drawing receives it. Without shadows one pass takes all the enabled lights together, while
// the shadowed route lays down an ambient pass and then draws the tree again for each light. The
// composites read framebuffers that must already hold a rendered image, and cover the target with
// one rectangle under `_ortho_projection`.
const std::vector<glm::mat4> kNoParents;

}  // namespace

void Objects3D::DrawUnshadowed() {
    // Saves the whole attribute state, because the node drawing below may change more of it than
    // the depth settings made here. Node 0 must already exist; nothing here creates it.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    _render_context._lights.clear();
    if (_lighting) {
        const GrowthWatch watch(_render_context._lights, "lights of", _model.nodes[0]->name);
        for (const std::shared_ptr<Light>& light : _model.lights) {
            // With `_lighting` off this loop never runs, and the pass is drawn with an empty light
            // list.
            if (light->enabled) _render_context._lights.push_back(light);
        }
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    DrawNodeAt(*_model.nodes[0], _view, kNoParents, RenderContextDrawMode::Normal, _render_context, 0);
    DrawDeferred(RenderContextDrawMode::Normal, _render_context, true);
    glPopAttrib();
}

// Works in a fixed order: the ambient pass, with no lights, fills the depth buffer, then each
// light redraws the tree against that depth. Lights of type 3 are left out of the shadow maps and
// of the per-light passes.
void Objects3D::DrawShadowed() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    _render_context._lights.clear();
    DrawNodeAt(*_model.nodes[0], _view, kNoParents, RenderContextDrawMode::ShadowAmbient, _render_context, 0);
    DrawDeferred(RenderContextDrawMode::ShadowAmbient, _render_context, true);

    if (_lighting) {
        // Resized on each call so that the entry at i belongs to light i, even after lights were
        // added or removed.
        _shadow_eligible.resize(_model.lights.size());
        for (size_t i = 0; i < _model.lights.size(); ++i) {
            const Light& light = *_model.lights[i];
            _shadow_eligible[i] = light.enabled && light.castShadows && light.type != 3;
        }
        // The returned cursor goes back in on the next call, so the marking can take up where it
        // stopped. An eligible light that is not marked skips its depth pass below and is lit from
        // what its cube texture already holds.
        _shadow_map_cursor = MarkShadowMaps(_shadow_eligible, _shadow_map_cursor, _shadow_maps_per_frame, _shadow_marked);

        // The depth pass gets this in place of `_view`, which keeps the nodes in world space: a
        // light's shadow map must not depend on where the camera stands.
        static const glm::mat4 identity(1.0f);
        for (size_t j = 0; j < _model.lights.size(); ++j) {
            const std::shared_ptr<Light>& light = _model.lights[j];
            if (!light->enabled || light->type == 3) continue;
            // Replaces the list with this one light, so a pass never counts the light of the pass
            // before it.
            _render_context._lights.assign(1, light);
            if (light->castShadows) {
                if (_shadow_marked[j]) {
                    // The previous light's lighting pass left `GL_LEQUAL` set, so the depth pass
                    // has to choose its own function again.
                    glDepthFunc(GL_LESS);
                    light->cullFront = _force_double_sided;
                    light->BeginShadowPass();
                    DrawNodeAt(*_model.nodes[0], identity, kNoParents, RenderContextDrawMode::ShadowDepthWrite,
                               _render_context, 0);
                    light->EndShadowPass();
                }
                // Bound only after the shadow pass has ended, and needed for unmarked lights as
                // well. Unit 0 keeps the cube map until the lighting pass is done.
                glActiveTexture(GL_TEXTURE0);
                glEnable(GL_TEXTURE_CUBE_MAP);
                glBindTexture(GL_TEXTURE_CUBE_MAP, light->shadowCubeTexture);
            }
            _render_context._shadow_map_bound = light->castShadows;
            // The lighting pass draws the same surfaces as the ambient pass, at the same depth. A
            // surface stored at 0.4 passes 0.4 <= 0.4, whereas `GL_LESS` would reject it and the
            // light would add nothing.
            glDepthFunc(GL_LEQUAL);
            const RenderContextDrawMode mode =
                light->castShadows ? RenderContextDrawMode::ShadowLighting : RenderContextDrawMode::Lighting;
            DrawNodeAt(*_model.nodes[0], _view, kNoParents, mode, _render_context, 0);
            DrawDeferred(mode, _render_context, false);
            // Selects unit 0 again because the drawing in between may have left another unit
            // active, and the unbind must hit the unit that holds the cube map.
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
            glDisable(GL_TEXTURE_CUBE_MAP);
            // Cleared so that draws after this light do not count on a cube map that has just been
            // unbound.
            _render_context._shadow_map_bound = false;
        }
        // Drawn once, after the last light, and not at all when `_lighting` is off.
        // `_camera_number` must be a valid index into the cameras here.
        DrawDeferredEffects(RenderContextDrawMode::ShadowLighting, _render_context,
                            _model.cameras[static_cast<size_t>(_camera_number)]);
    }
    glPopAttrib();
}

// Marks light positions in one of two ways: with the marker world if one is set, otherwise with
// plain spheres. The marker world is drawn for every enabled light, the spheres skip type 3.
void Objects3D::DrawLights(float size) {
    if (_model.cameras.empty() || _width < 1 || _height < 1) ExitMsg(__FILE__, __LINE__, "Assert failed");
    const std::shared_ptr<Camera>& camera = _model.cameras.at(static_cast<size_t>(_camera_number));
    if (_light_marker != nullptr) {
        PrepareMarkerWorld(camera);
        Objects3D& marker = *_light_marker;
        SceneNode& markerRoot = *marker._model.nodes[0];
        for (const std::shared_ptr<Light>& light : _model.lights) {
            if (!light->enabled || markerRoot.local_matrices.empty()) continue;
            // The marker is one shared world, so its root matrix is moved for a light and put back
            // after the draw. Without that, each light's offset would add to the ones before it.
            const glm::mat4 saved = markerRoot.local_matrices[0];
            markerRoot.local_matrices[0] = glm::translate(saved, glm::vec3(light->position));
            marker.DrawSceneGraph();
            markerRoot.local_matrices[0] = saved;
        }
        return;
    }
    const glm::mat4 projection = camera->ApplyProjection(_width, _height, _aspect);
    ShaderProgram& program = *_shared_color_program;
    program.Bind();
    program.SetUniformMat4("ProjectionMatrix", projection);
    for (const std::shared_ptr<Light>& light : _model.lights) {
        if (!light->enabled || light->type == 3) continue;
        glm::mat4 modelView = glm::translate(_view, glm::vec3(light->position));
        program.SetUniformMat4("ModelViewMatrix", modelView);
        program.SetUniformVec4("Color", glm::vec4(light->color, 1.0f));
        draw_sphere(size);
        if (light->type != 0) continue;
        // A directional light trails three fading spheres along its direction.
        for (const float u : {0.75f, 0.5f, 0.25f}) {
            // Builds on the previous matrix, so the offsets add up. With size 2 and a unit
            // direction the spheres sit 2, 4 and 6 units from the light, with sizes 1.5, 1 and
            // 0.5.
            modelView = glm::translate(modelView, light->direction * size);
            program.SetUniformMat4("ModelViewMatrix", modelView);
            program.SetUniformVec4("Color", glm::vec4(light->color * u, 1.0f));
            draw_sphere(u * size);
        }
    }
}

// Draws the box twice, filled and then as lines. The name goes to `GetBoundingBox`, so an empty
// one means the whole world and an unknown one ends the program.
void Objects3D::DrawBoundingBox(const std::string& name) {
    glm::vec3 boxMin(0.0f);
    glm::vec3 boxMax(0.0f);
    GetBoundingBox(name, boxMin, boxMax);
    if (_model.cameras.empty() || _width < 1 || _height < 1) ExitMsg(__FILE__, __LINE__, "Assert failed");
    const std::shared_ptr<Camera>& camera = _model.cameras.at(static_cast<size_t>(_camera_number));
    const glm::mat4 projection = camera->ApplyProjection(_width, _height, _aspect);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Adds the colour weighted by its alpha: (0, 0.5, 1) at 0.3 brightens a pixel by (0, 0.15,
    // 0.3) and never darkens it.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_CULL_FACE);
    ShaderProgram& program = *_shared_color_program;
    program.Bind();
    program.SetUniformVec4("Color", glm::vec4(0.0f, 0.5f, 1.0f, 0.3f));
    program.SetUniformMat4("ProjectionMatrix", projection);
    // Moves the box to its midpoint. Corners (-1, 0, 0) and (3, 2, 2) give the centre (1, 1, 1)
    // and the extents (4, 2, 2).
    program.SetUniformMat4("ModelViewMatrix", glm::translate(_view, (boxMin + boxMax) * 0.5f));
    const glm::vec3 extents = glm::abs(boxMax - boxMin);
    // The fill ignores depth, so it shows through whatever stands in front; the lines are depth
    // tested again and disappear behind nearer surfaces.
    glDisable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    draw_box(extents.x, extents.y, extents.z, 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    draw_box(extents.x, extents.y, extents.z, 0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void Objects3D::GlowComposite() {
    // These two groups cover the blend and depth settings changed below. The bound program and
    // texture are not put back by the pop.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Source and target are summed, so black parts of the glow image leave the scene as it was.
    glBlendFunc(GL_ONE, GL_ONE);
    ShaderProgram& program = *_shared_glow_program;
    program.Bind();
    program.SetUniformMat4("ProjectionMatrix", _ortho_projection);
    program.SetUniformInt("u_Texture", 0);
    program.SetUniformInt("u_GlowSamples", _glow_samples);
    program.SetUniformFloat("u_GlowScale", _glow_scale);
    program.SetUniformFloat("u_GlowIntensity", _glow_intensity);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _glow_fbo->_textures.at(0)->_texture_id);
    draw_rect(0.0f, 0.0f, 1.0f, 1.0f);
    glPopAttrib();
}

void Objects3D::DepthOfFieldComposite(const Camera& camera) {
    // Must come first: the rectangle below samples this framebuffer's textures, which must not be
    // the render target at the same time.
    _dof_fbo->unbind();
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ShaderProgram& program = *_shared_dof_program;
    program.Bind();
    program.SetUniformMat4("ProjectionMatrix", _ortho_projection);
    // The sampler numbers have to match the units bound below: colour on unit 0, depth on unit 1.
    program.SetUniformInt("tex_sharp", 0);
    program.SetUniformInt("tex_depth", 1);
    program.SetUniformFloat("focus_point", camera.focusPoint);
    program.SetUniformFloat("focus_range", camera.focusRange);
    program.SetUniformFloat("focus_falloff", camera.focusFalloff);
    program.SetUniformFloat("focus_debug", camera.focusDebug);
    program.SetUniformInt("focus_samples", camera.focusSamples);
    program.SetUniformFloat("focus_scale", camera.focusScale);
    program.SetUniformFloat("zNear", camera.zNear);
    program.SetUniformFloat("zFar", camera.zFar);
    if (_dof_fbo->_depth_texture == nullptr) ExitMsg(__FILE__, __LINE__, "No depth texture is created!");
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _dof_fbo->_depth_texture->_texture_id);
    // A nested push confines the switched-off depth test to the rectangle, which then neither
    // tests nor writes depth. The first pop ends that, the second restores the caller's state.
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _dof_fbo->_textures.at(0)->_texture_id);
    draw_rect(0.0f, 0.0f, 1.0f, 1.0f);
    glPopAttrib();
    glPopAttrib();
}

// Sets storage aside for the current number of lights, so the per-frame resize in `DrawShadowed`
// need not allocate until lights are added.
void Objects3D::ReserveShadowRoundRobin() {
    _shadow_eligible.reserve(_model.lights.size());
    _shadow_marked.reserve(_model.lights.size());
}
