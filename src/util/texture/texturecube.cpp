/*
 * Loads six face images into their own textures, gathers the pixels and uploads them as one GL
 * cube map, which can later be replaced by a version filtered on the GPU. The constructor runs the
 * whole loading path: find the files, load the faces, create the map. Prefiltering must come after
 * that, because it samples the current map while drawing into a new one and then swaps the texture
 * ids. The GL calls work on whatever is bound, so the order of binds matters throughout.
 */
#include "util/texture/texturecube.h"

#include <memory>
#include <stdexcept>

#include "util/gl_state/gl_state.h"
#include "util/camera/cube_faces.h"
#include "util/camera/projection.h"
#include "util/log/exit_msg.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/anisotropy.h"
#include "util/texture/cube_mip_chain.h"

namespace {

// GL face order: +X, -X, +Y, -Y, +Z, -Z; the engine's face index of each.
constexpr std::array<size_t, 6> kEngineFaceOfGlFace{1, 0, 3, 2, 5, 4};

// Callers pass their own __LINE__, so the message points at the check that failed and not at this
// helper.
void Check(bool condition, int32_t line) {
    if (!condition) ExitMsg(__FILE__, line, "Assert failed");
}

// The program is built on first use, so that call needs a current GL context, which an object
// created at program start could not count on.
ShaderProgram& PrefilterProgram() {
    // Built once for the run; freed at exit with the other statics.
    static const std::unique_ptr<ShaderProgram> program = std::make_unique<ShaderProgram>(
        "data/util/texture/texture_cube_mip_maps.vert", "data/util/texture/texture_cube_mip_maps.frag");
    return *program;
}

// Acts on the cube map bound at the time of the call. R is set too because cube lookups use three
// coordinates.
void SetCubeWrap(GLenum wrap) {
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, static_cast<GLint>(wrap));
}

}  // namespace

TextureCube::TextureCube(const std::string& basePath, const std::string& extension, bool flipFaces,
                         bool environment)
    : _base_path(basePath), _extension(extension), _flip_faces(flipFaces), _environment(environment) {
    const std::optional<CubeFaceNames> files = FindCubeFaceFiles(basePath, extension);
    // No GL object of this class exists yet, so throwing here leaves nothing for the destructor to
    // free.
    if (!files) throw std::runtime_error(MissingCubeFacesMessage(basePath, extension));
    load_faces(*files, flipFaces);
}

TextureCube::~TextureCube() {
    if (_texture_id != 0) glDeleteTextures(1, &_texture_id);
}

bool TextureCube::load_faces(const CubeFaceNames& paths, bool flip) {
    _wrap_mode = GL_CLAMP_TO_EDGE;
    _mipmaps = true;
    _min_filter = GL_LINEAR_MIPMAP_LINEAR;
    _mag_filter = GL_LINEAR;
    for (size_t face = 0; face < _faces.size(); ++face) {
        // These sampling settings belong to the face's own 2D texture; the cube map takes its
        // filters from the fields set above.
        _faces[face].load(paths[face], true, true, GL_LINEAR, GL_LINEAR);
    }
    _width = _faces[0]._width;
    _height = _faces[0]._height;
    _bpp = _faces[0]._bpp;
    for (const Texture& face : _faces) {
        Check(face._width == _width, __LINE__);
        Check(face._height == _height, __LINE__);
        Check(face._bpp == _bpp, __LINE__);
    }
    // A depth of 32 uploads four bytes per pixel; any other depth is treated as three-byte RGB.
    _internal_format = _bpp == 32 ? GL_RGBA8 : GL_RGB8;
    _format = _bpp == 32 ? GL_RGBA : GL_RGB;
    for (size_t face = 0; face < _faces.size(); ++face) {
        // Either branch stores a copy, so later changes to a face's imageData do not reach the
        // cube map's pixels.
        _face_data[face] = flip ? _faces[face].get_image_data_flipped_vertically() : _faces[face].imageData;
    }
    return create();
}

