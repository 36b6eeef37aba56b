/*
 * Turns elements into typed objects, connects them and completes them. The stages depend on each
 * other: makeObject has to have run for each element before linkObjects, and the links have to be
 * in place before preparePostprocess and postprocessObject. An element's kind is chosen by its
 * name and then, for some names, by its class string; a link is chosen by the types of its two
 * ends. Unknown kinds and pairs are passed over without error, while a parser's refusal or a
 * second owner for a link that allows one gives false. The scene's id map and lists are the state
 * the stages share.
 */
#include "fbxdoc/object_kinds.h"

#include "fbxdoc/animation.h"
#include "fbxdoc/geometry.h"
#include "fbxdoc/materials.h"
#include "fbxdoc/node_attributes.h"
#include "fbxdoc/skins.h"

namespace fbxdoc {

namespace {

using Type = Object::Type;

// Records a made object; a parser that refused its element gives null.
template <typename T>
bool made(T* object, Object*& out) {
    out = object;
    return object != nullptr;
}

bool makeDeformer(Scene& scene, Element& element, PageAllocator& allocator, Object*& out) {
    // An element without a second property is skipped rather than refused: `out` stays null and
    // the load goes on.
    if (!element.getProperty(1)) {
        return true;
    }
    const DataSpan kind = thirdPropertyValue(element);
    if (kind == "Cluster") {
        // Clusters go through a parser that may refuse the element; the other deformers are simply
        // allocated.
        return made(parseCluster(scene, element, allocator), out);
    }
    if (kind == "Skin") {
        out = allocator.allocate<SkinImpl>(scene, element);
    } else if (kind == "BlendShape") {
        out = allocator.allocate<BlendShapeImpl>(scene, element);
    } else if (kind == "BlendShapeChannel") {
        out = allocator.allocate<BlendShapeChannelImpl>(scene, element);
    }
    return true;
}

bool makeModel(Scene& scene, Element& element, PageAllocator& allocator, ParseJobs& jobs, Object*& out) {
    if (!element.getProperty(1)) {
        return true;
    }
    const DataSpan kind = thirdPropertyValue(element);
    if (kind == "Mesh") {
        MeshImpl* mesh = parseMesh(scene, element, allocator, jobs);
        // A refused mesh is kept out of the list, so scene.meshes holds no null.
        if (mesh) {
            scene.meshes.push(mesh);
        }
        return made(mesh, out);
    }
    // A model of class "Root" becomes a limb node. The scene's one Root object is allocated by
    // parseObjects instead.
    if (kind == "LimbNode" || kind == "Root") {
        out = allocator.allocate<LimbNodeImpl>(scene, element);
    } else {
        // Any other class, such as "Camera" or "Light", still gives a node, so that objects
        // connected under it have something to hang from.
        out = allocator.allocate<NullImpl>(scene, element);
    }
    return true;
}

bool makeGeometry(Scene& scene, Element& element, PageAllocator& allocator, ParseJobs& jobs, Object*& out) {
    const DataSpan kind = lastPropertyValue(element);
    if (kind == "Mesh") {
        GeometryImpl* geometry = allocator.allocate<GeometryImpl>(scene, element);
        // Set before parsing, so `out` is not null even on failure; the caller must go by the
        // returned bool. The geometry joins scene.geometries only once parsing has succeeded.
        out = geometry;
        if (!parseGeometry(*geometry, element, jobs)) {
            return false;
        }
        scene.geometries.push(geometry);
    } else if (kind == "Shape") {
        out = allocator.allocate<ShapeImpl>(scene, element);
    }
    return true;
}

// A curve node hangs under the node whose property it animates.
void linkCurveNodeToBone(const Connection& connection, Object& target, Object& child) {
    if (child.getType() == Type::ANIMATION_CURVE_NODE && target.is_node) {
        auto& node = static_cast<AnimationCurveNodeImpl&>(child);
        node.bone = &target;
        node.bone_link_property = connection.to_property;
    }
}

// Gives the index of the component a curve drives: "d|Y" gives 1. Any other name gives -1, and the
// caller then drops the curve.
int curveSlotOf(const DataSpan& property_name) noexcept {
    static constexpr const char* names[3] = {"d|X", "d|Y", "d|Z"};
    for (int i = 0; i < 3; ++i) {
        if (property_name == names[i]) {
            return i;
        }
    }
    return -1;
}

// The kinds a cluster may take as its bone; the root object is not among them.
bool isBindable(Type type) noexcept {
    return type == Type::LIMB_NODE || type == Type::MESH || type == Type::NULL_NODE;
}

// One connection between two objects; false for a link the document must not have.
bool linkPair(const Connection& connection, Object& target, Object& child) {
    const Type child_type = child.getType();
    switch (target.getType()) {
    case Type::GEOMETRY: {
        auto& geometry = static_cast<GeometryImpl&>(target);
        if (child_type == Type::SKIN) {
            geometry.skin = static_cast<Skin*>(&child);
        } else if (child_type == Type::BLEND_SHAPE) {
            geometry.blend_shape = static_cast<BlendShape*>(&child);
        }
        return true;
    }
    case Type::MATERIAL: {
        auto& material = static_cast<MaterialImpl&>(target);
        const int32_t slot = textureSlotOf(connection.to_property);
        // The first texture connected to a slot stays; later ones for the same slot are ignored
        // without error. The slot test must come before the array access, as unknown property
        // names give a negative slot.
        if (child_type == Type::TEXTURE && slot >= 0 && !material.textures[slot]) {
            material.textures[slot] = static_cast<const Texture*>(&child);
        }
        return true;
    }
    case Type::MESH: {
        auto& mesh = static_cast<MeshImpl&>(target);
        if (child_type == Type::SKIN) {
            mesh.skin = static_cast<Skin*>(&child);
        } else if (child_type == Type::BLEND_SHAPE) {
            mesh.blend_shape = static_cast<BlendShape*>(&child);
        } else if (child_type == Type::GEOMETRY) {
            // A mesh takes one geometry, and a second connection is refused even if it names the
            // same one.
            if (mesh.geometry) {
                return false;
            }
            mesh.geometry = static_cast<GeometryImpl*>(&child);
        } else if (child_type == Type::MATERIAL) {
            // Materials keep the order of their connections, and one connected twice is listed
            // twice.
            mesh.materials.push(static_cast<Material*>(&child));
        }
        return true;
    }
    case Type::CLUSTER: {
        auto& cluster = static_cast<ClusterImpl&>(target);
        if (isBindable(child_type)) {
            // Repeating the same bone is harmless; only a different one is refused.
            if (cluster.link && cluster.link != &child) {
                return false;
            }
            cluster.link = &child;
        }
        return true;
    }
    case Type::SKIN:
        if (child_type == Type::CLUSTER) {
            auto& cluster = static_cast<ClusterImpl&>(child);
            // Any second connection is refused, even from the same skin, so a cluster appears once
            // in one skin's list and its back pointer agrees with that list.
            if (cluster.skin) {
                return false;
            }
            static_cast<SkinImpl&>(target).clusters.push(&cluster);
            cluster.skin = static_cast<Skin*>(&target);
        }
        return true;
    case Type::BLEND_SHAPE:
        if (child_type == Type::BLEND_SHAPE_CHANNEL) {
            auto& channel = static_cast<BlendShapeChannelImpl&>(child);
            // The same single-owner rule as for clusters.
            if (channel.blend_shape) {
                return false;
            }
            static_cast<BlendShapeImpl&>(target).channels.push(&channel);
            channel.blend_shape = static_cast<BlendShape*>(&target);
        }
        return true;
    case Type::BLEND_SHAPE_CHANNEL:
        if (child_type == Type::SHAPE) {
            static_cast<BlendShapeChannelImpl&>(target).shapes.push(static_cast<ShapeImpl*>(&child));
        }
        return true;
    case Type::ANIMATION_LAYER:
        if (child_type == Type::ANIMATION_CURVE_NODE) {
            static_cast<AnimationLayerImpl&>(target).curve_nodes.push(static_cast<AnimationCurveNodeImpl*>(&child));
        }
        return true;
    case Type::ANIMATION_CURVE_NODE:
        if (child_type == Type::ANIMATION_CURVE) {
            const int slot = curveSlotOf(connection.to_property);
            if (slot >= 0) {
                auto& node = static_cast<AnimationCurveNodeImpl&>(target);
                // Keeps the address of the connection itself, so scene.connections must not grow
                // or be reordered after linking. A later curve for the same component replaces
                // this one.
                node.curves[slot] = {static_cast<const AnimationCurveImpl*>(&child), &connection};
            }
        }
        return true;
    default:
        return true;
    }
}

// A blend shape is in use when any connection from it (of any kind) targets a geometry; its channels
// require that. Found in one pass rather than one search of all connections per channel.
void markBlendShapesOnGeometry(Scene& scene) {
    for (const Connection& connection : scene.connections) {
        const ObjectEntry* from = scene.object_map.find(connection.from);
        const ObjectEntry* to = scene.object_map.find(connection.to);
        if (from && to && from->object && to->object && connection.from != 0 &&
            from->object->getType() == Type::BLEND_SHAPE && to->object->getType() == Type::GEOMETRY) {
            // Has to be set before the post pass reaches the channels, which is why linkObjects
            // makes this pass at its end.
            static_cast<BlendShapeImpl*>(from->object)->deforms_geometry = true;
        }
    }
}

}  // namespace

// True with `out` null means the element was accepted but makes no object; false stops the load.
bool makeObject(Scene& scene, Element& element, PageAllocator& allocator, ParseJobs& jobs, Object*& out) {
    out = nullptr;
    const DataSpan& name = element.id;
    if (name == "Geometry") {
        return makeGeometry(scene, element, allocator, jobs, out);
    }
    if (name == "Material") {
        return made(parseMaterial(scene, element, allocator), out);
    }
    if (name == "AnimationStack") {
        auto* stack = allocator.allocate<AnimationStackImpl>(scene, element);
        scene.animation_stacks.push(stack);
        out = stack;
        return true;
    }
    if (name == "AnimationLayer") {
        out = allocator.allocate<AnimationLayerImpl>(scene, element);
        return true;
    }
    if (name == "AnimationCurve") {
        return made(parseAnimationCurve(scene, element, allocator), out);
    }
    if (name == "AnimationCurveNode") {
        out = allocator.allocate<AnimationCurveNodeImpl>(scene, element);
        return true;
    }
    if (name == "Deformer") {
        return makeDeformer(scene, element, allocator, out);
    }
    if (name == "NodeAttribute") {
        const DataSpan kind = lastPropertyValue(element);
        if (kind == "Light") {
            return made(parseLight(scene, element, allocator), out);
        }
        if (kind == "Camera") {
            return made(parseCamera(scene, element, allocator), out);
        }
        // Attributes of any other class make no object.
        return true;
    }
    if (name == "Model") {
        return makeModel(scene, element, allocator, jobs, out);
    }
    if (name == "Texture") {
        return made(parseTexture(scene, element, allocator), out);
    }
    // Leaves no object behind, so connections to a video's id are skipped when linking.
    if (name == "Video") {
        parseVideo(scene, element);
        return true;
    }
    if (name == "Pose") {
        return made(parsePose(scene, element, allocator), out);
    }
    return true;
}

bool linkObjects(Scene& scene) {
    for (const Connection& connection : scene.connections) {
        // Such a connection joins two properties, and no object link follows from it.
        if (connection.type == Connection::PROPERTY_PROPERTY) {
            continue;
        }
        // Each object pointer is copied out of the map before the next insert, which could move
        // the map's entries.
        Object* target = scene.object_map.insert(connection.to)->object;
        Object* child = scene.object_map.insert(connection.from)->object;
        // An end without an object is normal, for instance an element of a kind that makes none,
        // so the connection is skipped.
        if (!target || !child) {
            continue;
        }
        linkCurveNodeToBone(connection, *target, *child);
        if (!linkPair(connection, *target, *child)) {
            return false;
        }
    }
    markBlendShapesOnGeometry(scene);
    return true;
}

bool preparePostprocess(Scene& scene, Object& object, bool& deferred) {
    deferred = false;
    switch (object.getType()) {
    case Type::GEOMETRY:
    case Type::MESH:
    case Type::CLUSTER:
        // These kinds are finished by postprocessObject. A kind added here needs a case there as
        // well, or its job would succeed without doing anything.
        deferred = true;
        return true;
    case Type::BLEND_SHAPE_CHANNEL:
        return static_cast<BlendShapeChannelImpl&>(object).postprocess();
    case Type::POSE: {
        auto& pose = static_cast<PoseImpl&>(object);
        // Uses find and not insert, because the caller is walking the map's slots at this moment
        // and the map must not grow.
        const ObjectEntry* entry = pose.has_node_id ? scene.object_map.find(pose.node_id) : nullptr;
        pose.node = entry ? entry->object : nullptr;
        if (pose.node && pose.node->getType() == Type::MESH) {
            // Only a mesh gets a pointer back to its pose; if several poses name it, the last one
            // visited stays.
            static_cast<MeshImpl*>(pose.node)->pose = &pose;
        }
        return true;
    }
    default:
        return true;
    }
}

bool postprocessObject(Object& object) {
    switch (object.getType()) {
    case Type::GEOMETRY:
        return static_cast<GeometryImpl&>(object).buildPartitions();
    case Type::MESH:
        // Covers the data held in the mesh itself; a connected geometry object gets a job of its
        // own.
        return static_cast<MeshImpl&>(object).inline_data.buildPartitions();
    case Type::CLUSTER:
        return static_cast<ClusterImpl&>(object).postprocess();
    default:
        return true;
    }
}

}  // namespace fbxdoc
