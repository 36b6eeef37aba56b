// Deformers and the bind pose: skins made of clusters (one bone's vertex indices, weights and bind
// matrices), blend shapes made of channels that hold target shapes, and poses.
//
// The connection pass links them (a cluster binds one node and belongs to one skin, a channel belongs
// to one blend shape); post-processing reads their arrays. Matrices a file does not give are the
// identity; index and weight arrays, and a shape's vertices, indices and normals, are cut to a common
// length so that walking one by the other's count stays inside both.
#pragma once

#include <cstdint>

#include "fbxdoc/array.h"
#include "fbxdoc/object.h"
#include "fbxdoc/vec_types.h"

namespace fbxdoc {

class PageAllocator;
class Skin;
class BlendShape;

Matrix identityMatrix() noexcept;

class Cluster : public Object {
public:
    using Object::Object;
    Type getType() const override { return Type::CLUSTER; }
    virtual const int32_t* getIndices() const = 0;
    virtual int32_t getIndicesCount() const = 0;
    virtual const double* getWeights() const = 0;
    virtual int32_t getWeightsCount() const = 0;
    virtual Matrix getTransformMatrix() const = 0;
    virtual Matrix getTransformLinkMatrix() const = 0;
    virtual Object* getLink() const = 0;
};

class ClusterImpl final : public Cluster {
public:
    Object* link = nullptr;
    Skin* skin = nullptr;
    Array<int32_t> indices;
    Array<double> weights;
    Matrix transform_matrix = identityMatrix();
    Matrix transform_link_matrix = identityMatrix();

    using Cluster::Cluster;
    const int32_t* getIndices() const override { return indices.data; }
    int32_t getIndicesCount() const override { return static_cast<int32_t>(indices.count); }
    const double* getWeights() const override { return weights.data; }
    int32_t getWeightsCount() const override { return static_cast<int32_t>(weights.count); }
    Matrix getTransformMatrix() const override { return transform_matrix; }
    Matrix getTransformLinkMatrix() const override { return transform_link_matrix; }
    Object* getLink() const override { return link; }

    bool postprocess();
};

class Skin : public Object {
public:
    using Object::Object;
    Type getType() const override { return Type::SKIN; }
    virtual int32_t getClusterCount() const = 0;
    virtual Cluster* getCluster(int32_t index) const = 0;
};

class SkinImpl final : public Skin {
public:
    Array<ClusterImpl*> clusters;

    using Skin::Skin;
    int32_t getClusterCount() const override { return static_cast<int32_t>(clusters.count); }
    Cluster* getCluster(int32_t index) const override { return clusters[static_cast<uint64_t>(index)]; }
};

class Shape : public Object {
public:
    using Object::Object;
    Type getType() const override { return Type::SHAPE; }
    virtual const FVec3* getVertices() const = 0;
    virtual int32_t getVertexCount() const = 0;
    virtual const int32_t* getIndices() const = 0;
    virtual int32_t getIndexCount() const = 0;
    virtual const FVec3* getNormals() const = 0;
};

class ShapeImpl final : public Shape {
public:
    Array<FVec3> vertices;
    Array<FVec3> normals;
    Array<int32_t> indices;

    using Shape::Shape;
    const FVec3* getVertices() const override { return vertices.data; }
    int32_t getVertexCount() const override { return static_cast<int32_t>(vertices.count); }
    const int32_t* getIndices() const override { return indices.count ? indices.data : nullptr; }
    int32_t getIndexCount() const override { return static_cast<int32_t>(indices.count); }
    const FVec3* getNormals() const override { return normals.count ? normals.data : nullptr; }

    bool postprocess();
};

class BlendShapeChannel : public Object {
public:
    using Object::Object;
    Type getType() const override { return Type::BLEND_SHAPE_CHANNEL; }
    virtual double getDeformPercent() const = 0;
    virtual int32_t getShapeCount() const = 0;
    virtual Shape* getShape(int32_t index) const = 0;
};

class BlendShapeChannelImpl final : public BlendShapeChannel {
public:
    BlendShape* blend_shape = nullptr;
    double deform_percent = 0;
    Array<double> full_weights;
    Array<ShapeImpl*> shapes;

    using BlendShapeChannel::BlendShapeChannel;
    double getDeformPercent() const override { return deform_percent; }
    int32_t getShapeCount() const override { return static_cast<int32_t>(shapes.count); }
    Shape* getShape(int32_t index) const override { return shapes[static_cast<uint64_t>(index)]; }

    bool postprocess();
};

class BlendShape : public Object {
public:
    using Object::Object;
    Type getType() const override { return Type::BLEND_SHAPE; }
    virtual int32_t getBlendShapeChannelCount() const = 0;
    virtual BlendShapeChannel* getBlendShapeChannel(int32_t index) const = 0;
};

class BlendShapeImpl final : public BlendShape {
public:
    Array<BlendShapeChannelImpl*> channels;
    // Set by the link pass when a connection from this blend shape targets a geometry.
    bool deforms_geometry = false;

    using BlendShape::BlendShape;
    int32_t getBlendShapeChannelCount() const override { return static_cast<int32_t>(channels.count); }
    BlendShapeChannel* getBlendShapeChannel(int32_t index) const override {
        return channels[static_cast<uint64_t>(index)];
    }
};

class Pose : public Object {
public:
    using Object::Object;
    Type getType() const override { return Type::POSE; }
    virtual Matrix getMatrix() const = 0;
    virtual Object* getNode() const = 0;
};

class PoseImpl final : public Pose {
public:
    Matrix matrix = identityMatrix();
    Object* node = nullptr;
    uint64_t node_id = 0;
    bool has_node_id = false;

    using Pose::Pose;
    Matrix getMatrix() const override { return matrix; }
    Object* getNode() const override { return node; }
};

ClusterImpl* parseCluster(Scene& scene, Element& element, PageAllocator& allocator);
PoseImpl* parsePose(Scene& scene, Element& element, PageAllocator& allocator);

}  // namespace fbxdoc
