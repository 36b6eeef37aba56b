// GL test support for drawing worlds: a fixture whose suite keeps one world alive, and one frame of
// a world drawn into a small off-screen target, read back as a picture.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "support/gl_fixture.h"
#include "util/fbo/fbo.h"

class Objects3D;

// One world lives through the whole suite, so the renderer's shared resources are made once; every
// test reads the data tree's plain files.
class WorldGlTest : public GlTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

private:
    static std::unique_ptr<Objects3D> keeper_;
};

inline constexpr int32_t kWorldPictureSide = 64;

// An RGBA picture, row 0 at the bottom; reads outside it give the nearest edge pixel.
struct WorldPicture {
    std::vector<uint8_t> bytes;

    glm::ivec3 at(int32_t x, int32_t y) const;
    int32_t sum(int32_t x, int32_t y) const;  // r + g + b
    // The number of pixels with any colour.
    int32_t lit() const;
};

class WorldPictureTarget {
public:
    WorldPictureTarget();
    // Resets the GL state, clears the target to opaque black, draws one frame of the world into
    // it (no GL error allowed) and reads it back.
    WorldPicture Draw(Objects3D& world);

private:
    FBO target_;
};