bool TextureCube::create() {
    // Generating again would overwrite the only record of the first texture's id.
    if (_texture_id != 0) ExitMsg(__FILE__, __LINE__, "Attempt to create an already initialized texture!");
    glGenTextures(1, &_texture_id);
    glBindTexture(GL_TEXTURE_CUBE_MAP, _texture_id);
    // With mipmaps on, the filter fields are ignored and trilinear filtering is used.
    if (_mipmaps) {
        apply_max_anisotropy(GL_TEXTURE_CUBE_MAP);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(_min_filter));
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(_mag_filter));
    }
    SetCubeWrap(_wrap_mode);
    // Rows of a face are packed without padding, whatever their byte width.
    GLint unpackAlignment = 4;
    // At an alignment of 4, an RGB row of 5 pixels (15 bytes) would be read as 16, shifting each
    // following row. The previous value is kept to be restored after the upload.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (GLenum glFace = 0; glFace < 6; ++glFace) {
        // The two orders differ by a swap within each axis pair: GL face 0 (+X) takes engine face
        // 1, and GL face 1 (-X) takes engine face 0.
        const std::vector<uint8_t>& pixels = _face_data[kEngineFaceOfGlFace[glFace]];
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + glFace, 0, static_cast<GLint>(_internal_format), _width,
                     _height, 0, _format, GL_UNSIGNED_BYTE, pixels.empty() ? nullptr : pixels.data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    // Must follow the loop: GL generates cube mipmaps only when all six base faces are defined
    // alike.
    if (_mipmaps) glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    return true;
}

int32_t TextureCube::GetMipCount() const { return CubeMipCount(_width, _height, _mipmaps); }

void TextureCube::create_prefiltered_mipmaps() {
    ShaderProgram& program = PrefilterProgram();
    resetGLState();
    glDisable(GL_DEPTH_TEST);
    Check(_width == _height, __LINE__);
    Check(_width % 2 == 0, __LINE__);
    Check(_bpp / 8 == 3 || _bpp / 8 == 4, __LINE__);

    GLuint framebuffer = 0;
    GLuint depthBuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &depthBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, _width, _height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);

    GLuint prefiltered = 0;
    glGenTextures(1, &prefiltered);
    glBindTexture(GL_TEXTURE_CUBE_MAP, prefiltered);
    for (GLenum glFace = 0; glFace < 6; ++glFace) {
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + glFace, 0, GL_RGB16F, _width, _height, 0, GL_RGB, GL_FLOAT,
                     nullptr);
    }
    SetCubeWrap(GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // No image has been drawn yet; this call allocates the smaller levels, which must exist before
    // they can be attached as render targets.
    glGenerateMipmap(GL_TEXTURE_CUBE_MAP);

    const std::array<glm::mat4, kCubeFaceCount> views = CubeFaceViews();
    program.Bind();
    program.SetUniformFloat("gamma", 1.0f);
    program.SetUniformInt("environmentMap", 0);
    // A 90 degree view at aspect 1 spans exactly one cube face. The depth range 0.1 to 10 holds
    // the unit cube, whose sides lie 0.5 and corners about 0.87 from its centre.
    program.SetUniformMat4("projection", PerspectiveProjection(90.0f, 1.0f, 0.1f, 10.0f));
    glActiveTexture(GL_TEXTURE0);
    // Puts the source map on the unit the shader samples, so the pass reads the old texture and
    // writes the new one.
    glBindTexture(GL_TEXTURE_CUBE_MAP, _texture_id);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);

    for (const PrefilterLevel& level : PrefilterLevels(_width, _height, _mipmaps)) {
        // The renderbuffer stays attached while its storage is replaced, which keeps the depth
        // size equal to that of the level being drawn.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, level.width, level.height);
        glViewport(0, 0, level.width, level.height);
        program.SetUniformFloat("roughness", level.roughness);
        for (GLenum glFace = 0; glFace < 6; ++glFace) {
            program.SetUniformMat4("view", views[glFace]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + glFace,
                                   prefiltered, level.level);
            // Clearing affects the attached image, so it has to come after the face is attached.
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            draw_unit_cube();
        }
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glDeleteRenderbuffers(1, &depthBuffer);
    glDeleteFramebuffers(1, &framebuffer);
    // The source can go only now that every level has been drawn from it. The destructor will free
    // the new id instead, while _face_data and the format fields still describe the loaded images.
    glDeleteTextures(1, &_texture_id);
    _texture_id = prefiltered;
    _prefiltered = true;
}
