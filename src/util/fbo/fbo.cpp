/*
 * Builds off-screen render targets and switches OpenGL drawing into them and back out. The
 * constructor turns a layout type into attachments: it settles one sample count, binds a new frame
 * buffer, then calls the add_ methods, which attach to whichever frame buffer is bound at that
 * moment. bind and unbind work as a pair around the drawing, with _saved_framebuffer serving both
 * as the value to restore and as the mark of being bound. unbind ends by refreshing the mipmaps of
 * the textures just drawn. resize keeps the frame buffer object and its sample count and renews
 * the attachments at the new size.
 */
#include "util/fbo/fbo.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <fmt/format.h>

#include "util/log/exit_msg.h"
#include "util/log/first_use.h"
#include "util/log/log.h"
#include "util/texture/sample_count.h"
#include "util/texture/texture.h"

namespace {

// The largest layout has three colour textures, and the constructor asks for that many draw
// buffers whichever type is requested.
constexpr int32_t kRequiredDrawBuffers = 3;
// Entry i is the attachment point add_texture gives to texture i, so fragment output i lands in
// _textures[i].
constexpr std::array<GLenum, 3> kColorAttachments{GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2};

}  // namespace

FBOLayout FBOLayoutForType(FBOType type) {
    switch (type) {
    case FBOTypeDepthBufferRGBA8: return {false, {{GL_RGBA8, true}}};
    case FBOTypeDepthBufferThreeRGBA32F: return {false, {{GL_RGBA32F, true}, {GL_RGBA32F, true}, {GL_RGBA32F, true}}};
    case FBOTypeDepthBufferRGBA32F: return {false, {{GL_RGBA32F, true}}};
    case FBOTypeDepthTextureRGBA8: return {true, {{GL_RGBA8, true}}};
    case FBOTypeDepthBufferRGBA8NoMipmaps: return {false, {{GL_RGBA8, false}}};
    }
    // Reached by a value outside the enum, such as a cast integer, since each enumerator returns
    // above.
    ExitMsg(__FILE__, __LINE__, "Unrecognized FBO type");
}

// Without non-power-of-two textures the width alone decides the size; the height is only checked
// against the minimum.
std::optional<std::pair<int32_t, int32_t>> FBOResizeTarget(int32_t width, int32_t height, bool nonPowerOfTwo) {
    if (width < 2 || height < 2) {
        return std::nullopt;
    }
    if (nonPowerOfTwo) {
        return std::pair{width, height};
    }
    // Stops at the first power not below the width, then halves it: 800x600 climbs to 1024 and
    // gives 512x512, and a width of exactly 1024 gives 512x512 too.
    int32_t power = 2;
    while (power < width) {
        power *= 2;
    }
    return std::pair{power / 2, power / 2};
}

std::string FramebufferStatusText(GLenum status) {
    switch (status) {
    case GL_FRAMEBUFFER_COMPLETE: return {};
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "FBO error: GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "FBO error: GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT: return "FBO error: GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS";
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT: return "FBO error: GL_FRAMEBUFFER_INCOMPLETE_FORMATS";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER: return "FBO error: GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER: return "FBO error: GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "FBO error: GL_FRAMEBUFFER_UNSUPPORTED";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: return "FBO error: GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
    // Also covers 0, which glCheckFramebufferStatus returns when the call itself fails.
    default: return "FBO error: Unknown error ";
    }
}

bool CheckFramebufferStatus() {
    // GL_FRAMEBUFFER means the draw frame buffer here, so the one to test must be bound first. The
    // constructor and resize treat a false result as fatal.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        return true;
    }
    LogVerbose("{}", FramebufferStatusText(status));
    return false;
}

