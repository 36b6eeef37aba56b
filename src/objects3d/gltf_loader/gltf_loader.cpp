#include "objects3d/gltf_loader/gltf_loader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/transform.hpp>

#include "objects3d/gltf_loader/gltf_accessors.h"
#include "objects3d/gltf_loader/gltf_images.h"
#include "objects3d/gltf_loader/gltf_json_precheck.h"
#include "objects3d/gltf_loader/gltf_node_names.h"
#include "objects3d/gltf_loader/gltf_refusal.h"
#include "objects3d/lane_math.h"
#include "objects3d/model_data.h"
#include "objects3d/primitive.h"
#include "util/camera/camera.h"
#include "util/data/data.h"
#include "util/data/data_name.h"
#include "util/data/data_tree.h"
#include "util/light/light.h"
#include "util/log/exit_msg.h"
#include "util/texture/texture.h"

namespace {

// What the parser needs to tell which name a model gave: the folder it joins external names to
// ("<base>/<name>"), and that folder's place in the data tree.
struct ExternalFiles {
    std::string base;
    std::filesystem::path folder;
    std::string model;    // for messages
    std::string missing;  // the model's name for the first file it names that is not there
};

// The model's own name for a file the parser asks for: the part after the model's folder. The
// parser looks for a file it cannot find beside the model once more in the working folder; that
// look is no name of the model's, and nothing answers it.
std::optional<std::string_view> gltf_model_name(const ExternalFiles& files, const std::string& path) {
    std::string_view name = path;
    if (!files.base.empty()) {
        if (path.size() <= files.base.size() || path.compare(0, files.base.size(), files.base) != 0 ||
            (path[files.base.size()] != '/' && path[files.base.size()] != '\\'))
            return std::nullopt;
        name.remove_prefix(files.base.size() + 1);
    }
    return name;
}

// Ends the import when the model's own name for a file the parser asks for is refused by the data
// tree: the parser would otherwise drop a refused image with no more than a warning.
void gltf_check_external_file(const ExternalFiles& files, std::string_view name) {
    const DataTreeFile file = data_tree_file(files.folder, name);
    if (!file.refusal.empty()) {
        ExitMsg(__FILE__, __LINE__, "GLTF file {} names '{}', which {}", files.model, name, file.refusal);
    }
}

bool gltf_file_exists(const std::string& path, void* userData) {
    auto& files = *static_cast<ExternalFiles*>(userData);
    const std::optional<std::string_view> name = gltf_model_name(files, path);
    if (!name) return false;
    gltf_check_external_file(files, *name);
    const bool exists = FileExists(path);
    if (!exists && files.missing.empty()) files.missing = *name;
    return exists;
}

// External buffers and images come from the data layer, and only from inside the data tree
// (data_tree.h): a sibling folder is fine, an absolute name or one that climbs out is refused.
bool gltf_read_whole_file(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                          void* userData) {
    const auto& files = *static_cast<const ExternalFiles*>(userData);
    const std::optional<std::string_view> name = gltf_model_name(files, path);
    if (!name) ExitMsg(__FILE__, __LINE__, "GLTF file {}: '{}' is not under the model's folder", files.model, path);
    gltf_check_external_file(files, *name);
    try {
        *out = DataFile::load(path, "rb", false);
        return true;
    } catch (const std::exception& error) {
        if (err != nullptr) *err += error.what();
        return false;
    }
}

// The parser's error and warning texts quote whole data URIs; a message keeps their start.
std::string Clipped(const std::string& text) {
    constexpr size_t kShown = 1000;
    if (text.size() <= kShown) return text;
    return fmt::format("{}... ({} more bytes)", text.substr(0, kShown), text.size() - kShown);
}

// The parser's error text, after the reason in the engine's words when a buffer's file is missing
// or its data URI is none the parser decodes (a data URI of another kind it looks for as a file).
std::string gltf_load_error(const ExternalFiles& files, const std::string& err) {
    std::string buffer;
    if (!files.missing.empty() && err.find("File not found") != std::string::npos) {
        buffer = files.missing;
    } else {
        constexpr std::string_view kDecode = "Failed to decode 'uri' : ";
        const size_t at = err.find(kDecode);
        const size_t end = at == std::string::npos ? at : err.find(" in Buffer", at);
        if (end != std::string::npos) buffer = err.substr(at + kDecode.size(), end - at - kDecode.size());
    }
    if (buffer.empty()) return Clipped(err);
    constexpr size_t kNameShown = 80;  // a data URI is the buffer itself
    if (buffer.size() > kNameShown) buffer = buffer.substr(0, kNameShown) + "...";
    return fmt::format("buffer file {} not found beside {}\n{}", buffer, files.model, Clipped(err));
}

template <typename List>
size_t CheckedIndex(int64_t index, int64_t offset, const List& list, const char* what) {
    if (index < 0 || static_cast<size_t>(index + offset) >= list.size())
        RefuseGltf("GLTF {} index {} names nothing", what, index);
    return static_cast<size_t>(index + offset);
}

// One engine texture from the pixels the parser decoded (four channels). 16-bit images are rounded
// to the nearest 8-bit value, which the engine's textures hold.
std::shared_ptr<Texture> gltf_load_texture(const tinygltf::Model& gltf, const std::string& fallbackName,
                                           const tinygltf::Parameter& reference, const GltfTextureMaker& maker,
                                           GltfUnfoldBudget& budget) {
    const int32_t textureIndex = reference.TextureIndex();
    if (textureIndex < 0) RefuseGltf("GLTF texture reference {} has no texture index", fallbackName);
    const tinygltf::Texture& texture = gltf.textures[CheckedIndex(textureIndex, 0, gltf.textures, "texture")];
    const tinygltf::Image& image = gltf.images[CheckedIndex(texture.source, 0, gltf.images, "image")];
    // An image the parser could not find has no pixels and no component type: it is refused as missing.
    if (image.image.empty())
        RefuseGltf("Unexpected zero data size for image\nthis engine reads a texture's image from the glTF file or "
                   "from a file beside it in its data tree; copy image {} ('{}') there or embed it",
                   texture.source, image.uri.substr(0, std::min<size_t>(image.uri.size(), 80)));
    if (image.pixel_type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        image.pixel_type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)
        RefuseGltf("Unexpected GLTF Texture component type {}", image.pixel_type);
    const int64_t channels = image.component;
    const int64_t bytesPerChannel = image.bits == 16 ? 2 : 1;
    if (image.width <= 0 || image.height <= 0 || (channels != 3 && channels != 4) ||
        (image.bits != 8 && image.bits != 16) ||
        static_cast<int64_t>(image.image.size()) != image.width * image.height * channels * bytesPerChannel)
        RefuseGltf("GLTF image {} is not a decoded 8 or 16-bit RGB(A) image", texture.source);
    const std::string& name = image.name.empty() ? fallbackName : image.name;
    // Every texture copies its image's pixels, however often materials name the image.
    budget.Charge(image.image.size() / static_cast<size_t>(bytesPerChannel), "GLTF texture {}", name);
    const auto make = [&](const std::vector<uint8_t>& pixels) {
        return maker(name, pixels, static_cast<int32_t>(channels), image.width, image.height);
    };
    if (bytesPerChannel == 1) return make(image.image);
    std::vector<uint8_t> pixels;
    pixels.reserve(image.image.size() / 2);
    for (size_t i = 0; i + 1 < image.image.size(); i += 2) {
        uint16_t value = 0;  // the decoder's samples, in this machine's byte order
        std::memcpy(&value, &image.image[i], sizeof(value));
        pixels.push_back(static_cast<uint8_t>((uint32_t{value} * 255 + 32767) / 65535));
    }
    return make(pixels);
}

// The node's own translation, rotation and scale, which animations keep for what they do not move.
// A node given as a matrix is never animated (the format forbids it) and keeps the identity pose.
NodePose NodePoseOf(const tinygltf::Node& node) {
    NodePose pose;
    if (node.translation.size() == 3) {
        pose.translation = glm::vec3(node.translation[0], node.translation[1], node.translation[2]);
    }
    if (node.rotation.size() == 4) {
        pose.rotation = glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                  static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
    }
    if (node.scale.size() == 3) pose.scale = glm::vec3(node.scale[0], node.scale[1], node.scale[2]);
    return pose;
}

// The node's matrix, times the translation, rotation and scale it gives (its pose). The products
// are GLM's, bit for bit (lane_math.h), without its per-column calls.
glm::mat4 NodeMatrix(const tinygltf::Node& node, const NodePose& pose) {
    glm::mat4 matrix(1.0f);
    if (!node.matrix.empty()) {
        if (node.matrix.size() != 16) RefuseGltf("GLTF: node matrix of {} numbers", node.matrix.size());
        for (size_t i = 0; i < 16; ++i) glm::value_ptr(matrix)[i] = static_cast<float>(node.matrix[i]);
    }
    if (!node.translation.empty()) {
        if (node.translation.size() != 3)
            RefuseGltf("GLTF node {} has a translation of {} numbers", node.name, node.translation.size());
        matrix = LaneMatrix(matrix).Times(glm::translate(pose.translation));
    }
    if (!node.rotation.empty()) {
        if (node.rotation.size() != 4)
            RefuseGltf("GLTF node {} has a rotation of {} numbers", node.name, node.rotation.size());
        matrix = LaneMatrix(matrix).Times(glm::mat4_cast(pose.rotation));
    }
    if (!node.scale.empty()) {
        if (node.scale.size() != 3) RefuseGltf("GLTF node {} has a scale of {} numbers", node.name, node.scale.size());
        matrix = LaneMatrix(matrix).Times(glm::scale(pose.scale));
    }
    return matrix;
}

// The node's own morph weights, else its mesh's defaults, else a zero for every target of the
// mesh's primitive with the most, so a morphing mesh always has weights to draw with.
std::vector<float> NodeMorphWeights(const tinygltf::Model& gltf, const tinygltf::Node& node) {
    const bool hasMesh = node.mesh >= 0 && static_cast<size_t>(node.mesh) < gltf.meshes.size();
    const tinygltf::Mesh* mesh = hasMesh ? &gltf.meshes[static_cast<size_t>(node.mesh)] : nullptr;
    const std::vector<double>& given = !node.weights.empty() || mesh == nullptr ? node.weights : mesh->weights;
    std::vector<float> weights(given.begin(), given.end());
    if (weights.empty() && mesh != nullptr) {
        size_t targets = 0;
        for (const tinygltf::Primitive& primitive : mesh->primitives) {
            targets = std::max(targets, primitive.targets.size());
        }
        weights.assign(targets, 0.0f);
    }
    return weights;
}

int32_t NodeLight(const tinygltf::Node& node) {
    const auto it = node.extensions.find("KHR_lights_punctual");
    if (it == node.extensions.end() || !it->second.Has("light")) return -1;
    const tinygltf::Value& light = it->second.Get("light");
    if (!light.IsNumber()) RefuseGltf("GLTF node light is not a number");
    return light.GetNumberAsInt();
}

// A step's refusal, or any other error it meets, ends the import naming the step and the file.
template <typename Step>
void RunStep(const char* name, const std::string& path, Step step) {
    try {
        step();
    } catch (const std::exception& error) {
        ExitMsg(__FILE__, __LINE__, "{}() failed ({}): {}", name, path, error.what());
    }
}

}  // namespace

