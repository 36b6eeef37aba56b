/*
 * Turns one FBX document into the nodes, meshes, primitives, lights and cameras of a ModelData.
 * The constructor runs the whole import: it loads the document, takes its unit and axis rules,
 * bounds the vertex data, links the reader's objects into a tree, walks that tree from the root
 * and ends with the animations. The steps share members, so their order is fixed: `_metersPerUnit`
 * and `_axis` must be set before a transform is built, and `_root` and `_objects` before the walk,
 * which fills `_nodeIndices`. The wrappers point into the reader's document without owning it, so
 * they may be followed only while Import holds the scene.
 */
#include "objects3d/fbx/fbx_loader.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <vector>

#include "fbxdoc/element.h"
#include "fbxdoc/geometry.h"
#include "fbxdoc/load_scene.h"
#include "fbxdoc/scene.h"
#include "fbxdoc/triangulation.h"
#include "objects3d/fbx/fbx_helpers.h"
#include "objects3d/fbx/fbx_polygon_cutter.h"
#include "objects3d/mesh.h"
#include "objects3d/model_data.h"
#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "objects3d/scene_node.h"
#include "util/data/data.h"
#include "util/log/exit_msg.h"
#include "util/log/log.h"

namespace fbx {

namespace {

// Releases the reader's document however the import ends.
struct SceneDeleter {
    // A unique_ptr skips its deleter when it holds null, so a failed load does not reach
    // `destroy()`.
    void operator()(fbxdoc::IScene* scene) const noexcept { scene->destroy(); }
};

// Writes the attributes of polygon-vertex corners into one primitive. The lists are sized ahead and
// cut to the corners written at the end, so that a corner costs a few stores, not an append per
// attribute.
class VertexEmitter {
public:
    // `out` is held by reference and must outlive the emitter. The 3x3 matrix made from
    // `geometric` drops its translation, so normals and tangents are turned but not moved.
    VertexEmitter(const fbxdoc::GeometryData& data, const glm::mat4& geometric, float metersPerUnit, Primitive& out)
        : _positions(data.getPositions()), _normals(data.getNormals()), _tangents(data.getTangents()),
          _uvs(data.getUVs(0)), _colors(data.getColors()), _geometric(geometric), _normalMatrix(geometric),
          _metersPerUnit(metersPerUnit), _out(out) {}

    // These four tests decide which lists Resize makes room for, which ones Emit writes through
    // raw pointers and which strides ImportMesh sets. The three uses must agree, or Emit would
    // write into an empty list.
    bool HasNormals() const noexcept { return _normals.values != nullptr && _normals.count > 0; }
    bool HasTangents() const noexcept { return _tangents.values != nullptr && _tangents.count > 0; }
    bool HasUVs() const noexcept { return _uvs.values != nullptr && _uvs.count > 0; }
    bool HasColors() const noexcept { return _colors.values != nullptr && _colors.count > 0; }

    // Room for `corners` corners (more is made when needed).
    void Begin(size_t corners) { Resize(corners); }
    // Cuts the lists to the corners written.
    void End() { Resize(_written); }

    // Gives the point as the file has it, before the geometric matrix and the unit scale. The
    // polygon cutter works on these raw points; Emit applies both steps when it writes.
    glm::vec3 Position(int32_t corner) const {
        const fbxdoc::FVec3& p = _positions.values[Checked(_positions, corner)];
        return {p.x, p.y, p.z};
    }