FBO::FBO(int32_t width, int32_t height, FBOType type, int32_t samples)
    : _width(width), _height(height), _samples(samples) {
    LogVerbose("Creating FBO type {}, {}x{}, {} samples", static_cast<int32_t>(type), width, height, samples);
    glGetIntegerv(GL_MAX_DRAW_BUFFERS, &_max_draw_buffers);
    if (_max_draw_buffers < kRequiredDrawBuffers) {
        ExitMsg(__FILE__, __LINE__,
                "GL_MAX_DRAW_BUFFERS is {}, which just ain't gonna cut it. You must have {} for this ride.",
                _max_draw_buffers, kRequiredDrawBuffers);
    }
    const FBOLayout layout = FBOLayoutForType(type);
    // Every attachment of a frame buffer needs the same sample count to be complete, so a request
    // is lowered once to what all of its formats support.
    if (multisampled()) {
        // multisampled() reads _samples, so a count that comes back below 2 makes the add_ methods
        // build plain, single-sample attachments.
        _samples = common_sample_count(layout, samples);
    }

    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    LogVerbose("  created buffer object");
    // Named on the stack, so that a frame buffer made mid-show is logged without allocating.
    std::array<char, 96> name{};
    // format_to_n reports the length the full text would have had, even when it was cut at the end
    // of the array, hence the min on the next statement.
    const auto written = fmt::format_to_n(name.data(), name.size(), "{}x{} type {} samples {}", width, height,
                                          static_cast<int32_t>(type), _samples);
    log_made("frame buffer", std::string_view(name.data(), std::min(written.size, name.size())));
    if (layout.depth_texture) {
        add_depth_texture();
    } else {
        add_depth_buffer();
    }
    for (const FBOColorAttachment& color : layout.colors) {
        add_texture(color.internal_format, color.mipmaps);
    }
    if (!CheckFramebufferStatus()) {
        ExitMsg(__FILE__, __LINE__, "Failed to create FBO of size {}x{}!", width, height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    _saved_framebuffer = -1;
}

// Leaves frame buffer 0 bound, whichever was bound before. The textures are shared pointers: one
// that is still held elsewhere outlives this object.
FBO::~FBO() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (_depth_renderbuffer != 0) {
        glDeleteRenderbuffers(1, &_depth_renderbuffer);
    }
    _textures.clear();
    glDeleteFramebuffers(1, &_fbo);
    _depth_texture.reset();
}

// Passes the count through the depth format and then through each colour format, every step
// starting from the previous result, so the format with the tightest limit decides for all.
int32_t FBO::common_sample_count(const FBOLayout& layout, int32_t requested) const {
    auto count = static_cast<uint32_t>(requested);
    count = layout.depth_texture
                ? LowerSampleCount(count, MaxSupportedSamples(GL_TEXTURE_2D_MULTISAMPLE, GL_DEPTH_COMPONENT))
                : LowerSampleCount(count, MaxSupportedSamples(GL_RENDERBUFFER, GL_DEPTH_COMPONENT));
    for (const FBOColorAttachment& color : layout.colors) {
        count = LowerSampleCount(count, MaxSupportedSamples(GL_TEXTURE_2D_MULTISAMPLE, color.internal_format));
    }
    LogVerbose("    samples is {}, using {} samples for every attachment", requested, count);
    return static_cast<int32_t>(count);
}

// Attaches to the bound frame buffer at the current _width, _height and _samples, so these must be
// set beforehand. A second call is fatal unless the old handle was deleted and zeroed, as resize
// does.
void FBO::add_depth_buffer() {
    if (_depth_renderbuffer != 0) {
        ExitMsg(__FILE__, __LINE__, "Depth buffer already present!");
    }
    LogVerbose("  add_depth_buffer, samples: {}", _samples);
    glGenRenderbuffers(1, &_depth_renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth_renderbuffer);
    if (multisampled()) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_DEPTH_COMPONENT, _width, _height);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, _width, _height);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth_renderbuffer);
}

