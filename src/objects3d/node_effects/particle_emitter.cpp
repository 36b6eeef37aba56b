/*
 * Draws a particle cloud as blended point sprites. Parameters arrive through SetParams and stay
 * until the next call; each Draw turns them and the music's current beat into positions and
 * attributes, uploads both lists to the mesh and issues one point per particle. The lists and the
 * cloud are members, so their storage and cached draws carry over from frame to frame. Draw needs
 * a current OpenGL context.
 */
#include "objects3d/node_effects/particle_emitter.h"

#include <string>

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include "objects3d/context/render_context_draw_mode.h"
#include "util/camera/camera.h"
#include "util/music/music.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/vertex_attrib.h"
#include "util/texture/texture.h"

namespace NodeEffects {

namespace {

std::unique_ptr<Texture> LoadSprite(const std::string& path) {
    auto texture = std::make_unique<Texture>();
    texture->load(path, true, true, GL_LINEAR, GL_LINEAR);
    return texture;
}

}  // namespace

// The sprite path is read from _params, which works because _params is declared before _texture
// and so already holds its defaults here.
ParticleEmitter::ParticleEmitter(Music& music)
    : _music(music),
      _texture(LoadSprite(_params.texture)),
      _program(CreateShader()) {}

ParticleEmitter::~ParticleEmitter() = default;

std::unique_ptr<ShaderProgram> ParticleEmitter::CreateShader() {
    return std::make_unique<ShaderProgram>("data/effects/particle_emitter/", "particles.vert", "particles.geom",
                                           "particles.frag");
}

// The paths are compared before the assignment, while _params still names the loaded sprite;
// assigning first would make them equal and keep the old picture.
void ParticleEmitter::SetParams(const ParticleEmitterParams& params) {
    if (params.texture != _params.texture) _texture = LoadSprite(params.texture);
    _params = params;
}

void ParticleEmitter::Draw(RenderContext& /*context*/, RenderContextDrawMode mode, const glm::mat4& view,
                           const std::vector<glm::mat4>& matrices, const std::shared_ptr<Camera>& camera) {
    // Other passes leave before the matrix check, so a wrong matrix count is fatal only in these
    // two.
    if (mode != RenderContextDrawMode::Normal && mode != RenderContextDrawMode::ShadowLighting) return;
    CheckEmitterMatrixCount(matrices.size());
    const auto beat = static_cast<float>(_music.get_beats());
    if (!ParticlesActive(_params, beat)) return;

    const glm::mat4 modelView = view * matrices.front();
    _cloud.Generate(_params, beat, _positions, _attributes);
    // With num_particles at 0 the lists are empty, and front() below needs an element.
    if (_positions.empty()) return;
    const auto count = static_cast<uint32_t>(_positions.size());
    // Sizes are counted in floats: 15000 particles give 45000 here and 60000 for the attributes.
    _mesh.set_attribute(VertexAttribPosition, 3, count * 3, glm::value_ptr(_positions.front()), 0);
    _mesh.set_attribute(VertexAttribTexCoord1, 4, count * 4, glm::value_ptr(_attributes.front()), 0);

    _program->Bind();
    _program->SetUniformMat4("ProjectionMatrix", camera->projection);
    _program->SetUniformMat4("ModelViewMatrix", modelView);
    _program->SetUniformInt("Texture", 0);
    _program->SetUniformFloat("Size", _params.size);
    _program->SetUniformFloat("GlobalAlpha", _params.alpha);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _texture->_texture_id);

    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, _params.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    // Depth writes are off so that sprites don't hide one another; the depth test itself stays as
    // the caller set it.
    glDepthMask(GL_FALSE);
    _mesh.draw(GL_POINTS);  // one point per particle; the geometry stage makes the sprites
    glPopAttrib();
}

}  // namespace NodeEffects
