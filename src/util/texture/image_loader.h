// Image decoding for textures: PNG, JPEG, BMP and Radiance HDR at 8 bits per channel, keeping the
// file's own channel count (1 grey, 3 RGB, 4 RGBA; grey-plus-alpha and 16-bit images are refused).
// Failures end the process through ExitMsg with the image's name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <GL/glew.h>

class Texture;

// How a decoded image with a given channel count is stored in a texture.
struct ImageFormat {
    uint32_t bpp = 0;
    GLenum format = 0;
    GLenum internal_format = 0;
};

struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    ImageFormat format;
    std::vector<uint8_t> pixels;  // rows back to back, width x channels bytes each
};

// The channel table: 1, 3 or 4 channels; any other count is fatal.
ImageFormat ImageFormatForChannels(int channels, const std::string& name);

// Decodes encoded bytes. With flip the first row of the result is the picture's bottom row.
DecodedImage DecodeImage(const std::string& name, const std::vector<uint8_t>& encoded, bool flip);

// Decodes into the texture's imageData, _bpp, _format, _internal_format, _width and _height.
bool load_image_from_memory(Texture& texture, const std::string& name, const std::vector<uint8_t>& encoded,
                            bool flip);
// Reads the file through the data-file layer and decodes it into the texture.
bool load_image_file(Texture& texture, const std::string& path, bool flip);

// The extension of a path's file-name part, from its last dot and including it ("" without one).
std::string ImageFileExtension(std::string_view path);

enum class ImageFileKind { Flipped, Unflipped, Unsupported };
// ".jpg", ".jpeg", ".png", ".bmp" load flipped, ".hdr" unflipped; the match is case-sensitive.
ImageFileKind ImageFileKindForExtension(std::string_view extension);