void FBO::add_depth_texture() {
    if (_depth_texture) {
        ExitMsg(__FILE__, __LINE__, "Trying to add depth texture to an FBO that already has one!");
    }
    _depth_texture = MakeSharedTexture();
    Texture& depth = *_depth_texture;
    if (multisampled()) {
        depth.create_multisampled(_width, _height, static_cast<uint32_t>(_samples), false, GL_DEPTH_COMPONENT);
        // The texture target named here has to match how the texture was created, which is why the
        // multisampled and plain paths attach separately.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D_MULTISAMPLE, depth._texture_id, 0);
        return;
    }
    depth.name = "FBO::depth_texture";
    depth._width = _width;
    depth._height = _height;
    depth._internal_format = GL_DEPTH_COMPONENT;
    depth._format = GL_RGBA;
    depth._bpp = 32;
    depth._mipmaps = false;
    depth._wrap_mode = GL_CLAMP_TO_EDGE;
    depth._min_filter = GL_LINEAR;
    depth._mag_filter = GL_LINEAR;
    depth.create();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth._texture_id, 0);
}

void FBO::add_texture(GLenum internalFormat, bool mipmaps) {
    // Taken before the push below, so the first texture gets index 0 and GL_COLOR_ATTACHMENT0, the
    // next one GL_COLOR_ATTACHMENT1.
    const auto index = static_cast<int32_t>(_textures.size());
    if (index >= _max_draw_buffers) {
        ExitMsg(__FILE__, __LINE__, "Tried to add more than {} color attachments, and GL_MAX_DRAW_BUFFERS is ",
                index);
    }
    LogVerbose("  add_texture type {}, mip: {}", internalFormat, mipmaps);
    auto texture = MakeSharedTexture();
    _textures.push_back(texture);
    const auto attachment = static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + index);
    if (multisampled()) {
        texture->create_multisampled(_width, _height, static_cast<uint32_t>(_samples), mipmaps, internalFormat);
        LogVerbose("    multisampled created");
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D_MULTISAMPLE, texture->_texture_id, 0);
        return;
    }
    texture->name = "FBO::texture";
    texture->_width = _width;
    texture->_height = _height;
    texture->_internal_format = internalFormat;
    texture->_format = GL_RGBA;
    texture->_bpp = 32;
    texture->_mipmaps = mipmaps;
    texture->_wrap_mode = GL_CLAMP_TO_EDGE;
    texture->_min_filter = GL_LINEAR;
    texture->_mag_filter = GL_LINEAR;
    texture->create();
    LogVerbose("    texture created");
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture->_texture_id, 0);
}

void FBO::bind(bool clear) {
    // The same object can't be bound twice in a row, as the second bind would overwrite the state
    // saved by the first. Different objects nest, since each keeps its own saved values.
    if (is_bound()) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    GLint drawFramebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &_saved_read_framebuffer);
    const auto savedBuffers = std::min<std::size_t>(_saved_draw_buffers.size(), static_cast<std::size_t>(_max_draw_buffers));
    // Slots past the driver's draw buffer limit are not queried, which would be a GL error, and
    // are stored as GL_NONE. With a limit of 4, slots 4 to 7 become GL_NONE.
    for (std::size_t i = 0; i < _saved_draw_buffers.size(); ++i) {
        GLint buffer = GL_NONE;
        if (i < savedBuffers) {
            glGetIntegerv(static_cast<GLenum>(GL_DRAW_BUFFER0 + i), &buffer);
        }
        _saved_draw_buffers[i] = static_cast<GLenum>(buffer);
    }
    _saved_draw_buffer = static_cast<int32_t>(_saved_draw_buffers[0]);
    glGetIntegerv(GL_READ_BUFFER, &_saved_read_buffer);
    glGetIntegerv(GL_VIEWPORT, _saved_viewport.data());
    // From here on is_bound() is true, even when the previous frame buffer was the window's,
    // number 0.
    _saved_framebuffer = drawFramebuffer;

    // The draw and read buffer selections belong to the frame buffer that is bound, so they had to
    // be read above, before this switch.
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    // glDrawBuffers reads one entry per texture from kColorAttachments, and a fourth texture would
    // make it read past the array's end.
    if (_textures.size() > kColorAttachments.size()) {
        ExitMsg(__FILE__, __LINE__, "Can only draw to {} buffers at a time here", kColorAttachments.size());
    }
    glDrawBuffers(static_cast<GLsizei>(_textures.size()), kColorAttachments.data());
    glViewport(0, 0, _width, _height);
    if (clear) {
        // The buffers a frame buffer of ours has: colour and depth, never stencil or accumulation.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

// Needs a preceding bind, and nested frame buffers must be unbound in reverse order, or the wrong
// one is restored. The frame buffers go back first because the draw and read buffer calls below
// act on whichever is bound.
void FBO::unbind() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(_saved_framebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(_saved_read_framebuffer));
    // A single buffer goes back through glDrawBuffer, which also takes GL_BACK of the window.
    std::size_t count = 0;
    // Finds the last slot in use, keeping gaps: a first and third buffer with GL_NONE between them
    // give a count of 3. If all are GL_NONE the count stays 0 and glDrawBuffer receives GL_NONE.
    for (std::size_t i = 0; i < _saved_draw_buffers.size(); ++i) {
        if (_saved_draw_buffers[i] != GL_NONE) {
            count = i + 1;
        }
    }
    if (count <= 1) {
        glDrawBuffer(_saved_draw_buffers[0]);
    } else {
        glDrawBuffers(static_cast<GLsizei>(count), _saved_draw_buffers.data());
    }
    glReadBuffer(static_cast<GLenum>(_saved_read_buffer));
    glViewport(_saved_viewport[0], _saved_viewport[1], _saved_viewport[2], _saved_viewport[3]);
    _saved_framebuffer = -1;
    // Runs after the switch back, when the textures are no longer being drawn into. It changes the
    // active texture unit and may change that unit's 2D binding.
    generate_mipmaps();
}

