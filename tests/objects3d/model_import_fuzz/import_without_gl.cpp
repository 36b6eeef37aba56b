/*
 * Builds a throwaway model with one of two importers and then walks its primitives, with both
 * importers' textures ending in PixelTexture, so the pixel buffers stay in ordinary memory and the
 * model is freed on return.
 */
#include "import_without_gl.h"

#include <memory>
#include <vector>

#include "objects3d/fbx/fbx_loader.h"
#include "objects3d/frustum.h"
#include "objects3d/gltf_loader/gltf_loader.h"
#include "objects3d/graph_walk.h"
#include "objects3d/material.h"
#include "objects3d/model_data.h"
#include "objects3d/primitive.h"
#include "util/texture/image_loader.h"
#include "util/texture/texture.h"

namespace {

// Takes the pixels by value: the FBX path moves its decoded buffer in, while the glTF path has
// only a const reference and pays for a copy.
std::shared_ptr<Texture> PixelTexture(const std::string& name, std::vector<uint8_t> pixels, int32_t bytesPerPixel,
                                      int32_t width, int32_t height) {
    auto texture = std::make_shared<Texture>();
    texture->name = name;
    texture->imageData = std::move(pixels);
    texture->_bpp = static_cast<uint32_t>(bytesPerPixel);
    texture->_width = width;
    texture->_height = height;
    return texture;
}

// Encoded images are decoded as the GL factory would, so that the decoder meets them too.
fbx::TextureFactory DecodingFactory() {
    return {[](const std::string& name, const std::vector<uint8_t>& bytes) {
                DecodedImage image = DecodeImage(name, bytes, true);
                // Only the pixel buffer is moved out, so the format and sizes can still be read in
                // the same call.
                return PixelTexture(name, std::move(image.pixels), static_cast<int32_t>(image.format.bpp), image.width,
                                    image.height);
            },
            [](Material&) {}};
}

}  // namespace

void ImportWithoutGL(const std::string& path, ModelFormat format) {
    ModelData model;
    model.AddMasterNode();
    if (format == ModelFormat::Fbx) {
        fbx::FBX_Loader(path, model, DecodingFactory());
    } else {
        // The channel count serves as bytes per pixel, which means one byte per channel: 4
        // channels give a _bpp of 4.
        GLTF_Loader(path, model, true, 0,
                    [](const std::string& name, const std::vector<uint8_t>& pixels, int32_t channels, int32_t width,
                       int32_t height) { return PixelTexture(name, pixels, channels, width, height); });
    }
    BoundingBox box;
    const std::vector<glm::mat4> identity(1, glm::mat4(1.0f));
    for (const std::shared_ptr<Primitive>& primitive : model.primitives) {
        // Reached only when the importer returned, since nothing here catches a refusal that
        // unwinds.
        GrowByPrimitive(box, *primitive, identity);
        (void)PrimitiveVertexSlots(*primitive);
        (void)PrimitiveMorphTexels(*primitive);
    }
}
