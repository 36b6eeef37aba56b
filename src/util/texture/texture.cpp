/*
 * Manages a GL texture object along with the fields that describe it and, for loaded images, a CPU
 * copy of the pixels. Constructors and loaders fill in sampling, size, format and imageData, then
 * finish in create(), which builds the GL object from those fields. resize() discards the object
 * and runs create() again, while upload() replaces the pixels in place. Drawing binds the texture
 * on unit 0, the unit that the program of BindTextureDefaultShader samples. Making, changing or
 * drawing a texture needs a current GL context.
 */
#include "util/texture/texture.h"

#include <algorithm>

#include <glm/ext/matrix_clip_space.hpp>

#include "util/easydraw/easydraw.h"
#include "util/log/exit_msg.h"
#include "util/log/first_use.h"
#include "util/log/log.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/stock_shaders.h"
#include "util/texture/anisotropy.h"
#include "util/texture/fitted_box.h"
#include "util/texture/image_loader.h"
#include "util/texture/sample_count.h"

namespace {

// Decides the upload path in create(): Bytes and Floats differ only in the component type, Depth
// has its own parameters and pixel format.
enum class PixelGroup { Bytes, Floats, Depth, Unknown };

PixelGroup pixelGroup(GLenum internalFormat) {
    switch (internalFormat) {
    // GL accepts the plain component counts 1 to 4 as internal formats, and the raw-pixel
    // constructor stores its bytesPerPixel this way.
    case 1:
    case 2:
    case 3:
    case 4:
    case GL_R8:
    case GL_RGB8:
    case GL_RGBA8:
    case GL_R32UI:
    case GL_RGBA8UI: return PixelGroup::Bytes;
    case GL_RGBA32F:
    case GL_RGB32F:
    case GL_RGBA16F:
    case GL_RGB16F: return PixelGroup::Floats;
    case GL_DEPTH_COMPONENT:
    case GL_DEPTH_COMPONENT16:
    case GL_DEPTH_COMPONENT24:
    case GL_DEPTH_COMPONENT32:
    case GL_DEPTH_COMPONENT32F_NV: return PixelGroup::Depth;
    default: return PixelGroup::Unknown;
    }
}

}  // namespace

Texture::Texture(const std::string& path) : Texture(path, true, true, GL_LINEAR, GL_LINEAR) {}

Texture::Texture(const std::string& path, bool mipmaps, bool repeat)
    : Texture(path, mipmaps, repeat, GL_LINEAR, GL_LINEAR) {}

Texture::Texture(const std::string& path, bool mipmaps, bool repeat, GLenum minFilter, GLenum magFilter) {
    load(path, mipmaps, repeat, minFilter, magFilter);
}

Texture::Texture(const std::string& textureName, const std::vector<uint8_t>& encoded) {
    if (encoded.empty()) {
        ExitMsg(__FILE__, __LINE__, "Attempted to load texture image with no bytes!");
    }
    load_from_memory(textureName, encoded, true, true, GL_LINEAR, GL_LINEAR);
}

// Takes raw pixels, not an encoded file. The rows are not flipped, so the first one becomes the
// bottom of the texture.
Texture::Texture(const std::string& textureName, const std::vector<uint8_t>& pixels, int32_t bytesPerPixel,
                 int32_t width, int32_t height, bool mipmaps, bool repeat, GLenum minFilter, GLenum magFilter) {
    if (pixels.empty()) {
        ExitMsg(__FILE__, __LINE__, "Attempted to load texture image with no bytes!");
    }
    set_sampling("CreatedFromBuffer[" + textureName + "]", mipmaps, repeat, minFilter, magFilter);
    _bpp = static_cast<uint32_t>(bytesPerPixel) * 8;
    _internal_format = static_cast<GLenum>(bytesPerPixel);
    _width = width;
    _height = height;
    // 3 bytes per pixel give 24 bits and GL_RGB, 4 give 32 and GL_RGBA; other sizes are fatal.
    if (_bpp == 24) {
        _format = GL_RGB;
    } else if (_bpp == 32) {
        _format = GL_RGBA;
    } else {
        ExitMsg(__FILE__, __LINE__, "Unsupported bpp {}", _bpp);
    }
    // Negative sides are ruled out first because the cast to uint64_t would turn them into huge
    // values. Rows must be unpadded: a 3x2 RGB picture needs exactly 18 bytes.
    if (width < 0 || height < 0 ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * static_cast<uint64_t>(bytesPerPixel) !=
            pixels.size()) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    imageData = pixels;
    create();
}