void FBO::bind_texture(uint32_t index) const {
    if (index >= _textures.size()) {
        ExitMsg(__FILE__, __LINE__, "Invalid texture number");
    }
    // The texture's own target is used, so a multisampled texture is bound as one. Texture unit 0
    // stays active afterwards.
    const Texture& texture = *_textures[index];
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(texture._tex_target, texture._texture_id);
}

void FBO::generate_mipmaps() const {
    for (std::size_t i = 0; i < _textures.size(); ++i) {
        const Texture& texture = *_textures[i];
        // Multisampled textures have no mipmap levels, so they are skipped even if mipmaps were
        // requested.
        if (texture._mipmaps && texture._tex_target == GL_TEXTURE_2D) {
            bind_texture(static_cast<uint32_t>(i));
            glGenerateMipmap(GL_TEXTURE_2D);
        }
    }
    glActiveTexture(GL_TEXTURE0);
}

void FBO::blit_to_screen() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
    // The two rectangles are equal because a multisampled source can't be scaled in a blit. A
    // frame buffer object reads from colour attachment 0 by default, so with three textures the
    // first is copied.
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

void FBO::resize(int32_t width, int32_t height) {
    const auto target = FBOResizeTarget(width, height, GLEW_ARB_texture_non_power_of_two != 0);
    // Compares the resulting size, not the request: on the power-of-two path, going from 800 to
    // 700 wide still gives 512 and changes nothing. This return leaves the frame buffer binding
    // untouched.
    if (!target || (target->first == _width && target->second == _height)) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    // Stored before the attachments are renewed, because add_depth_buffer takes its size from
    // these fields.
    _width = target->first;
    _height = target->second;
    const GLenum textureTarget = multisampled() ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
    if (_depth_renderbuffer != 0) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &_depth_renderbuffer);
        // add_depth_buffer exits if it finds a handle here.
        _depth_renderbuffer = 0;
        add_depth_buffer();
    }
    if (_depth_texture) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, textureTarget, 0, 0);
        _depth_texture->resize(_width, _height);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, textureTarget, _depth_texture->_texture_id, 0);
    }
    for (std::size_t i = 0; i < _textures.size(); ++i) {
        const auto attachment = static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i);
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, textureTarget, 0, 0);
        _textures[i]->resize(_width, _height);
        // The id is read again after the resize, so the attachment is right even if the texture
        // got a new one.
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, textureTarget, _textures[i]->_texture_id, 0);
    }
    // Drawing into an incomplete frame buffer would silently do nothing for the rest of the run.
    if (!CheckFramebufferStatus()) {
        ExitMsg(__FILE__, __LINE__, "Failed to resize FBO to {}x{}", _width, _height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