GltfTextureMaker GLTextureMaker() {
    return [](const std::string& name, const std::vector<uint8_t>& pixels, int32_t channels, int32_t width,
              int32_t height) {
        return std::make_shared<Texture>(name, pixels, channels, width, height, true, true, GL_LINEAR_MIPMAP_LINEAR,
                                         GL_LINEAR);
    };
}

void GLTF_Loader::parse_file(tinygltf::Model& gltf, uint8_t check) {
    const std::string extension = std::filesystem::path(_path).extension().string();
    std::vector<uint8_t> bytes = DataFile::load(_path, "rb", false);
    const bool binary = extension == ".glb";
    if (!binary && extension != ".gltf") throw std::runtime_error("Unexpected GLTF file extension " + extension);
    tinygltf::TinyGLTF parser;
    std::string err;
    std::string warn;
    const std::filesystem::path modelDir = std::filesystem::path(data_name(_path)).parent_path();
    // The parser joins a text file's names to the folder part of its path as given, and a
    // binary file's to the folder handed to it.
    const size_t separator = _path.find_last_of("/\\");
    ExternalFiles files{binary ? modelDir.string()
                        : separator == std::string::npos ? std::string() : _path.substr(0, separator),
                        modelDir, _path, {}};
    // Every external file goes through the data layer, for binary files as well.
    parser.SetFsCallbacks({gltf_file_exists, tinygltf::ExpandFilePath, gltf_read_whole_file, nullptr, &files});
    _unfold = GltfUnfoldBudget(bytes.size());
    parser.SetImageLoader(gltf_decode_or_defer_image, &_unfold);
    const auto [json, jsonSize] =
        binary ? gltf_json_chunk(bytes.data(), bytes.size()) : std::pair{bytes.data(), bytes.size()};
    // The parser recurses through the JSON's nesting: JSON nested too deeply fails as the parser
    // would fail it, with the depth as its error.
    const GltfJsonReading reading = json != nullptr ? gltf_check_json(json, jsonSize, _unfold) : GltfJsonReading{};
    if (reading.TooDeep())
        ExitMsg(__FILE__, __LINE__, "Failed to load {}: {}\nErr: {}\nWarn: ", binary ? "GLB" : "GLTF", _path,
                gltf_nesting_error(reading.depth));
    // The parser empties these lists without giving back their room: what the pre-read counted is
    // made once instead of grown by doubling (the budget's estimate charged twice that).
    gltf.accessors.reserve(reading.accessors);
    gltf.bufferViews.reserve(reading.bufferViews);
    gltf.meshes.reserve(reading.meshes);
    gltf.nodes.reserve(reading.nodes);
    if (binary) {
        if (!parser.LoadBinaryFromMemory(&gltf, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()),
                                         files.base, tinygltf::REQUIRE_VERSION))
            ExitMsg(__FILE__, __LINE__, "Failed to load GLB: {}\nErr: {}\nWarn: {}", _path,
                    gltf_load_error(files, err), Clipped(warn));
    } else {
        // The bytes read above, parsed as the parser's own file load would (which would read the
        // file a second time); external files resolve from the file's folder.
        if (bytes.empty()) err = "Empty file.";
        if (bytes.empty() ||
            !parser.LoadASCIIFromString(&gltf, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                        static_cast<unsigned int>(bytes.size()), files.base, check))
            ExitMsg(__FILE__, __LINE__, "Failed to load GLTF: {}\nErr: {}\nWarn: {}", _path,
                    gltf_load_error(files, err), Clipped(warn));
    }
    std::vector<uint8_t>().swap(bytes);  // the parsed model holds what the conversion needs
    // External buffers count as read; data URIs are part of the file already.
    for (const tinygltf::Buffer& buffer : gltf.buffers)
        if (!buffer.uri.empty() && buffer.uri.rfind("data:", 0) != 0) _unfold.AddInput(buffer.data.size());
    gltf_decode_view_images(gltf, _unfold);
    if (gltf.scenes.size() > 1)
        ExitMsg(__FILE__, __LINE__, "[gltf] Don't know how to deal with {} scenes in a file! ({})", gltf.scenes.size(),
                _path);
}

