// FBX_Loader: imports one FBX file (binary or text) into a scene store.
//
//   fbx::FBX_Loader loader(path, store);   // the whole import happens here; fatal on a bad file
//
// Appends a file node named after the path, one node per FBX node below it (local matrices in the
// engine's Y-up frame, lengths in meters), one mesh per mesh model with one non-indexed triangle
// primitive per material partition, the materials with their textures (embedded in the file or
// beside it), lights, cameras (each on a "camFixup" child node) and one animation per animation
// stack. Nothing of the loader outlives the constructor.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Camera;
class Material;
class ModelData;
class SceneNode;
class Texture;

namespace fbxdoc {
class AnimationCurveNode;
struct DVec3;
class IElement;
class IElementProperty;
class IScene;
class Mesh;
class Object;
class Texture;
}  // namespace fbxdoc

namespace fbx {

// One reader object with the node children and the non-node resources connected to it. The
// loader's object map owns every wrapper; wrappers only point at each other, so a chain of any
// length is freed without one destructor calling the next.
struct ObjectWrapper {
    const fbxdoc::Object* object = nullptr;
    ObjectWrapper* parent = nullptr;  // not owned
    std::map<const fbxdoc::Object*, const ObjectWrapper*> child_nodes;  // not owned
    std::map<const fbxdoc::Object*, const ObjectWrapper*> resources;    // not owned
};

// How the import turns image bytes into textures. The default decodes them into GL textures and
// packs a material's occlusion, roughness and metallic maps, so it needs a GL context; tests of the
// slot rules keep the bytes instead.
struct TextureFactory {
    std::function<std::shared_ptr<Texture>(const std::string& name, const std::vector<uint8_t>& bytes)> make;
    std::function<void(Material& material)> finalize;
};
TextureFactory GLTextureFactory();

// An image found for a texture: its name (the file name as the document gives it, or the path it
// was read from) and its encoded bytes (empty when the texture has none).
struct EmbeddedTexture {
    std::string name;
    std::vector<uint8_t> bytes;
};

class FBX_Loader {
public:
    FBX_Loader(std::string path, ModelData& model, TextureFactory textures = GLTextureFactory());

    // A property's value as text: numbers in decimal (doubles with six decimals), strings cut at
    // their first zero byte and to 127 bytes, raw data as "BINARY", arrays joined by ", ", other
    // kinds "UNKNOWN". Fatal when an array's values cannot be read.
    static std::string fbxdocElementPropertyToString(const fbxdoc::IElementProperty& property);

private:
    enum class TextureSlot;

    void Import(ModelData& model);
    void GetAndMapObjects(const fbxdoc::IScene& scene);
    void PrintObjectTree(const ObjectWrapper& wrapper, uint32_t depth) const;
    void ImportNode(const ObjectWrapper& wrapper, uint32_t depth, uint32_t parent, ModelData& model);
    void ImportNodeAttribute(const ObjectWrapper& wrapper, uint32_t depth, ModelData& model, uint32_t node);
    void ImportLight(const fbxdoc::IElement& attribute, uint32_t depth, const std::string& name, ModelData& model,
                     uint32_t node);
    void ImportCamera(const fbxdoc::IElement& attribute, const std::string& name, ModelData& model, uint32_t node);
    void ImportMesh(const ObjectWrapper& wrapper, uint32_t depth, ModelData& model, SceneNode& node);
    std::vector<int32_t> ImportMaterials(const fbxdoc::Mesh& mesh, uint32_t depth,
                                         const std::filesystem::path& folder, ModelData& model);
    void CatchDanglingTexture(const std::filesystem::path& folder, std::shared_ptr<Texture>& slot,
                              const fbxdoc::Texture* texture, const std::string& name);
    void BackstopBindTexture(const EmbeddedTexture& texture, std::shared_ptr<Texture>& slot, const std::string& name);
    void ImportAnimations(const fbxdoc::IScene& scene, ModelData& model);
    // The node's local matrix in the engine's frame and units, from the file's own values (the axis
    // matrix enters the root object's node only).
    glm::mat4 EngineLocal(const fbxdoc::Object& object, const fbxdoc::DVec3& translation,
                          const fbxdoc::DVec3& rotation, const fbxdoc::DVec3& scaling) const;

    std::map<const fbxdoc::Object*, std::shared_ptr<ObjectWrapper>> _objects;
    std::shared_ptr<ObjectWrapper> _root;
    std::string _path;
    float _metersPerUnit = 1.0f;
    glm::mat4 _axis{1.0f};
    std::unordered_map<const fbxdoc::Object*, uint32_t> _nodeIndices;
    std::unordered_map<uint64_t, int32_t> _materialIndices;
    TextureFactory _textures;
};

// The image of a texture: the embedded media when the document carries it (a 32-bit length, then
// the bytes; a length that disagrees is fatal), else the file its "RelativeFilename" names, looked
// for in `folder` (see ResolveTexturePath). No texture gives an empty name and no bytes.
EmbeddedTexture ExtractEmbeddedTexture(const fbxdoc::Texture* texture, const std::filesystem::path& folder);

// The path a texture file name from a document is read from: the name (backslashes as slashes)
// taken from `folder`, normalised. A name that the data tree refuses (an absolute name, a drive
// letter, or one that climbs above the tree with "..", data_tree.h) is looked for beside the model
// instead, by its last component.
std::filesystem::path ResolveTexturePath(const std::filesystem::path& folder, const std::string& name);

// The texture connected to `object` under the first of `names` that has one, in the order of the
// document's connections; null when none.
const fbxdoc::Texture* FindConnectedTexture(const fbxdoc::Object& object, const std::vector<const char*>& names);

// The sorted distinct key times, in seconds, of a curve node's three curves (none for no node).
std::vector<double> CurveNodeKeyTimes(const fbxdoc::AnimationCurveNode* curveNode);

// Scale, rotation and translation of an affine matrix. Unlike a general decomposition it keeps a
// zero scale on an axis as zero with a finite rotation (a key that shrinks a node away); false
// only for a matrix with non-finite values.
bool DecomposeKey(const glm::mat4& matrix, glm::vec3& scale, glm::quat& rotation, glm::vec3& translation);

// Places a camera from its model's world matrix: eye at the model's origin, looking along the
// model's local +X, up along its local +Y.
void PlaceCamera(const glm::mat4& global, Camera& camera);

// The importer entry that Objects3D::LoadFBX runs.
void ImportFBX(const std::string& path, ModelData& model);

}  // namespace fbx