Texture::~Texture() {
    // A texture that never had a GL object needs no context to go away.
    if (_texture_id == 0) {
        return;
    }
    glDeleteTextures(1, &_texture_id);
    _texture_id = 0;
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        LogLine(std::string(gl_error_name(error)) + " while destroying texture " + name);
    }
}

// Only records the choices; they reach GL when create() runs.
void Texture::set_sampling(const std::string& newName, bool mipmaps, bool repeat, GLenum minFilter,
                           GLenum magFilter) {
    name = newName;
    _wrap_mode = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    _mipmaps = mipmaps;
    _min_filter = minFilter;
    _mag_filter = magFilter;
}

bool Texture::load(const std::string& path, bool mipmaps, bool repeat, GLenum minFilter, GLenum magFilter) {
    if (path.empty()) {
        ExitMsg(__FILE__, __LINE__, "Tried to load Texture with empty filename");
    }
    set_sampling(path, mipmaps, repeat, minFilter, magFilter);
    const std::string extension = ImageFileExtension(path);
    // The extension decides only whether to load and whether to flip; stb_image recognises the
    // actual format from the bytes.
    switch (ImageFileKindForExtension(extension)) {
    case ImageFileKind::Flipped: load_image_file(*this, path, true); break;
    case ImageFileKind::Unflipped: load_image_file(*this, path, false); break;
    case ImageFileKind::Unsupported:
        ShowMessageBox("Unsupported image format!",
                       "Sorry, image format " + extension + " is not yet supported.\nTry .jpg or .png.");
        ExitMsg(__FILE__, __LINE__, "Failed to load texture {}", path);
    }
    return create();
}

bool Texture::load_from_memory(const std::string& textureName, const std::vector<uint8_t>& encoded, bool mipmaps,
                               bool repeat, GLenum minFilter, GLenum magFilter) {
    if (textureName.empty()) {
        ExitMsg(__FILE__, __LINE__, "Tried to load Texture with empty filename");
    }
    set_sampling(textureName, mipmaps, repeat, minFilter, magFilter);
    // The name is not checked for an extension here, so the image is flipped whatever its format.
    load_image_from_memory(*this, textureName, encoded, true);
    return create();
}