GLTF_Loader::GLTF_Loader(std::string path, ModelData& model, bool addFileNode, uint8_t check,
                         GltfTextureMaker textures)
    : _path(std::move(path)), _textures(std::move(textures)) {
    // Refusals of the scene store (links, names) name the file as well.
    const FatalContext context("importing " + _path);
    try {
        tinygltf::Model gltf;
        parse_file(gltf, check);

        _firstMesh = static_cast<int32_t>(model.meshes.size());
        _firstMaterial = static_cast<int32_t>(model.materials.size());
        _firstCamera = static_cast<int32_t>(model.cameras.size());
        _firstLight = static_cast<int32_t>(model.lights.size());
        RunStep("get_cameras", _path, [&] { get_cameras(gltf, model); });
        RunStep("get_lights", _path, [&] { get_lights(gltf, model); });
        RunStep("get_materials", _path, [&] { get_materials(gltf, model); });
        RunStep("get_objects", _path, [&] { get_objects(gltf, model); });
        RunStep("get_nodes", _path, [&] { get_nodes(gltf, model, addFileNode); });
        RunStep("get_animations", _path, [&] { get_animations(gltf, model); });
    } catch (const std::exception& error) {
        ExitMsg(__FILE__, __LINE__, "GLTF_Loader constructor failed ({}):\n{}", _path, error.what());
    }
}

