// The particle emitter on a real context, hung on a node of a small world: it draws only inside
// its active window, gives the same picture for the same beat, draws once in the shadowed path,
// ignores the passes it does not draw in and keeps its sprite while the path stays.
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/ext/matrix_transform.hpp>

#include "brumsystem.h"
#include "objects3d/context/render_context.h"
#include "objects3d/node_effects/particle_emitter.h"
#include "objects3d/objects3d.h"
#include "objects3d/world_picture_gl_support.h"
#include "platform/audio/audio_output.h"
#include "support/gl_fixture.h"
#include "util/camera/camera.h"
#include "util/data/data.h"
#include "util/light/light.h"
#include "util/music/music.h"
#include "util/texture/texture.h"

namespace {

// Draws a small world with one particle emitter on its master node and compares the pictures read
// back. A test sets the music clock to a beat, draws through the shared target, and looks at the
// lit pixels, the raw bytes or the emitter's particle list. The emitter keeps a reference to the
// music, so the music is made first and released last.
class ParticleEmitterTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        platform::set_audio_output_mode(platform::AudioOutputMode::Silent);
        DataFile::reset();
        g_dataFileMode = 0;
        getSystemGlobals().config = std::make_unique<SystemConfig>();
        getSystemGlobals().config->bpm = 60.0f;  // one beat a second
        music_ = std::make_unique<Music>();

        world_ = std::make_unique<Objects3D>();
        camera_ = world_->_model.AddCamera();
        camera_->LookAt({0.0f, 0.0f, 30.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        camera_->SetNearFar(1.0f, 100.0f);
        world_->SetViewport(kWorldPictureSide, kWorldPictureSide, 1.0f);
        emitter_ = std::make_shared<NodeEffects::ParticleEmitter>(*music_);
        // Works on a copy and hands it back through SetParams, which also takes care of the
        // sprite.
        ParticleEmitterParams params = emitter_->_params;
        params.source = {7.0f, 0.0f, 0.0f};  // streams right to left across the picture
        params.num_particles = 400;
        params.size = 1.5f;
        params.alpha = 1.0f;
        params.start_beat = 2.0f;
        params.end_beat = 6.0f;
        emitter_->SetParams(params);
        world_->GetMasterNode()->effects.push_back(emitter_);
    }

    void TearDown() override {
        // The master node shares ownership of the emitter, so it can live until the world is gone.
        // The music goes after both.
        emitter_.reset();
        world_.reset();
        music_.reset();
        getSystemGlobals().config.reset();
        DataFile::reset();
    }

    WorldPicture DrawAt(double beat) {
        // At 60 beats a minute one beat is 1000 ms, so beat 4 becomes 4000.
        music_->dummy_ms = static_cast<int32_t>(beat * 1000.0);
        return target_.Draw(*world_);
    }

    std::unique_ptr<Music> music_;
    std::unique_ptr<Objects3D> world_;
    std::shared_ptr<Camera> camera_;
    std::shared_ptr<NodeEffects::ParticleEmitter> emitter_;
    WorldPictureTarget target_;
};

TEST_F(ParticleEmitterTest, DrawsTheSameCloudForTheSameBeatInsideItsWindowOnly) {
    const WorldPicture atFour = DrawAt(4.0);
    EXPECT_GT(atFour.lit(), 40);
    EXPECT_EQ(emitter_->_positions.size(), 400u);
    const WorldPicture atFive = DrawAt(5.0);
    EXPECT_NE(atFive.bytes, atFour.bytes);
    // Returning to beat 4 after beat 5 must give identical bytes, so the picture depends on the
    // clock and not on the earlier draws.
    EXPECT_EQ(DrawAt(4.0).bytes, atFour.bytes);

    EXPECT_EQ(DrawAt(1.99).lit(), 0);
    EXPECT_EQ(DrawAt(6.01).lit(), 0);
    EXPECT_GT(DrawAt(6.0).lit(), 0);  // the window's ends draw
}

TEST_F(ParticleEmitterTest, TheShadowedPathDrawsTheCloudOnceAfterItsLights) {
    // Drawn before any light is added, as the reference for the shadowed picture.
    const WorldPicture plain = DrawAt(4.0);
    for (int i = 0; i < 2; ++i) {
        const std::shared_ptr<Light> light = world_->_model.AddLight();
        light->castShadows = true;
        light->shadowSize = 16;
    }
    world_->_shadows = true;
    // Additive sprites drawn twice would be brighter; the cloud is drawn once, as without shadows.
    EXPECT_EQ(DrawAt(4.0).bytes, plain.bytes);
}

TEST_F(ParticleEmitterTest, PassesWithoutParticlesDoNothingWhateverTheMatrices) {
    // Two matrices are one more than CheckEmitterMatrixCount accepts, and it exits the process on
    // a mismatch. These passes therefore have to return before any such check.
    const std::vector<glm::mat4> two{glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), {1.0f, 0.0f, 0.0f})};
    music_->dummy_ms = 4000;
    for (const RenderContextDrawMode mode : {RenderContextDrawMode::ShadowAmbient, RenderContextDrawMode::ShadowDepthWrite,
                                             RenderContextDrawMode::Glow, RenderContextDrawMode::Lighting}) {
        emitter_->Draw(world_->_render_context, mode, glm::mat4(1.0f), two, camera_);
    }
    // An empty list shows that no cloud was generated at all. This holds because the emitter has
    // not drawn earlier in this test.
    EXPECT_TRUE(emitter_->_positions.empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ParticleEmitterTest, TheSpriteIsLoadedAgainOnlyForAnotherPath) {
    EXPECT_EQ(emitter_->_texture->name, "data/effects/particle_emitter/smoke_particle_transparent.png");
    const Texture* sprite = emitter_->_texture.get();
    ParticleEmitterParams params = emitter_->_params;
    // Changes a field that has nothing to do with the sprite, so the texture object must stay the
    // same one while the new alpha still takes effect.
    params.alpha = 0.5f;
    emitter_->SetParams(params);
    EXPECT_EQ(emitter_->_texture.get(), sprite);
    EXPECT_EQ(emitter_->_params.alpha, 0.5f);

    params.texture = "data/common/images/own_particle_256.png";
    emitter_->SetParams(params);
    EXPECT_EQ(emitter_->_texture->name, params.texture);
    // A nonzero id means that a GL texture exists for the new path, not just an object with the
    // right name.
    EXPECT_NE(emitter_->_texture->_texture_id, 0u);
    EXPECT_GT(DrawAt(4.0).lit(), 40);
}

}  // namespace