// Settles the target and sample count, then generates, binds, sets sampling, uploads and builds
// mipmaps, in that order. The new texture stays bound on whichever unit was active.
bool Texture::create() {
    if (_samples > 0) {
        _tex_target = GL_TEXTURE_2D_MULTISAMPLE;
        const int32_t supported = MaxSupportedSamples(GL_TEXTURE_2D_MULTISAMPLE, _internal_format);
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        LogVerbose("    samples is {}, max samples is {}, internalFormat supports {} samples", _samples, maxSamples,
                   supported);
        // The lowered count is stored back, so a later resize() starts from it: 16 requested with
        // 8 supported leaves 8.
        _samples = LowerSampleCount(_samples, supported);
        LogVerbose("    using {} samples for texture", _samples);
    }
    // Generating over an existing id would leak the old object, which is why resize() deletes it
    // and zeroes the id first.
    if (_texture_id != 0) {
        ExitMsg(__FILE__, __LINE__, "Attempt to create an already initialized texture!");
    }
    glGenTextures(1, &_texture_id);
    // The first bind fixes the object's target for good, so _tex_target has to be settled before
    // this.
    glBindTexture(_tex_target, _texture_id);
    log_made("texture", name);

    // Multisample textures have no filter or wrap state; setting it on them is a GL error.
    if (_tex_target == GL_TEXTURE_2D) {
        // With mipmaps the filters the caller asked for are ignored in favour of trilinear
        // filtering; _min_filter and _mag_filter count only without them.
        if (_mipmaps) {
            apply_max_anisotropy(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(_min_filter));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(_mag_filter));
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(_wrap_mode));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(_wrap_mode));
    }
    // Rows are tightly packed. Under GL's default alignment of 4, a 3-pixel RGB row of 9 bytes
    // would be read as 12 and the picture would shear. The setting belongs to the context and
    // stays in force afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    const PixelGroup group = pixelGroup(_internal_format);
    if (group == PixelGroup::Unknown) {
        ExitMsg(__FILE__, __LINE__, "Unrecognized texture format {:#x}!", _internal_format);
    }
    const auto internalFormat = static_cast<GLint>(_internal_format);
    // A null pointer makes GL reserve storage with undefined contents. The explicit test is needed
    // because data() of an empty vector may be non-null.
    const void* pixels = imageData.empty() ? nullptr : imageData.data();
    if (_tex_target == GL_TEXTURE_2D_MULTISAMPLE) {
        // Multisample storage cannot be filled from memory, so pixels is not passed. GL_TRUE asks
        // for fixed sample locations, which GL requires of textures that share a framebuffer with
        // renderbuffers.
        glTexImage2DMultisample(_tex_target, static_cast<GLsizei>(_samples), _internal_format, _width, _height,
                                GL_TRUE);
    } else if (group == PixelGroup::Depth) {
        // GL_INTENSITY repeats the depth in all four channels, and with comparison off a shader
        // reads the stored depth itself. The filters below replace those set earlier, including
        // the mipmapped one.
        glTexParameteri(_tex_target, GL_DEPTH_TEXTURE_MODE, GL_INTENSITY);
        glTexParameteri(_tex_target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        glTexParameteri(_tex_target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(_tex_target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(_tex_target, 0, internalFormat, _width, _height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, pixels);
    } else {
        glTexImage2D(_tex_target, 0, internalFormat, _width, _height, 0, _format,
                     group == PixelGroup::Floats ? GL_FLOAT : GL_UNSIGNED_BYTE, pixels);
    }
    // Has to follow the upload, since the smaller levels are computed from level 0.
    if (_mipmaps && _tex_target == GL_TEXTURE_2D) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    return true;
}

// A count of 0 skips the switch to the multisample target in create(). _format is GL_RGBA for any
// internalFormat, which multisample and depth storage never read.
bool Texture::create_multisampled(int32_t width, int32_t height, uint32_t samples, bool mipmaps,
                                  GLenum internalFormat) {
    name = "create_multisampled";
    _width = width;
    _height = height;
    _samples = samples;
    _mipmaps = mipmaps;
    _internal_format = internalFormat;
    _wrap_mode = GL_CLAMP_TO_EDGE;
    _format = GL_RGBA;
    _bpp = 32;
    _min_filter = GL_LINEAR;
    _mag_filter = GL_LINEAR;
    return create();
}

// Meant for textures without a CPU copy, whose pixels would no longer match the new size. The
// contents are lost and the GL id may change, so a framebuffer that had the old texture attached
// needs it attached again.
bool Texture::resize(int32_t width, int32_t height) {
    if (!imageData.empty()) {
        ExitMsg(__FILE__, __LINE__, "Attempted to resize a texture with imageData not null");
    }
    if (_texture_id == 0) {
        ExitMsg(__FILE__, __LINE__, "Attempted to resize a texture that is not initialized!");
    }
    glDeleteTextures(1, &_texture_id);
    _texture_id = 0;
    _width = width;
    _height = height;
    return create();
}

// Replaces the whole picture and keeps the GL object, so its id stays valid. The input must be
// exactly 4 bytes per pixel: 64x64 takes 16384 bytes.
void Texture::upload(const std::vector<uint8_t>& pixels) {
    bind_on_unit_zero();
    const uint64_t expected = static_cast<uint64_t>(_width) * static_cast<uint64_t>(_height) * 4;
    if (_bpp != 32 || pixels.size() != expected) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    // An existing CPU copy follows the new pixels, so get_image_data_flipped_vertically() does not
    // return the old picture; a texture without a copy does not gain one.
    if (!imageData.empty()) {
        if (imageData.size() != pixels.size()) {
            ExitMsg(__FILE__, __LINE__, "Assert failed");
        }
        imageData = pixels;
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _width, _height, _format, GL_UNSIGNED_BYTE, pixels.data());
    // Until they are rebuilt, the smaller levels still show the previous picture.
    if (_mipmaps) {
        LogVerbose("Generating mipmap");
        glGenerateMipmap(GL_TEXTURE_2D);
    }
}

std::vector<uint8_t> Texture::get_image_data_flipped_vertically() const {
    if (imageData.empty()) {
        ExitMsg(__FILE__, __LINE__,
                "Image data for {} is empty when calling get_image_data_flipped_vertically(). Probably a bug.", name);
    }
    std::vector<uint8_t> flipped = imageData;
    const std::size_t rowBytes = static_cast<std::size_t>(_width) * _bpp / 8;
    const auto rows = static_cast<std::size_t>(_height);
    // Rows beyond the data (a texture whose fields disagree with its pixels) are left alone.
    for (std::size_t row = 0; row < rows / 2; ++row) {
        const std::size_t other = rows - 1 - row;
        if ((other + 1) * rowBytes > flipped.size()) {
            continue;
        }
        std::swap_ranges(flipped.begin() + static_cast<std::ptrdiff_t>(row * rowBytes),
                         flipped.begin() + static_cast<std::ptrdiff_t>((row + 1) * rowBytes),
                         flipped.begin() + static_cast<std::ptrdiff_t>(other * rowBytes));
    }
    return flipped;
}

// Zero sides are refused because the height divides here, and a ratio of 0 would become a divisor
// in FitToBox.
float Texture::aspect_ratio() const {
    if (_width == 0 || _height == 0) {
        ExitMsg(__FILE__, __LINE__, "Invalid texture!");
    }
    return static_cast<float>(_width) / static_cast<float>(_height);
}

// Unit 0 stays active afterwards, so later binds land there too.
void Texture::bind_on_unit_zero() const {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(_tex_target, _texture_id);
}

// The box is given in unit-square coordinates. With the depth test off the picture covers what is
// already drawn and writes no depth; the push and pop restore the caller's depth state.
void Texture::draw_fitted(float x, float y, float width, float height, float viewAspect) const {
    const FittedBox box = FitToBox(aspect_ratio(), x, y, width, height, viewAspect);
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    bind_on_unit_zero();
    draw_rect(box.x, box.y, box.width, box.height);
    glPopAttrib();
}

// Stretches the texture over the whole square without keeping its proportions, with the same depth
// handling as draw_fitted().
void Texture::draw_unit_square(const Texture& texture) {
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    texture.bind_on_unit_zero();
    draw_rect(0.0f, 0.0f, 1.0f, 1.0f);
    glPopAttrib();
}

std::shared_ptr<Texture> MakeSharedTexture() { return std::make_shared<Texture>(); }

// The statics are built on the first call and reused by later ones. The projection maps the unit
// square onto the full viewport, with (0, 0) at the bottom left.
void BindTextureDefaultShader() {
    static ShaderProgram program(MakeTexture2DConstructor("TextureDefaultShader"));
    static const glm::mat4 projection = glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    // Names kept for the run: a frame that binds the program allocates nothing.
    static const std::string projectionName = "ProjectionMatrix";
    program.Bind();
    program.SetUniformInt("Texture", 0);
    program.SetUniformMat4(projectionName, projection);
}

// Returns string literals, so the pointer stays valid and nobody frees it.
const char* gl_error_name(GLenum error) {
    switch (error) {
    case GL_NO_ERROR: return "GL_NO_ERROR";
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "Unknown GL error";
    }
}