void GLTF_Loader::get_cameras(const tinygltf::Model& gltf, ModelData& model) const {
    for (const tinygltf::Camera& source : gltf.cameras) {
        Camera& camera = *model.AddCamera();
        if (source.type != "perspective") continue;  // other projections keep the defaults
        camera.fovY = static_cast<float>(source.perspective.yfov * 57.29577951308232);
        camera.zNear = static_cast<float>(source.perspective.znear);
        camera.zFar = static_cast<float>(source.perspective.zfar);
    }
}

void GLTF_Loader::get_lights(const tinygltf::Model& gltf, ModelData& model) const {
    for (const tinygltf::Light& source : gltf.lights) {
        Light& light = *model.AddLight();
        light.SetName(source.name);
        // A light without a colour is white; a colour of another count is refused.
        if (source.color.empty()) {
            light.color = glm::vec3(1.0f);
        } else if (source.color.size() == 3) {
            light.color = glm::vec3(source.color[0], source.color[1], source.color[2]);
        } else {
            RefuseGltf("GLTF light {} has a colour of {} numbers", source.name, source.color.size());
        }
        light.range = static_cast<float>(source.range);
        light.intensity = static_cast<float>(source.intensity);
        if (light.intensity > 5.0f) light.intensity = static_cast<float>(std::log10(source.intensity) / 6.0);
        if (source.type == "directional") {
            light.type = 0;
        } else if (source.type == "spot") {
            light.type = 2;
            // The light keeps the cone as angles from its axis; the shader takes their cosines.
            light.innerCone = static_cast<float>(source.spot.innerConeAngle);
            light.outerCone = static_cast<float>(source.spot.outerConeAngle);
        } else if (source.type == "point") {
            light.type = 1;
        } else {
            light.enabled = false;
        }
    }
}

