#include "fbxdoc/skins.h"

#include <cstring>

#include "fbxdoc/geometry.h"
#include "fbxdoc/page_allocator.h"
#include "fbxdoc/property_values.h"
#include "fbxdoc/scene.h"

namespace fbxdoc {

namespace {

// Sixteen doubles in file (column-major) order; the matrix is left as it was when the element is
// missing, false when its values cannot fill it.
bool readMatrix(const Element& element, const char* name, Matrix& out) {
    const Property* value = element.childValue(name);
    if (!value) {
        return true;
    }
    Matrix read{};
    if (!readArray(*value, read.m, static_cast<int32_t>(sizeof(read.m)))) {
        return false;
    }
    out = read;
    return true;
}

template <typename A, typename B>
void cutToCommonLength(A& a, B& b) {
    const uint64_t n = a.count < b.count ? a.count : b.count;
    a.resize(n);
    b.resize(n);
}

}  // namespace

Matrix identityMatrix() noexcept {
    Matrix m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1;
    return m;
}

ClusterImpl* parseCluster(Scene& scene, Element& element, PageAllocator& allocator) {
    ClusterImpl* cluster = allocator.allocate<ClusterImpl>(scene, element);
    if (!readMatrix(element, "TransformLink", cluster->transform_link_matrix) ||
        !readMatrix(element, "Transform", cluster->transform_matrix)) {
        return nullptr;
    }
    return cluster;
}

bool ClusterImpl::postprocess() {
    if (const Property* p = element->childValue("Indexes")) {
        if (!readIntArray(*p, indices)) {
            return false;
        }
    }
    if (const Property* p = element->childValue("Weights")) {
        if (!readDoubleArray(*p, weights)) {
            return false;
        }
    }
    // Consumers walk the weights by the index count and back.
    cutToCommonLength(indices, weights);
    return true;
}

bool ShapeImpl::postprocess() {
    const Property* vertices_value = element->childValue("Vertices");
    const Property* indices_value = element->childValue("Indexes");
    if (!vertices_value || !indices_value || !readVec3Array(*vertices_value, vertices)) {
        return false;
    }
    if (const Property* normals_value = element->childValue("Normals")) {
        if (!readVec3Array(*normals_value, normals)) {
            return false;
        }
    }
    if (!readIntArray(*indices_value, indices)) {
        return false;
    }
    // Each index names the vertex (and normal) of the same position.
    cutToCommonLength(vertices, indices);
    if (normals.count != vertices.count) {
        normals.release();
    }
    return true;
}

bool BlendShapeChannelImpl::postprocess() {
    // A channel that no blend shape owns cannot be reached; its own data is still read. An owned
    // channel needs its blend shape to deform a geometry.
    if (blend_shape && !static_cast<const BlendShapeImpl*>(blend_shape)->deforms_geometry) {
        return false;
    }
    if (const Property* p = element->childValue("DeformPercent")) {
        if (!p->value.is_binary) {
            deform_percent = p->value.toDouble();
        } else if (p->type == 'D' || p->type == 'F') {
            deform_percent = p->value.toDouble();
        } else {
            return false;
        }
    }
    if (const Property* p = element->childValue("FullWeights")) {
        if (!readDoubleArray(*p, full_weights)) {
            return false;
        }
    }
    for (ShapeImpl* shape : shapes) {
        if (!shape->postprocess()) {
            return false;
        }
    }
    return true;
}

PoseImpl* parsePose(Scene& scene, Element& element, PageAllocator& allocator) {
    PoseImpl* pose = allocator.allocate<PoseImpl>(scene, element);
    const Element* pose_node = element.findChild("PoseNode");
    if (!pose_node) {
        return pose;
    }
    if (!readMatrix(*pose_node, "Matrix", pose->matrix)) {
        return nullptr;
    }
    if (const Property* node = pose_node->childValue("Node")) {
        pose->node_id = scene.readOrAssignObjectId(*node);
        pose->has_node_id = true;
    }
    return pose;
}

}  // namespace fbxdoc
