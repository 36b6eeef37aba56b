/*
 * Decodes image bytes with stb_image and moves the result into a Texture's fields; no GL object is
 * made here. load_image_file reads a file and passes its bytes to load_image_from_memory, which
 * relies on DecodeImage for the pixels. The two extension helpers let a caller pick the flip
 * before loading. Bad images end in ExitMsg, so the loaders have no false result to return.
 */
#include "util/texture/image_loader.h"

#include <climits>
#include <cstring>
#include <memory>

#include <stb_image.h>

#include "util/data/data.h"
#include "util/log/exit_msg.h"
#include "util/log/log.h"
#include "util/texture/texture.h"

namespace {

// stb_image allocates the pixels itself, so they must go back through stbi_image_free, not delete.
struct StbImageFree {
    void operator()(stbi_uc* pixels) const noexcept { stbi_image_free(pixels); }
};

}  // namespace

ImageFormat ImageFormatForChannels(int channels, const std::string& name) {
    switch (channels) {
    case 1: return {8, GL_RED, GL_R8};
    case 3: return {24, GL_RGB, GL_RGB8};
    case 4: return {32, GL_RGBA, GL_RGBA8};
    default: break;
    }
    ExitMsg(__FILE__, __LINE__, "Unexpected number of channels ({}) in file {}", channels, name);
}

DecodedImage DecodeImage(const std::string& name, const std::vector<uint8_t>& encoded, bool flip) {
    // stb_image takes the length as an int; the test has to precede the cast below, which could
    // not represent a larger size.
    if (encoded.size() > static_cast<std::size_t>(INT_MAX)) {
        ExitMsg(__FILE__, __LINE__, "Failed to load image {} with {} bytes\nFailure reason: {}", name,
                encoded.size(), "image file too large");
    }
    const int length = static_cast<int>(encoded.size());
    // Asked before decoding, because the 8-bit loader would quietly reduce 16-bit samples.
    if (stbi_is_16_bit_from_memory(encoded.data(), length) != 0) {
        ExitMsg(__FILE__, __LINE__, "HDR 16 bit image not supported yet");
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 0 requests the file's own channel count, so channels also gives the bytes per
    // pixel of the buffer.
    const std::unique_ptr<stbi_uc, StbImageFree> decoded(
        stbi_load_from_memory(encoded.data(), length, &width, &height, &channels, 0));
    if (!decoded) {
        const char* reason = stbi_failure_reason();
        ExitMsg(__FILE__, __LINE__, "Failed to load image {} with {} bytes\nFailure reason: {}", name,
                encoded.size(), reason != nullptr && *reason != '\0' ? reason : "unknown");
    }

    DecodedImage image;
    image.format = ImageFormatForChannels(channels, name);
    image.width = width;
    image.height = height;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    const auto rows = static_cast<std::size_t>(height);
    image.pixels.resize(rowBytes * rows);
    for (std::size_t row = 0; row < rows; ++row) {
        // stb_image delivers the top row first, while GL takes the first row as the bottom. With
        // flip and 4 rows, row 0 is copied from source row 3.
        const std::size_t source = flip ? rows - 1 - row : row;
        std::memcpy(image.pixels.data() + row * rowBytes, decoded.get() + source * rowBytes, rowBytes);
    }
    LogVerbose("  Loaded {} ({}x{} {}bpp)", name, width, height, image.format.bpp);
    return image;
}

bool load_image_from_memory(Texture& texture, const std::string& name, const std::vector<uint8_t>& encoded,
                            bool flip) {
    DecodedImage image = DecodeImage(name, encoded, flip);
    // These fields and the pixels must change together, since Texture::create() uploads imageData
    // as they describe it.
    texture._bpp = image.format.bpp;
    texture._format = image.format.format;
    texture._internal_format = image.format.internal_format;
    texture._width = image.width;
    texture._height = image.height;
    texture.imageData = std::move(image.pixels);
    return true;
}

bool load_image_file(Texture& texture, const std::string& path, bool flip) {
    const std::vector<uint8_t> bytes = DataFile::load(path, "rb", false);
    return load_image_from_memory(texture, path, bytes, flip);
}

std::string ImageFileExtension(std::string_view path) {
    const std::size_t nameStart = path.find_last_of("/\\");
    // Dropping the directories first keeps their dots out of the search: "a.b/c" gives "", and
    // "a.b/c.tar.gz" gives ".gz".
    const std::string_view fileName = nameStart == std::string_view::npos ? path : path.substr(nameStart + 1);
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(fileName.substr(dot));
}

ImageFileKind ImageFileKindForExtension(std::string_view extension) {
    if (extension == ".jpg" || extension == ".jpeg" || extension == ".png" || extension == ".bmp") {
        return ImageFileKind::Flipped;
    }
    if (extension == ".hdr") {
        return ImageFileKind::Unflipped;
    }
    return ImageFileKind::Unsupported;
}