void GLTF_Loader::get_materials(const tinygltf::Model& gltf, ModelData& model) const {
    int32_t unnamed = 0;
    for (const tinygltf::Material& source : gltf.materials) {
        auto material = std::make_shared<Material>(MaterialPreset::DefaultWhite);
        material->name = source.name.empty() ? fmt::format("{}_material{}", _path, unnamed++) : source.name;
        for (const auto& [key, value] : source.values) {
            if (key == "baseColorFactor") {
                if (value.number_array.size() < 4)
                    RefuseGltf("GLTF material {} has a baseColorFactor of {} numbers", material->name,
                               value.number_array.size());
                material->base_color = glm::vec4(value.number_array[0], value.number_array[1], value.number_array[2],
                                                 value.number_array[3]);
            } else if (key == "baseColorTexture") {
                material->base_color_texture =
                    gltf_load_texture(gltf, _path + "_baseColorTexture", value, _textures, _unfold);
            } else if (key == "metallicFactor") {
                material->metallic = static_cast<float>(value.Factor());
            } else if (key == "metallicRoughnessTexture") {
                material->metallic_roughness_texture =
                    gltf_load_texture(gltf, _path + "metallicRoughnessTexture", value, _textures, _unfold);
            } else if (key == "roughnessFactor") {
                material->roughness = static_cast<float>(value.Factor());
            } else {
                throw std::runtime_error("[gltf] [materials]    Unhandled material value: " + key);
            }
        }
        for (const auto& [key, value] : source.additionalValues) {
            if (key == "alphaCutoff") {
                material->alpha_cutoff = static_cast<float>(value.Factor());
            } else if (key == "alphaMode") {
                if (value.string_value == "MASK") material->alpha_mode = AlphaMode::Mask;
                else if (value.string_value == "BLEND") material->alpha_mode = AlphaMode::Blend;
                else if (value.string_value == "OPAQUE") material->alpha_mode = AlphaMode::Opaque;
                else throw std::runtime_error(fmt::format("  [gltf] [materials]    Unhandled alphaMode: {}", value.string_value));
            } else if (key == "doubleSided") {
                material->double_sided = value.bool_value;
            } else if (key == "emissiveFactor") {
                if (value.number_array.size() < 3)
                    RefuseGltf("GLTF material {} has an emissiveFactor of {} numbers", material->name,
                               value.number_array.size());
                material->emissive = glm::vec3(value.number_array[0], value.number_array[1], value.number_array[2]);
            } else if (key == "emissiveTexture") {
                material->emissive_texture =
                    gltf_load_texture(gltf, _path + "emissiveTexture", value, _textures, _unfold);
            } else if (key == "normalTexture") {
                material->normal_texture =
                    gltf_load_texture(gltf, _path + "normalTexture", value, _textures, _unfold);
                material->normal_scale = static_cast<float>(value.TextureScale());
            } else if (key == "occlusionTexture") {
                material->occlusion_texture =
                    gltf_load_texture(gltf, _path + "occlusionTexture", value, _textures, _unfold);
            } else {
                throw std::runtime_error("[gltf] [materials]    Unhandled additional material value: " + key);
            }
        }
        model.materials.push_back(std::move(material));
    }
}

