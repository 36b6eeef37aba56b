/*
 * Moves images between test code and frame buffers as tightly packed RGBA bytes, one byte per
 * component. fillBuffer uploads straight into the colour texture, so no frame buffer has to be
 * bound for it. readBuffer and readWindow each select a frame buffer and its read buffer first,
 * then share readBound for the copy. Fill and read-back use the same row order, so the colour
 * given for image(x, y) comes back at Pixels::at(x, y).
 */
#include "postproc_gl_support.h"

#include <algorithm>
#include <cstdlib>

#include <GL/glew.h>
#include <glm/common.hpp>

#include "support/gl_fixture.h"
#include "util/texture/texture.h"

glm::vec4 Pixels::colour(int32_t x, int32_t y) const {
    const uint8_t* pixel = at(x, y);
    return glm::vec4(pixel[0], pixel[1], pixel[2], pixel[3]) / 255.0f;
}

std::shared_ptr<FBO> makeCompositionBuffer(int32_t width, int32_t height) {
    return std::make_shared<FBO>(width, height, FBOTypeDepthBufferRGBA8NoMipmaps, 0);
}

void fillBuffer(const FBO& buffer, const std::function<glm::vec4(int32_t, int32_t)>& image) {
    std::vector<uint8_t> bytes(static_cast<size_t>(buffer._width * buffer._height * 4));
    for (int32_t y = 0; y < buffer._height; ++y) {
        for (int32_t x = 0; x < buffer._width; ++x) {
            const glm::vec4 colour = glm::clamp(image(x, y), 0.0f, 1.0f);
            for (int component = 0; component < 4; ++component) {
                // The clamp keeps the product within 0 to 255, and adding 0.5 before the
                // truncating cast rounds to nearest: 0.25 gives 63.75 + 0.5 = 64.25, stored as 64.
                bytes[static_cast<size_t>((y * buffer._width + x) * 4 + component)] =
                    static_cast<uint8_t>(colour[component] * 255.0f + 0.5f);
            }
        }
    }
    glBindTexture(GL_TEXTURE_2D, buffer._textures.at(0)->_texture_id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, buffer._width, buffer._height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

namespace {

Pixels readBound(int32_t width, int32_t height) {
    Pixels pixels{width, height, std::vector<uint8_t>(static_cast<size_t>(width * height * 4))};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.bytes.data());
    return pixels;
}

}  // namespace

Pixels readBuffer(FBO& buffer) {
    buffer.bind(false);
    // The read buffer is part of the bound frame buffer's state, so it is chosen after the bind.
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    Pixels pixels = readBound(buffer._width, buffer._height);
    buffer.unbind();
    return pixels;
}

Pixels readWindow() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    return readBound(kGlTestWidth, kGlTestHeight);
}

int maxDifference(const Pixels& a, const Pixels& b) {
    int largest = 0;
    // Compares just the length both images share; two empty images give 0.
    for (size_t index = 0; index < std::min(a.bytes.size(), b.bytes.size()); ++index) {
        largest = std::max(largest, std::abs(static_cast<int>(a.bytes[index]) - static_cast<int>(b.bytes[index])));
    }
    return largest;
}