    void Emit(int32_t corner) {
        // Room is made before any store, because the stores below do not grow a list. Doubling
        // keeps resizes rare, and the minimum of 16 gets a start from zero going: 0, 16, 32, 64.
        if (_written == _room) Resize(std::max<size_t>(_room * 2, 16));
        const size_t at = _written++;
        const glm::vec4 p = _geometric * glm::vec4(Position(corner), 1.0f);
        // The unit scale comes after the geometric matrix, whose translation is in file units too.
        // In a centimeter file a vertex at x = 100 moved by 50 lands at 150 * 0.01 = 1.5 m.
        Store(_out.positions, at, glm::vec3(p) * _metersPerUnit);
        if (HasNormals()) Store(_out.normals, at, Direction(_normals, corner));
        if (HasTangents()) Store(_out.tangents, at, Direction(_tangents, corner));
        if (HasUVs()) {
            const fbxdoc::FVec2& uv = _uvs.values[Index(_uvs.indices, corner)];
            float* out = _out.texcoords.data() + at * 2;
            out[0] = uv.x;
            out[1] = uv.y;
        }
        if (HasColors()) {
            const fbxdoc::FVec4& c = _colors.values[Index(_colors.indices, corner)];
            float* out = _out.colors.data() + at * 4;
            out[0] = c.x;
            out[1] = c.y;
            out[2] = c.z;
            out[3] = c.w;
        }
    }

private:
    // The reader drops a layer whose indices do not fit its values; vectors are checked here again
    // because their views carry their value count.
    static int32_t Checked(const fbxdoc::VertexAttribute& attribute, int32_t corner) {
        // The value index can differ from the corner number, so the range test has to follow the
        // lookup.
        const int32_t index = Index(attribute.indices, corner);
        if (index < 0 || index >= attribute.values_count) {
            ExitMsg(__FILE__, __LINE__, "Vertex index {} outside the {} values of its mesh", index, attribute.values_count);
        }
        return index;
    }
    // A layer without an index list holds one value per corner in corner order, so the corner
    // number is itself the index.
    static int32_t Index(const int32_t* indices, int32_t corner) noexcept {
        return indices != nullptr ? indices[corner] : corner;
    }
    // The list must already reach past `at`: corner 4 fills floats 12 to 14.
    static void Store(std::vector<float>& list, size_t at, const glm::vec3& v) {
        float* out = list.data() + at * 3;
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
    }
    // Serves growth and the final cut alike. Every present attribute is resized together, so the
    // lists stay parallel and corner n means the same vertex in each; values already written below
    // the new size are kept.
    void Resize(size_t corners) {
        _room = corners;
        _out.positions.resize(corners * 3);
        if (HasNormals()) _out.normals.resize(corners * 3);
        if (HasTangents()) _out.tangents.resize(corners * 3);
        if (HasUVs()) _out.texcoords.resize(corners * 2);
        if (HasColors()) _out.colors.resize(corners * 4);
    }

    // A zero-length direction stays zero instead of turning into not-a-number.
    glm::vec3 Direction(const fbxdoc::VertexAttribute& attribute, int32_t corner) const {
        const fbxdoc::FVec3& v = attribute.values[Checked(attribute, corner)];
        const glm::vec3 turned = _normalMatrix * glm::vec3(v.x, v.y, v.z);
        const float length = glm::length(turned);
        // Normalising is needed because the geometric matrix may scale. An infinite or
        // not-a-number length also gives the zero vector.
        return length > 0.0f && std::isfinite(length) ? turned / length : glm::vec3(0.0f);
    }

