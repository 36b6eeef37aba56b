/*
 * Turns a glTF model's encoded images into four-channel pixels in two passes that share one
 * decoder and one budget. During the parse, the callback decodes images whose bytes the parser
 * hands over and skips those with a buffer view. gltf_decode_view_images then decodes the skipped
 * ones from the loaded buffers, so it must run after the parse. The callback reports a failed
 * decode as text, the second pass as a GltfRefusal.
 */
#include "objects3d/gltf_loader/gltf_images.h"

#include <climits>
#include <cstring>
#include <string_view>

#include <fmt/format.h>
#include <stb_image.h>

#include "objects3d/gltf_loader/gltf_refusal.h"

namespace {

// Frees what the decoder returns.
struct DecodedPixels {
    void* pixels = nullptr;
    // Freeing null does nothing, so a failed decode needs no case of its own.
    ~DecodedPixels() { stbi_image_free(pixels); }
};

}  // namespace

std::pair<const uint8_t*, size_t> gltf_json_chunk(const uint8_t* glb, size_t size) {
    // A binary glTF opens with a 12-byte header, then the first chunk's 4-byte length and 4-byte
    // type, so the JSON starts at byte 20. With a size of 100, a length of 80 is accepted and 81
    // gives the empty result.
    if (size < 20) return {nullptr, 0};
    uint32_t length = 0;
    std::memcpy(&length, glb + 12, sizeof(length));
    if (length > size - 20) return {nullptr, 0};
    return {glb + 20, length};
}

bool gltf_decode_image(tinygltf::Image& image, const uint8_t* bytes, size_t size, std::string& err,
                       GltfUnfoldBudget& budget) {
    // The decoder takes its length as an int, so a larger size would not survive the cast below.
    if (size == 0 || size > static_cast<size_t>(INT_MAX)) {
        err = fmt::format("image of {} bytes", size);
        return false;
    }
    const int length = static_cast<int>(size);
    int width = 0;
    int height = 0;
    int channels = 0;
    const bool wide = stbi_is_16_bit_from_memory(bytes, length) != 0;
    // The header's size is charged before the decoder makes room for it (a few bytes of a
    // compressed image can announce gigabytes).
    if (stbi_info_from_memory(bytes, length, &width, &height, &channels) != 0 && width > 0 && height > 0)
        budget.Charge(uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height) * 4 * (wide ? 2 : 1),
                      "GLTF image {} of {} x {} pixels", image.name, width, height);
    DecodedPixels decoded;
    decoded.pixels = wide ? static_cast<void*>(stbi_load_16_from_memory(bytes, length, &width, &height, &channels, 4))
                          : static_cast<void*>(stbi_load_from_memory(bytes, length, &width, &height, &channels, 4));
    if (decoded.pixels == nullptr || width < 1 || height < 1) {
        const char* reason = stbi_failure_reason();
        err = reason != nullptr ? reason : "the image decoder gave no pixels";
        return false;
    }
    const size_t bytesPerChannel = wide ? 2 : 1;
    // Four channels were requested, so the file's own count in `channels` plays no part: 10 x 10
    // pixels take 400 bytes, or 800 at 16 bits.
    const size_t total = static_cast<size_t>(width) * static_cast<size_t>(height) * 4 * bytesPerChannel;
    const auto* first = static_cast<const uint8_t*>(decoded.pixels);
    image.image.assign(first, first + total);
    image.width = width;
    image.height = height;
    image.component = 4;
    image.bits = wide ? 16 : 8;
    image.pixel_type = wide ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT : TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    return true;
}

bool gltf_decode_or_defer_image(tinygltf::Image* image, int index, std::string* err, std::string* /*warn*/,
                                int /*width*/, int /*height*/, const unsigned char* bytes, int size,
                                void* userData) {
    if (image->bufferView >= 0) return true;  // decoded once the view is checked
    auto& budget = *static_cast<GltfUnfoldBudget*>(userData);
    // A data URI's bytes are already part of the JSON text, so only external files add input here.
    if (image->uri.rfind("data:", 0) != 0 && size > 0) budget.AddInput(static_cast<uint64_t>(size));
    std::string reason;
    try {
        if (size > 0 && gltf_decode_image(*image, bytes, static_cast<size_t>(size), reason, budget)) return true;
    } catch (const GltfRefusal& refusal) {
        reason = refusal.what();  // the parser reports it with its own failure
    }
    if (err != nullptr) *err += fmt::format("image {} ({}) cannot be decoded: {}\n", index, image->uri.substr(0, 64), reason);
    return false;
}

void gltf_decode_view_images(tinygltf::Model& gltf, GltfUnfoldBudget& budget) {
    for (size_t i = 0; i < gltf.images.size(); ++i) {
        tinygltf::Image& image = gltf.images[i];
        if (image.bufferView < 0) continue;
        if (static_cast<size_t>(image.bufferView) >= gltf.bufferViews.size())
            RefuseGltf("GLTF image {} names buffer view {}, which does not exist", i, image.bufferView);
        const tinygltf::BufferView& view = gltf.bufferViews[static_cast<size_t>(image.bufferView)];
        if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= gltf.buffers.size())
            RefuseGltf("GLTF buffer view {} of image {} names no buffer", image.bufferView, i);
        const std::vector<unsigned char>& data = gltf.buffers[static_cast<size_t>(view.buffer)].data;
        // Subtracting after the first test cannot wrap, whereas offset plus length could. With 100
        // bytes of data, offset 90 and length 20 are refused because only 10 bytes remain.
        if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
            RefuseGltf("GLTF image {} lies in buffer view {} ({} bytes at offset {}), outside its buffer of {} bytes", i,
                       image.bufferView, view.byteLength, view.byteOffset, data.size());
        std::string reason;
        // An over-budget refusal thrown by the decoder leaves this loop unchanged; only a false
        // result is reworded with the image and its view.
        if (!gltf_decode_image(image, data.data() + view.byteOffset, view.byteLength, reason, budget))
            RefuseGltf("GLTF image {} in buffer view {} cannot be decoded: {}", i, image.bufferView, reason);
    }
}
