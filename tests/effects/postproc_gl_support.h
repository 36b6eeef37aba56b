// Helpers of the post-processing GL tests: composition-sized buffers filled with known images and
// read back as bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "util/fbo/fbo.h"

// The side of the square targets the effects' GL tests draw into: small, so that read-backs are cheap.
constexpr int32_t kTargetSize = 64;

// An RGBA image read back from the bound read frame buffer, row 0 at the bottom.
struct Pixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bytes;

    const uint8_t* at(int32_t x, int32_t y) const { return &bytes[static_cast<size_t>((y * width + x) * 4)]; }
    glm::vec4 colour(int32_t x, int32_t y) const;
};

// A buffer of the composition buffers' layout (colour without mipmaps, depth), no multisampling.
std::shared_ptr<FBO> makeCompositionBuffer(int32_t width, int32_t height);

// Writes image(x, y) (components 0 to 1) into the buffer's colour texture.
void fillBuffer(const FBO& buffer, const std::function<glm::vec4(int32_t, int32_t)>& image);

// The buffer's colour image.
Pixels readBuffer(FBO& buffer);

// The window's back buffer (the test window is kGlTestWidth x kGlTestHeight).
Pixels readWindow();

// The largest difference of any colour component between two images of one size, in bytes.
int maxDifference(const Pixels& a, const Pixels& b);