namespace {

// The vertex attributes the renderer draws, each checked to give one element per vertex (the draw
// reads each list as far as the positions reach). Returns the vertex count.
size_t ReadAttributes(const tinygltf::Model& gltf, const tinygltf::Mesh& sourceMesh, const tinygltf::Primitive& source,
                      Primitive& primitive, GltfUnfoldBudget& budget, const std::string& path) {
    for (const auto& [name, accessor] : source.attributes) {
        uint32_t components = 0;
        if (name == "COLOR_0") {
            gltf_accessor_to_floats(gltf, accessor, primitive.colors, components, budget);
            primitive.color_stride = components;
        } else if (name == "NORMAL") {
            gltf_accessor_to_floats(gltf, accessor, primitive.normals, components, budget);
            primitive.normal_stride = components;
        } else if (name == "POSITION") {
            gltf_accessor_to_floats(gltf, accessor, primitive.positions, components, budget);
            primitive.position_stride = components;
        } else if (name == "TANGENT") {
            std::vector<float>& tangents = primitive.tangents;
            gltf_accessor_to_floats(gltf, accessor, tangents, components, budget);
            if (components != 3 && components != 4)
                RefuseGltf("GLTF mesh {} has tangents of {} components", sourceMesh.name, components);
            if (components == 4) {  // drop the handedness sign, in place
                size_t kept = 0;
                for (size_t i = 0; i < tangents.size(); ++i)
                    if (i % 4 != 3) tangents[kept++] = tangents[i];
                tangents.resize(kept);
            }
            primitive.tangent_stride = 3;
        } else if (name == "TEXCOORD_0") {
            gltf_accessor_to_floats(gltf, accessor, primitive.texcoords, components, budget);
            primitive.texcoord_stride = components;
        } else {
            continue;  // further sets, skins and custom attributes are not drawn
        }
        primitive.attributes_dirty = true;
    }
    const size_t vertices = primitive.position_stride == 0 ? 0 : primitive.positions.size() / primitive.position_stride;
    const std::pair<const char*, std::pair<const std::vector<float>*, uint32_t>> lists[] = {
        {"COLOR_0", {&primitive.colors, primitive.color_stride}},
        {"NORMAL", {&primitive.normals, primitive.normal_stride}},
        {"TANGENT", {&primitive.tangents, primitive.tangent_stride}},
        {"TEXCOORD_0", {&primitive.texcoords, primitive.texcoord_stride}},
    };
    for (const auto& [name, list] : lists) {
        const auto& [values, stride] = list;
        if (stride != 0 && values->size() != vertices * stride)
            RefuseGltf("GLTF mesh {} attribute {} has {} elements for {} vertices ({})", sourceMesh.name, name,
                       values->size() / stride, vertices, path);
    }
    return vertices;
}

// The draw mode and the indices, every index naming one of the vertices (the draw would read past
// the vertex buffers).
void ReadIndices(const tinygltf::Model& gltf, const tinygltf::Mesh& sourceMesh, const tinygltf::Primitive& source,
                 size_t vertices, Primitive& primitive, GltfUnfoldBudget& budget) {
    const int32_t mode = source.mode;
    if (mode != 0 && mode != 1 && mode != 2 && mode != 4 && mode != 5 && mode != 6)
        RefuseGltf("Unexpected primitive mode: {}", mode);
    primitive.draw_mode = static_cast<uint32_t>(mode);

    uint32_t components = 0;
    gltf_accessor_to_ints(gltf, source.indices, primitive.indices, components, budget);
    if (components != 1) RefuseGltf("GLTF indices have unexpected stride {}", components);
    const uint32_t highest = gltf_highest_index(primitive.indices);
    if (!primitive.indices.empty() && highest >= vertices)
        RefuseGltf("GLTF index {} beyond the {} vertices of mesh {}", highest, vertices, sourceMesh.name);
    primitive.index_stride = 1;
    primitive.indices_dirty = true;
}

// The morph targets, each giving three floats per vertex for what it moves. The renderer draws at
// most four targets (their offsets fill a vertex's texels).
void ReadMorphTargets(const tinygltf::Model& gltf, const tinygltf::Mesh& sourceMesh, const tinygltf::Primitive& source,
                      size_t vertices, Primitive& primitive, GltfUnfoldBudget& budget, const std::string& path) {
    if (source.targets.size() > kMaxMorphTargets)
        RefuseGltf("GLTF mesh {} has {} morph targets, at most {} are supported ({})", sourceMesh.name,
                   source.targets.size(), kMaxMorphTargets, path);
    for (const auto& target : source.targets) {
        MorphTarget& morph = primitive.morph_targets.emplace_back();
        for (const auto& [name, accessor] : target) {
            std::vector<float>* destination = name == "POSITION"  ? &morph.positions
                                              : name == "NORMAL"  ? &morph.normals
                                              : name == "TANGENT" ? &morph.tangents
                                                                  : nullptr;
            if (destination == nullptr) RefuseGltf("Uaaah, not supporting morph vec type {} yet!", name);
            uint32_t targetComponents = 0;
            gltf_accessor_to_floats(gltf, accessor, *destination, targetComponents, budget);
            if (targetComponents != 3 || destination->size() != vertices * 3)
                RefuseGltf("GLTF morph target {} does not match its {} vertices", name, vertices);
        }
    }
}

}  // namespace

