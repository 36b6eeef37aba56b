// TextureCube: a GL cube map made from six face image files, with an optional prefiltered chain
// for image-based lighting.
//
//   auto sky = std::make_shared<TextureCube>("data/sky/nebula_", "png", true);   // finds the faces
//   auto specular = std::make_shared<TextureCube>("data/env/specular_", "hdr", false, true);
//   specular->create_prefiltered_mipmaps();   // RGB16F levels of growing roughness
//   glBindTexture(GL_TEXTURE_CUBE_MAP, sky->_texture_id);
//
// The faces are base path + suffix + "." + extension under the first of five naming schemes whose
// six files all exist (cube_face_files.h); none complete is a std::runtime_error. Every face is
// loaded as a mipmapped Texture of its own and kept with its pixels; the faces must agree in size
// and depth ("Assert failed" otherwise). Fields are public: the renderer and the sky boxes read
// them and re-create cube maps from another one's base path, extension and flags.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <GL/glew.h>

#include "util/texture/cube_face_files.h"
#include "util/texture/texture.h"

class TextureCube {
public:
    // `environment` marks a cube map that its owner uses as a lighting environment; it is kept for
    // the owner and changes nothing here.
    TextureCube(const std::string& basePath, const std::string& extension, bool flipFaces, bool environment = false);
    ~TextureCube();
    TextureCube(const TextureCube&) = delete;
    TextureCube& operator=(const TextureCube&) = delete;

    // Loads the faces (in face order -X, +X, -Y, +Y, -Z, +Z) and creates the cube map; with flip the
    // face pixels are row-reversed copies of the faces' images. Returns true (failures are fatal).
    bool load_faces(const CubeFaceNames& paths, bool flip);
    // Makes the GL cube map from the face pixels, left bound; a second call is fatal.
    bool create();
    // Replaces the cube map by an RGB16F one whose level n is the environment prefiltered at
    // roughness n / GetMipCount() x 0.85. The faces must be square, of even size and 24 or 32 bits.
    // Leaves the program bound, depth testing off and the viewport at the last level's size.
    void create_prefiltered_mipmaps();
    // floor(log2(max(width, height))) + 1 with mipmaps, else 1.
    int32_t GetMipCount() const;

    std::array<Texture, 6> _faces;
    std::array<std::vector<uint8_t>, 6> _face_data;
    std::string _base_path;
    std::string _extension;
    bool _flip_faces = false;
    bool _environment = false;
    bool _prefiltered = false;  // set once create_prefiltered_mipmaps has built the chain
    uint32_t _bpp = 0;
    int32_t _width = 0;
    int32_t _height = 0;
    GLenum _format = 0;
    GLuint _texture_id = 0;
    GLenum _wrap_mode = GL_CLAMP_TO_EDGE;
    GLenum _internal_format = 0;
    bool _mipmaps = true;
    GLenum _min_filter = GL_LINEAR_MIPMAP_LINEAR;
    GLenum _mag_filter = GL_LINEAR;
};

// Draws the cube from -0.5 to 0.5 on every axis (36 vertices: position on attribute 0, normal on
// 1, texture coordinate on 2) with the bound program. Its buffers are made on the first call.
void draw_unit_cube();