    fbxdoc::VertexAttribute _positions;
    fbxdoc::VertexAttribute _normals;
    fbxdoc::VertexAttribute _tangents;
    fbxdoc::UVAttribute _uvs;
    fbxdoc::ColorAttribute _colors;
    glm::mat4 _geometric;
    glm::mat3 _normalMatrix;
    float _metersPerUnit;
    Primitive& _out;
    // Both count corners, not floats. `_written` stays at or below `_room`, and End makes them
    // equal.
    size_t _written = 0;
    size_t _room = 0;
};

// The vertex data the meshes unfold to (every triangle corner written out with its attributes)
// may be 64 x the file's bytes + 64 MiB: index arrays inflated from a few compressed bytes could
// otherwise ask for gigabytes of corners.
void CheckMeshesUnfold(const fbxdoc::IScene& scene, uint64_t fileBytes, const std::string& path) {
    // A file of 1 MiB may unfold to 64 + 64 = 128 MiB; the fixed part leaves small files enough
    // for ordinary meshes.
    const uint64_t allowed = 64 * fileBytes + (uint64_t{64} << 20);
    uint64_t bytes = 0;
    for (int32_t m = 0; m < scene.getMeshCount(); ++m) {
        const fbxdoc::Mesh& mesh = *scene.getMesh(m);
        const fbxdoc::GeometryData& data = mesh.getGeometryData();
        const auto present = [](const auto& attribute) { return attribute.values != nullptr && attribute.count > 0; };
        // Counts the same layers the emitter writes. Positions, normals and texture coordinates
        // make 3 + 3 + 2 = 8 floats, so 32 bytes a corner and 96 a triangle. A layer added to the
        // emitter has to be added here as well.
        const uint64_t floatsPerCorner = 3 + (present(data.getNormals()) ? 3 : 0) + (present(data.getTangents()) ? 3 : 0) +
                                         (present(data.getUVs(0)) ? 2 : 0) + (present(data.getColors()) ? 4 : 0);
        for (int32_t a = 0; a < data.getPartitionCount(); ++a) {
            // A negative count is taken as zero, and the widening to 64 bits comes before the
            // multiplication, so a huge count cannot wrap round to a small one.
            bytes += uint64_t{static_cast<uint32_t>(std::max(data.getPartition(a).triangles_count, 0))} * 3 *
                     floatsPerCorner * sizeof(float);
            // Tested after each partition, so the sum stops at the first excess and names the mesh
            // that caused it.
            if (bytes > allowed)
                ExitMsg(__FILE__, __LINE__,
                        "FBX mesh {} of {} would unfold to more than {} bytes of vertices (64 x the file's {} bytes + 64 MiB)",
                        mesh.name, path, allowed, fileBytes);
        }
    }
}

}  // namespace

// The import is complete when construction ends. `path` has been moved from by then, so the body
// reads `_path`.
FBX_Loader::FBX_Loader(std::string path, ModelData& model, TextureFactory textures)
    : _path(std::move(path)), _textures(std::move(textures)) {
    const FatalContext context("importing " + _path);
    try {
        Import(model);
    } catch (const std::exception& error) {
        // Standard exceptions thrown anywhere below, such as the one for a missing root, become
        // one fatal message with the path in it.
        ExitMsg(__FILE__, __LINE__, "FBX_Loader constructor failed ({}):\n{}", _path, error.what());
    }
}

void FBX_Loader::Import(ModelData& model) {
    // Owns the document for the length of this method; the object pointers kept in `_root`,
    // `_objects` and `_nodeIndices` dangle once it returns.
    std::unique_ptr<fbxdoc::IScene, SceneDeleter> scene;
    std::string error;
    uint64_t fileBytes = 0;
    {
        // The document keeps a copy of its own, so the file's bytes go before the meshes are built.
        const std::vector<uint8_t> bytes = DataFile::load(_path, "rb", false);
        // The size is noted here because the bytes are gone after this block, while the unfolding
        // limit still needs it.
        fileBytes = bytes.size();
        scene.reset(fbxdoc::loadScene(bytes.data(), bytes.size(), &error));
    }
    // The reader's own reason says what is wrong in the file.
    if (!scene) ExitMsg(__FILE__, __LINE__, "fbx::ReadFbxMetersPerUnit: scene is null\n{}: {}", _path, error);
    // The units and axes come before the walk, since EngineLocal and the vertex emitter read them
    // for every node and mesh.
    _metersPerUnit = ReadFbxMetersPerUnit(scene.get());
    const fbxdoc::GlobalSettings* settings = scene->getGlobalSettings();
    _axis = AxisMatrix(settings->UpAxis, settings->UpAxisSign, settings->CoordAxis);
    LogVerbose("  [fbx] fbx loader: {}", _path);
    // Runs before any primitive exists, so an oversized file is stopped before its vertex lists
    // are allocated.
    CheckMeshesUnfold(*scene, fileBytes, _path);
    GetAndMapObjects(*scene);
    PrintObjectTree(*_root, 0);
    // A node named after the path becomes the parent of the reader's root, so all that one file
    // brings hangs under a single node.
    const uint32_t fileNode = model.AddNode(_path)->index;
    ImportNode(*_root, 0, fileNode, model);
    // Comes last, when the walk has given each object it reached its node index.
    ImportAnimations(*scene, model);
}

// Works in two passes, wrapping all objects first and linking them afterwards, because an object
// may stand in the list before its parent.
void FBX_Loader::GetAndMapObjects(const fbxdoc::IScene& scene) {
    // A damaged document can load without its root object: nothing to import from then.
    if (scene.getRoot() == nullptr) throw std::runtime_error("The document has no root object");
    _root = std::make_shared<ObjectWrapper>();
    _root->object = scene.getRoot();
    // The root is entered before the list is read. Should the list hold it again, `emplace` keeps
    // the existing entry, so `_root` and the map share one wrapper.
    _objects[_root->object] = _root;
    fbxdoc::Object* const* all = scene.getAllObjects();
    for (int32_t i = 0; i < scene.getAllObjectCount(); ++i) {
        auto wrapper = std::make_shared<ObjectWrapper>();
        wrapper->object = all[i];
        _objects.emplace(all[i], std::move(wrapper));
    }
    for (const auto& [object, wrapper] : _objects) {
        // An object without a parent is left unlinked, so the walk from the root does not come to
        // it.
        if (object == nullptr || object->parent == nullptr) continue;
        const auto parent = _objects.find(object->parent);
        if (parent == _objects.end())
            ExitMsg(__FILE__, __LINE__, "{} '{}' (id {}) has a parent that is not among the document's objects",
                    ObjectTypeName(static_cast<int32_t>(object->getType())), object->name, object->id);
        // Parent and child links are plain pointers; the shared pointers in `_objects` keep the
        // wrappers alive.
        wrapper->parent = parent->second.get();
        // Nodes become children that the walk visits in turn. Anything else is a resource, which
        // is left to the import of the node that owns it.
        auto& siblings = object->is_node ? parent->second->child_nodes : parent->second->resources;
        siblings[object] = wrapper.get();
    }
}

void FBX_Loader::PrintObjectTree(const ObjectWrapper& top, uint32_t topDepth) const {
    // Depth first with a stack of its own (files nest models thousands deep); children in map order.
    std::vector<std::pair<const ObjectWrapper*, uint32_t>> pending{{&top, topDepth}};
    while (!pending.empty()) {
        // Copied out, not referenced, because the `pop_back` below destroys the entry.
        const auto [wrapper, depth] = pending.back();
        pending.pop_back();
        const fbxdoc::Object& object = *wrapper->object;
        const size_t indent = size_t{depth} * 2;
        // An empty text padded to `indent` columns makes the indentation: depth 3 gives six
        // spaces.
        LogVerbose("{:{}}[{}] {} ({}) ({})", "", indent, depth, object.name,
                   ObjectTypeName(static_cast<int32_t>(object.getType())), object.id);
        for (const auto& [resource, resourceWrapper] : wrapper->resources) {
            LogVerbose("{:{}} '{}' ({}) ({})", "", indent, resource->name,
                       ObjectTypeName(static_cast<int32_t>(resource->getType())), resource->id);
        }
        // Pushed in reverse because the stack hands back the last entry first: children A, B, C go
        // in as C, B, A and are visited as A, B, C.
        for (auto child = wrapper->child_nodes.rbegin(); child != wrapper->child_nodes.rend(); ++child) {
            pending.emplace_back(child->second, depth + 1);
        }
    }
}

glm::mat4 FBX_Loader::EngineLocal(const fbxdoc::Object& object, const fbxdoc::DVec3& translation,
                                  const fbxdoc::DVec3& rotation, const fbxdoc::DVec3& scaling) const {
    // A node's transform is given in its parent's frame, so the file's axes are turned once, at
    // the reader's root object: every node below inherits the turn through its parent.
    const glm::mat4 axis = &object == _root->object ? _axis : glm::mat4(1.0f);
    // With the axis matrix on the left, the turn acts on the finished local transform, its
    // translation included.
    glm::mat4 local = axis * ToFloatMatrix(object.evalLocal(translation, rotation, scaling));
    // Vertices are brought to meters by the emitter, so scaling the whole matrix would shrink
    // meshes twice. A translation of 250 in a centimeter file becomes 2.5.
    ScaleTranslationOnly(local, _metersPerUnit);
    return local;
}

void FBX_Loader::ImportNode(const ObjectWrapper& top, uint32_t topDepth, uint32_t topParent, ModelData& model) {
    // Depth first, parents before children and children in map order, with a stack of its own:
    // files nest models thousands deep.
    struct Pending {
        const ObjectWrapper* wrapper;
        uint32_t depth;
        // An index into the model's nodes, not a reader object.
        uint32_t parent;
    };
    std::vector<Pending> pending{{&top, topDepth, topParent}};
    while (!pending.empty()) {
        const auto [wrapper, depth, parent] = pending.back();
        pending.pop_back();
        const fbxdoc::Object& object = *wrapper->object;
        // The node is referred to by index from here on, since the import of a camera below adds a
        // further node to the model.
        const uint32_t index = model.AddNode(EngineName(object))->index;
        model.LinkChild(parent, index);
        _nodeIndices[&object] = index;
        // Link and matrix must both be in place before the switch: a camera's starting pose
        // multiplies the matrices from its node up through its parents.
        model.nodes[index]->SetMatrix(
            0, EngineLocal(object, object.getLocalTranslation(), object.getLocalRotation(), object.getLocalScaling()));
        switch (object.getType()) {
            case fbxdoc::Object::Type::MESH: ImportMesh(*wrapper, depth + 1, model, *model.nodes[index]); break;
            case fbxdoc::Object::Type::NULL_NODE: ImportNodeAttribute(*wrapper, depth + 1, model, index); break;
            default:
                if (!wrapper->resources.empty()) {
                    LogVerbose("Object has no node attribute, but other resources:");
                    for (const auto& [resource, unused] : wrapper->resources) {
                        LogVerbose("  {} ({})", ObjectTypeName(static_cast<int32_t>(resource->getType())), resource->name);
                    }
                }
                break;
        }
        // Children are queued whatever the object's type, so nodes below a mesh or a light are
        // imported too. The reverse order keeps them in map order when popped.
        for (auto child = wrapper->child_nodes.rbegin(); child != wrapper->child_nodes.rend(); ++child) {
            pending.push_back({child->second, depth + 1, index});
        }
    }
}

// Picks the import by the third text of the object's element. Lights and cameras take their
// settings from the one attached attribute; a plain null needs nothing beyond the node it already
// has.
void FBX_Loader::ImportNodeAttribute(const ObjectWrapper& wrapper, uint32_t depth, ModelData& model, uint32_t node) {
    const fbxdoc::Object& object = *wrapper.object;
    std::string texts[3];
    const fbxdoc::IElementProperty* property = object.element->getFirstProperty();
    // An element with fewer than three properties leaves the remaining texts empty; an empty class
    // matches none of the known ones and ends in the fatal branch.
    for (std::string& text : texts) {
        if (property == nullptr) break;
        text = fbxdocElementPropertyToString(*property);
        property = property->getNext();
    }
    // The model's name as its node has it, in text files and binary ones alike.
    const std::string name = EngineName(object);
    const std::string& kind = texts[2];
    LogVerbose("Null Node {}: {} ({})", object.id, name, kind);
    for (; property != nullptr; property = property->getNext()) {
        LogVerbose("Unexpected Node Attribute property: {}: {}", static_cast<char>(property->getType()),
                   fbxdocElementPropertyToString(*property));
    }
    if (kind == "Light" || kind == "Camera") {
        // Exactly one is required because the first resource is taken as the attribute without a
        // look at the others.
        if (wrapper.resources.size() != 1) {
            ExitMsg(__FILE__, __LINE__, "Unexpected number of {} resources: {}\n{} model '{}' must have exactly one "
                    "node attribute and no other object connected to it", kind, wrapper.resources.size(), kind, name);
        }
        const fbxdoc::Object& attribute = *wrapper.resources.begin()->first;
        if (kind == "Light") {
            ImportLight(*attribute.element, depth + 1, name, model, node);
        } else {
            ImportCamera(*attribute.element, name, model, node);
            // The starting pose agrees with the one the renderer takes from the node each frame: the
            // model's world matrix in the engine's frame and units (the file's own global transform
            // would leave the camera in centimeters and Z up in a file written so).
            glm::mat4 world(1.0f);
            // The index is signed because a negative parent marks the top. Each parent is
            // multiplied on from the left, so a node N under P under F gives F * P * N.
            for (int32_t n = static_cast<int32_t>(node); n >= 0; n = model.nodes[static_cast<size_t>(n)]->parent) {
                world = model.nodes[static_cast<size_t>(n)]->local_matrices[0] * world;
            }
            // The last camera is the one ImportCamera has just added. The matrix passed is that of
            // `node`, not of its "camFixup" child, because PlaceCamera makes the quarter turn
            // itself.
            PlaceCamera(world, *model.cameras.back());
        }
    } else if (kind != "Null") {
        ExitMsg(__FILE__, __LINE__,
                "Got no idea what node attribute type '{}' is\nthis engine reads null models of class Light, Camera "
                "and Null only; model '{}' is a {}: remove it or export it as an empty", kind, name, kind);
    }
}

// Adds one engine mesh with one primitive per partition of the reader's mesh. Each polygon is cut
// into triangles, and their corners are written out unshared, three per triangle.
void FBX_Loader::ImportMesh(const ObjectWrapper& wrapper, uint32_t depth, ModelData& model, SceneNode& node) {
    const auto* mesh = dynamic_cast<const fbxdoc::Mesh*>(wrapper.object);
    if (mesh == nullptr) ExitMsg(__FILE__, __LINE__, "Object is not a mesh");
    // Read before AddMesh, so the size is the index the new mesh will get.
    node.meshes.push_back(static_cast<uint32_t>(model.meshes.size()));
    Mesh& engineMesh = *model.AddMesh();
    engineMesh.name = EngineName(*mesh);
    // Applied to the vertices and not to the node's matrix, so child nodes do not inherit it.
    const glm::mat4 geometric = ToFloatMatrix(mesh->getGeometricMatrix());
    LogVerbose("Parsing mesh {} with {} resources", mesh->name, wrapper.resources.size());
    const std::vector<int32_t> materials =
        ImportMaterials(*mesh, depth, std::filesystem::path(_path).parent_path(), model);
    const fbxdoc::GeometryData& data = mesh->getGeometryData();
    if (!data.hasVertices()) ExitMsg(__FILE__, __LINE__, "Mesh has no geometry");
    PolygonCutter cutter;
    std::vector<glm::vec3> positions;
    std::vector<int32_t> corners;
    for (int32_t a = 0; a < data.getPartitionCount(); ++a) {
        const std::shared_ptr<Primitive>& primitive = model.AddPrimitive();
        engineMesh.AddPrimitive(static_cast<uint32_t>(model.primitives.size() - 1), primitive);
        // Partition `a` takes the material in slot `a`; partitions beyond the list get the model's
        // default material.
        if (static_cast<size_t>(a) < materials.size()) {
            primitive->material_index = static_cast<uint32_t>(materials[static_cast<size_t>(a)]);
            primitive->material = model.materials[static_cast<size_t>(materials[static_cast<size_t>(a)])];
        } else {
            const auto [materialIndex, material] = model.GetDefaultMaterial();
            primitive->material_index = static_cast<uint32_t>(materialIndex);
            primitive->material = material;
        }
        const fbxdoc::Partition partition = data.getPartition(a);
        VertexEmitter emitter(data, geometric, _metersPerUnit, *primitive);
        // Strides are in floats per corner. Those of absent layers are left as they were.
        primitive->position_stride = 3;
        if (emitter.HasNormals()) primitive->normal_stride = 3;
        if (emitter.HasTangents()) primitive->tangent_stride = 3;
        if (emitter.HasUVs()) primitive->texcoord_stride = 2;
        if (emitter.HasColors()) primitive->color_stride = 4;
        primitive->attributes_dirty = true;
        // The reader's triangle count is only a starting size: Emit grows the lists if the cuts
        // give more corners, and End drops what is unused.
        emitter.Begin(static_cast<size_t>(std::max(partition.triangles_count, 0)) * 3);
        // Sized for the largest polygon of the partition plus one spare triangle, because
        // `triangulate` gets a bare pointer. Where quads are the largest, that is 2 * 3 + 3 = 9
        // entries.
        std::vector<int32_t> scratch(static_cast<size_t>(std::max(partition.max_polygon_triangles, 0)) * 3 + 3, 0);
        for (int32_t p = 0; p < partition.polygon_count; ++p) {
            const fbxdoc::Polygon& polygon = partition.polygons[p];
            corners.clear();
            // A polygon of fewer than three corners goes to the fallback without its positions read.
            positions.clear();
            // Corners of a polygon are consecutive: four vertices from `first_vertex` 12 are
            // corners 12 to 15.
            for (int32_t i = 0; i < polygon.vertex_count && polygon.vertex_count >= 3; ++i) {
                positions.push_back(emitter.Position(polygon.first_vertex + i));
            }
            // When the cutter declines a polygon, the reader's own triangulation steps in. Either
            // way `corners` must hold corner numbers of the whole mesh, as Emit looks them up
            // directly.
            if (!cutter.Cut(positions.data(), polygon.vertex_count, polygon.first_vertex, corners)) {
                const int32_t count = fbxdoc::triangulate(data, polygon, scratch.data());
                // The clamp keeps the copied range inside `scratch`, and a negative count gives no
                // corners. `assign` also replaces anything the cutter left in the list.
                corners.assign(scratch.begin(), scratch.begin() + std::clamp<int32_t>(count, 0, static_cast<int32_t>(scratch.size())));
            }
            for (const int32_t corner : corners) emitter.Emit(corner);
        }
        // Without the cut, reserved but unwritten corners would remain as vertices at zero. With
        // room for 12 corners and 9 written, the positions shrink from 36 floats to 27.
        emitter.End();
    }
    LogVerbose("Got mesh {} with {} material slots -> {} primitives", mesh->name, mesh->getMaterialCount(),
               data.getPartitionCount());
}

void ImportFBX(const std::string& path, ModelData& model) {
    // Constructing the loader is the import; the object is not needed afterwards, as the results
    // are in `model`.
    const FBX_Loader loader(path, model);
}

}  // namespace fbx