void GLTF_Loader::get_objects(const tinygltf::Model& gltf, ModelData& model) const {
    for (const tinygltf::Mesh& sourceMesh : gltf.meshes) {
        auto& mesh = model.AddMesh();
        mesh->name = sourceMesh.name;
        for (const tinygltf::Primitive& source : sourceMesh.primitives) {
            const std::shared_ptr<Primitive> primitive = model.AddPrimitive();
            const auto primitiveIndex = static_cast<uint32_t>(model.primitives.size() - 1);
            mesh->AddPrimitive(primitiveIndex, primitive);
            if (source.indices < 0)
                RefuseGltf("GLTF Primitive indices is less than 0, don't know what to do\n"
                           "this engine reads indexed triangle primitives only; re-export mesh {} with indices",
                           sourceMesh.name);
            if (source.material < 0) {
                auto [index, material] = model.GetDefaultMaterial();
                primitive->material_index = static_cast<uint32_t>(index);
                primitive->material = material;
            } else {
                const size_t index = CheckedIndex(source.material, _firstMaterial, model.materials, "material");
                primitive->material_index = static_cast<uint32_t>(index);
                primitive->material = model.materials[index];
            }
            const size_t vertices = ReadAttributes(gltf, sourceMesh, source, *primitive, _unfold, _path);
            ReadIndices(gltf, sourceMesh, source, vertices, *primitive, _unfold);
            ReadMorphTargets(gltf, sourceMesh, source, vertices, *primitive, _unfold, _path);
        }
    }
}

void GLTF_Loader::get_nodes(const tinygltf::Model& gltf, ModelData& model, bool addFileNode) {
    if (model.nodes.empty()) model.AddMasterNode();
    const std::string stem = name_stem(_path);  // both separators split, as Windows names use "\\"
    model.nodes.reserve(model.nodes.size() + gltf.nodes.size() + 1);
    GltfNodeNames names(model, gltf.nodes.size() + 1);
    uint32_t root = 0;
    if (addFileNode) {
        const auto& fileNode = names.AddNode(stem);
        root = fileNode->index;
        model.LinkChild(0, root);
    }
    _firstNode = static_cast<int32_t>(model.nodes.size());
    const auto nodeCount = static_cast<int64_t>(gltf.nodes.size());
    for (const tinygltf::Node& source : gltf.nodes) {
        // "<stem>-<name>", made in one allocation.
        const std::string own = source.name.empty() ? std::to_string(model.nodes.size()) : std::string();
        const std::string& suffix = source.name.empty() ? own : source.name;
        std::string name;
        name.reserve(stem.size() + 1 + suffix.size());
        name.append(stem).append(1, '-').append(suffix);
        const std::shared_ptr<SceneNode> node = names.AddNode(std::move(name));
        for (const int32_t child : source.children) {
            if (child < 0 || child >= nodeCount) RefuseGltf("GLTF child node index {} names nothing", child);
        }
        if (source.mesh >= 0)
            node->meshes.push_back(static_cast<uint32_t>(CheckedIndex(source.mesh, _firstMesh, model.meshes, "mesh")));
        if (node->local_matrices.size() != 1)
            RefuseGltf("GLTF: We have {} matrices", node->local_matrices.size());
        node->pose = NodePoseOf(source);
        const glm::mat4 matrix = NodeMatrix(source, node->pose);
        node->local_matrices[0] = matrix;
        node->morph_weights = NodeMorphWeights(gltf, source);
        if (source.camera >= 0) {
            node->camera = static_cast<int32_t>(CheckedIndex(source.camera, _firstCamera, model.cameras, "camera"));
            model.cameras[static_cast<size_t>(node->camera)]->SetFromMatrix(matrix);
        }
        const int32_t light = NodeLight(source);
        if (light >= 0) {
            node->light = static_cast<int32_t>(CheckedIndex(light, _firstLight, model.lights, "light"));
            Light& target = *model.lights[static_cast<size_t>(node->light)];
            target.position = glm::vec4(glm::vec3(matrix * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)), 1.0f);
            target.UpdateMatrices();
            target.direction = glm::normalize(glm::vec3(matrix * glm::vec4(0.0f, 0.0f, -1.0f, 0.0f)));
        }
    }
    // Links refuse a node with two parents and cycles, so a malformed hierarchy cannot loop the walks.
    for (size_t i = 0; i < gltf.nodes.size(); ++i)
        for (const int32_t child : gltf.nodes[i].children)
            model.LinkChild(static_cast<uint32_t>(_firstNode + static_cast<int32_t>(i)),
                            static_cast<uint32_t>(_firstNode + child));
    for (size_t i = static_cast<size_t>(_firstNode); i < model.nodes.size(); ++i)
        if (model.nodes[i]->parent < 0) model.LinkChild(root, static_cast<uint32_t>(i));
}

