// FBO: an off-screen render target of a fixed layout (a depth attachment and one to three colour
// textures, optionally multisampled).
//
//   FBO target(512, 512, FBOTypeDepthBufferRGBA8, 4);
//   target.resize(width, height);     // between frames, when the output size changes
//   target.bind(true);                // saves what it changes, clears
//   ... draw ...
//   target.unbind();                  // restores the frame buffers, draw/read buffers, viewport
//   glBindTexture(GL_TEXTURE_2D, target._textures[0]->_texture_id);
//
// Frame buffers nest: each bind saves the draw and read frame buffers, every draw buffer, the read
// buffer and the viewport, and its unbind puts them back. All attachments share one sample count.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <GL/glew.h>

class Texture;

// The layouts (the depth attachment first, then the colour textures).
enum FBOType : int32_t {
    FBOTypeDepthBufferRGBA8 = 1,         // depth render buffer, one mipmapped GL_RGBA8
    FBOTypeDepthBufferThreeRGBA32F = 2,  // depth render buffer, three mipmapped GL_RGBA32F
    FBOTypeDepthBufferRGBA32F = 3,       // depth render buffer, one mipmapped GL_RGBA32F
    FBOTypeDepthTextureRGBA8 = 4,        // depth texture, one mipmapped GL_RGBA8
    FBOTypeDepthBufferRGBA8NoMipmaps = 5,  // depth render buffer, one GL_RGBA8 without mipmaps
};

struct FBOColorAttachment {
    GLenum internal_format = GL_RGBA8;
    bool mipmaps = false;
};

struct FBOLayout {
    bool depth_texture = false;  // else a depth render buffer
    std::vector<FBOColorAttachment> colors;
};

// The attachments of a layout type; an unknown type is fatal ("Unrecognized FBO type").
FBOLayout FBOLayoutForType(FBOType type);

// The size a resize request gives: none when a side is below 2; without non-power-of-two
// textures both sides become half the smallest power of two at least the width (at least 2).
std::optional<std::pair<int32_t, int32_t>> FBOResizeTarget(int32_t width, int32_t height, bool nonPowerOfTwo);

// "FBO error: ..." for an incomplete status, empty for GL_FRAMEBUFFER_COMPLETE.
std::string FramebufferStatusText(GLenum status);

// Whether the bound frame buffer is complete; an incomplete one makes a verbose line.
bool CheckFramebufferStatus();

class FBO {
public:
    FBO(int32_t width, int32_t height, FBOType type, int32_t samples);
    FBO(const FBO&) = delete;
    FBO& operator=(const FBO&) = delete;
    ~FBO();

    void bind(bool clear);
    void unbind();
    void bind_texture(uint32_t index) const;
    void generate_mipmaps() const;
    // Copies the colour image into the bound draw frame buffer at the same size; leaves this
    // frame buffer bound for reading.
    void blit_to_screen() const;
    // Re-creates the attachments at a new size; call it while no frame buffer is bound. Leaves
    // frame buffer 0 bound.
    void resize(int32_t width, int32_t height);
    void add_depth_buffer();
    void add_depth_texture();
    void add_texture(GLenum internalFormat, bool mipmaps);

    bool is_bound() const noexcept { return _saved_framebuffer >= 0; }

    int32_t _width = 0;
    int32_t _height = 0;
    int32_t _samples = 0;  // 2 or more: every attachment multisampled with this count
    int32_t _max_draw_buffers = 0;
    GLuint _fbo = 0;
    GLuint _depth_renderbuffer = 0;
    std::shared_ptr<Texture> _depth_texture;
    std::vector<std::shared_ptr<Texture>> _textures;
    int32_t _saved_framebuffer = -1;  // the draw frame buffer before bind; -1 while not bound
    int32_t _saved_read_framebuffer = 0;
    std::array<GLenum, 8> _saved_draw_buffers{};
    int32_t _saved_draw_buffer = 0;  // the first of _saved_draw_buffers
    int32_t _saved_read_buffer = 0;
    std::array<int32_t, 4> _saved_viewport{};

private:
    bool multisampled() const noexcept { return _samples >= 2; }
    int32_t common_sample_count(const FBOLayout& layout, int32_t requested) const;
};
