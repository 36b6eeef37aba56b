// Texture: the engine's 2D GL texture, with the decoded pixels kept beside it.
//
//   Texture wood("data/scene/wood.png");                       // loaded, mipmapped, repeating
//   Texture chart("chart", encodedPngBytes);                   // decoded from memory
//   Texture made("noise", pixels, 4, 256, 256, false, true, GL_NEAREST, GL_NEAREST);
//   auto target = MakeSharedTexture();                         // a render target: set the
//   target->_width = 512; ...; target->create();               // fields, then create once
//
// Images load by extension (".jpg", ".jpeg", ".png", ".bmp"; ".hdr" unflipped) through the
// data-file layer; rows of a flipped image start with the picture's bottom row, as GL expects.
// Every loading failure ends the process through ExitMsg, so the loading constructors return only
// with a created texture. Fields are public: render targets are configured by their owners.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>

class Texture {
public:
    Texture() = default;
    explicit Texture(const std::string& path);
    Texture(const std::string& path, bool mipmaps, bool repeat);
    Texture(const std::string& path, bool mipmaps, bool repeat, GLenum minFilter, GLenum magFilter);
    // Encoded image bytes already in memory (PNG, JPEG, BMP, HDR), flipped to GL's row order.
    Texture(const std::string& name, const std::vector<uint8_t>& encoded);
    // Raw pixels: 3 (RGB) or 4 (RGBA) bytes per pixel, rows as given.
    Texture(const std::string& name, const std::vector<uint8_t>& pixels, int32_t bytesPerPixel, int32_t width,
            int32_t height, bool mipmaps, bool repeat, GLenum minFilter, GLenum magFilter);

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    bool load(const std::string& path, bool mipmaps, bool repeat, GLenum minFilter, GLenum magFilter);
    bool load_from_memory(const std::string& name, const std::vector<uint8_t>& encoded, bool mipmaps, bool repeat,
                          GLenum minFilter, GLenum magFilter);
    // Makes the GL object from the fields (once; a second call is fatal). Leaves it bound.
    bool create();
    bool create_multisampled(int32_t width, int32_t height, uint32_t samples, bool mipmaps, GLenum internalFormat);
    // Re-creates an empty texture (no imageData) at a new size.
    bool resize(int32_t width, int32_t height);
    // Replaces the whole image of a created 32-bit texture (width x height x 4 bytes).
    void upload(const std::vector<uint8_t>& pixels);
    std::vector<uint8_t> get_image_data_flipped_vertically() const;
    float aspect_ratio() const;
    // Draws the texture into the box (x, y, width, height) of the unit square, keeping its
    // proportions; viewAspect is the width-to-height ratio of the view the unit square covers.
    // The caller binds the program (usually BindTextureDefaultShader).
    void draw_fitted(float x, float y, float width, float height, float viewAspect) const;
    // Draws a texture over the whole unit square (depth test off within a saved depth state,
    // the texture on unit 0). The caller binds the program.
    static void draw_unit_square(const Texture& texture);

    std::string name = "Uninitialized";
    std::vector<uint8_t> imageData;
    uint32_t _bpp = 0;
    int32_t _width = 0;
    int32_t _height = 0;
    GLenum _format = 0;
    GLuint _texture_id = 0;
    uint32_t _samples = 0;
    GLenum _tex_target = GL_TEXTURE_2D;
    GLenum _wrap_mode = GL_CLAMP_TO_EDGE;
    GLenum _internal_format = 0;
    bool _mipmaps = false;
    GLenum _min_filter = GL_LINEAR;
    GLenum _mag_filter = GL_LINEAR;

private:
    void set_sampling(const std::string& newName, bool mipmaps, bool repeat, GLenum minFilter, GLenum magFilter);
    void bind_on_unit_zero() const;
};

std::shared_ptr<Texture> MakeSharedTexture();

// The anisotropy that mipmapped textures and cube maps ask for: the implementation's largest
// (GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, queried each time), or less when a test build limited it.
GLfloat MipmapAnisotropy();
// Capture-test builds only: under a software renderer, anisotropic filtering at the largest level
// multiplies the cost of every textured pixel seen at a slant many times over, so the whole-production
// capture tests limit it; the shipped program never calls this. A limit of 0 lifts it again.
void LimitAnisotropyForTests(GLfloat limit);

// Binds the "TextureDefaultShader" program (built on the first call, kept for the run) with
// "Texture" on unit 0 and "ProjectionMatrix" the unit square's orthographic projection.
void BindTextureDefaultShader();

// "GL_NO_ERROR", "GL_INVALID_ENUM", ... or "Unknown GL error".
const char* gl_error_name(GLenum error);