namespace {

AnimationPath gltf_check_target_path(const std::string& path) {
    if (path == "translation") return AnimationPath::Translation;
    if (path == "rotation") return AnimationPath::Rotation;
    if (path == "scale") return AnimationPath::Scale;
    if (path == "weights") return AnimationPath::Weights;
    RefuseGltf("    Totally unexpected target path: {}", path);
}

// The sampler's interpolation is kept in the channel, which evaluates steps and cubic splines
// itself; a cubic-spline output keeps its in-tangent, value and out-tangent per key.
AnimationInterpolation gltf_interpolation(const std::string& interpolation) {
    if (interpolation.empty() || interpolation == "LINEAR") return AnimationInterpolation::Linear;
    if (interpolation == "STEP") return AnimationInterpolation::Step;
    if (interpolation == "CUBICSPLINE") return AnimationInterpolation::CubicSpline;
    RefuseGltf("GLTF animation sampler interpolation {} is unknown", interpolation);
}

}  // namespace

void GLTF_Loader::get_animations(const tinygltf::Model& gltf, ModelData& model) const {
    for (const tinygltf::Animation& source : gltf.animations) {
        Animation& animation = *model.AddAnimation();
        animation.name = source.name;
        for (const tinygltf::AnimationChannel& sourceChannel : source.channels) {
            AnimationChannel& channel = *animation.AddChannel();
            if (sourceChannel.sampler < 0 || static_cast<size_t>(sourceChannel.sampler) >= source.samplers.size())
                RefuseGltf("GLTF animation {} channel names sampler {}, but the animation has {} samplers", source.name,
                           sourceChannel.sampler, source.samplers.size());
            const tinygltf::AnimationSampler& sampler = source.samplers[static_cast<size_t>(sourceChannel.sampler)];
            uint32_t components = 0;
            gltf_accessor_to_floats(gltf, sampler.input, channel.times, components, _unfold);
            if (components != 1)
                RefuseGltf("GLTF animation {} has key times of {} components (accessor {})", source.name, components,
                           sampler.input);
            gltf_accessor_to_floats(gltf, sampler.output, channel.values, components, _unfold);
            channel.path = gltf_check_target_path(sourceChannel.target_path);
            if (sourceChannel.target_node < 0 || static_cast<size_t>(sourceChannel.target_node) >= gltf.nodes.size())
                RefuseGltf("GLTF animation target node {} names nothing", sourceChannel.target_node);
            channel.node = _firstNode + sourceChannel.target_node;
            // Weights keep one scalar per morph target per key; the channel counts them from the values.
            channel.stride = components;
            channel.interpolation = gltf_interpolation(sampler.interpolation);
        }
        animation.DisableIfStatic();
        model.CheckAnimation(animation);
    }
}

void ImportGLTF(const std::string& path, ModelData& model, bool addFileNode, bool check) {
    const GLTF_Loader loader(path, model, addFileNode, check ? 1 : 0);
}
