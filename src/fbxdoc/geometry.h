// Vertex data of an FBX document as the importer walks it.
//
// A geometry ("Geometry" of class "Mesh") or, in old files, a mesh model itself holds positions with
// their polygon-vertex index list (the last corner of each polygon stored complemented), layers
// (normals, tangents, colours, four UV sets) with their mapping, and per-polygon material indices.
// After loading:
// - polygons are grouped into one partition per material index (without material indices, polygons
//   of fewer than three corners are left out), and every end marker is a plain vertex index again;
// - every layer is per polygon-vertex or per vertex: indexed per-vertex and per-polygon layers are
//   remapped to one index per polygon-vertex, and a direct per-vertex layer's view carries the
//   positions' index list;
// - every index of a view lies within its values, and there is one material index per polygon, none
//   negative; files that break this are refused. An index at or beyond a mesh's material list is
//   kept: the importer gives its partition the default material.
#pragma once

#include <cstdint>

#include "fbxdoc/array.h"
#include "fbxdoc/object.h"
#include "fbxdoc/vec_types.h"

namespace fbxdoc {

class Skin;
class BlendShape;
class Material;
class Pose;
class Scene;
struct ParseJobs;
class PageAllocator;

enum class AttributeMapping : int32_t {
    ByPolygonVertex = 0,
    ByPolygon = 1,
    ByVertex = 2,
};

template <typename T>
struct AttributeData {
    Array<T> values;
    Array<int32_t> indices;
    AttributeMapping mapping = AttributeMapping::ByPolygonVertex;
};

struct Polygon {
    int32_t first_vertex = 0;  // position in the polygon-vertex index list
    int32_t vertex_count = 0;
};

// One material's polygons as stored.
struct PartitionData {
    Array<Polygon> polygons;
    int32_t max_polygon_triangles = 0;
    int32_t triangles_count = 0;
};

// Views (by value; valid while the scene lives). `count` is the number of polygon-vertex entries.
struct VertexAttribute {
    const FVec3* values = nullptr;
    const int32_t* indices = nullptr;
    int32_t count = 0;
    int32_t values_count = 0;
};

struct UVAttribute {
    const FVec2* values = nullptr;
    const int32_t* indices = nullptr;
    int32_t count = 0;
};

struct ColorAttribute {
    const FVec4* values = nullptr;
    const int32_t* indices = nullptr;
    int32_t count = 0;
};

struct Partition {
    const Polygon* polygons = nullptr;
    int32_t polygon_count = 0;
    int32_t max_polygon_triangles = 0;
    int32_t triangles_count = 0;
};

class GeometryData {
public:
    virtual ~GeometryData() = default;
    virtual VertexAttribute getPositions() const = 0;
    virtual VertexAttribute getNormals() const = 0;
    virtual UVAttribute getUVs(int32_t index) const = 0;
    virtual ColorAttribute getColors() const = 0;
    virtual VertexAttribute getTangents() const = 0;
    virtual int32_t getPartitionCount() const = 0;
    virtual Partition getPartition(int32_t index) const = 0;
    virtual int32_t getMaterialIndexCount() const = 0;
    virtual const int32_t* getMaterialIndices() const = 0;
    virtual bool hasVertices() const = 0;

protected:
    GeometryData() = default;
    GeometryData(const GeometryData&) = default;
    GeometryData& operator=(const GeometryData&) = default;
};

class GeometryDataImpl : public GeometryData {
public:
    static constexpr int uv_set_count = 4;

    bool has_vertices = false;
    AttributeData<FVec3> positions;
    AttributeData<FVec3> normals;
    AttributeData<FVec3> tangents;
    AttributeData<FVec4> colors;
    AttributeData<FVec2> uvs[uv_set_count];
    Array<PartitionData> partitions;
    Array<int32_t> materials;

    GeometryDataImpl() = default;
    GeometryDataImpl(const GeometryDataImpl&) = delete;
    GeometryDataImpl& operator=(const GeometryDataImpl&) = delete;

    VertexAttribute getPositions() const override;
    VertexAttribute getNormals() const override;
    UVAttribute getUVs(int32_t index) const override;
    ColorAttribute getColors() const override;
    VertexAttribute getTangents() const override;
    int32_t getPartitionCount() const override { return static_cast<int32_t>(partitions.count); }
    Partition getPartition(int32_t index) const override;
    int32_t getMaterialIndexCount() const override { return static_cast<int32_t>(materials.count); }
    const int32_t* getMaterialIndices() const override { return materials.count ? materials.data : nullptr; }
    bool hasVertices() const override { return has_vertices; }

    // Groups the polygons by material and brings every layer to one index per polygon-vertex;
    // false when indices do not fit their values or the material indices do not fit the polygons.
    bool buildPartitions();
    // Remaps one layer after the partitions are built; false when its indices do not fit.
    template <typename T>
    bool remapAttribute(AttributeData<T>& layer, const Array<int32_t>& corner_polygons);
};

class Geometry : public Object {
public:
    using Object::Object;
    Type getType() const override { return Type::GEOMETRY; }
    virtual const GeometryData& getGeometryData() const = 0;
    virtual Skin* getSkin() const = 0;
    virtual BlendShape* getBlendShape() const = 0;
};

class GeometryImpl final : public Geometry, public GeometryDataImpl {
public:
    Skin* skin = nullptr;
    BlendShape* blend_shape = nullptr;

    using Geometry::Geometry;
    const GeometryData& getGeometryData() const override { return *this; }
    Skin* getSkin() const override { return skin; }
    BlendShape* getBlendShape() const override { return blend_shape; }
};

class Mesh : public Object {
public:
    using Object::Object;
    Type getType() const override { return Type::MESH; }
    virtual Pose* getPose() const = 0;
    virtual Geometry* getGeometry() const = 0;
    virtual Matrix getGeometricMatrix() const = 0;
    virtual Material* getMaterial(int32_t index) const = 0;
    virtual int32_t getMaterialCount() const = 0;
    virtual const GeometryData& getGeometryData() const = 0;
    virtual Skin* getSkin() const = 0;
    virtual BlendShape* getBlendShape() const = 0;
};

class MeshImpl final : public Mesh {
public:
    Pose* pose = nullptr;
    GeometryImpl* geometry = nullptr;
    Array<Material*> materials;
    Skin* skin = nullptr;
    BlendShape* blend_shape = nullptr;
    GeometryDataImpl inline_data;

    MeshImpl(Scene& owner, Element& source) : Mesh(owner, source) { is_node = true; }
    Pose* getPose() const override { return pose; }
    Geometry* getGeometry() const override { return geometry; }
    Matrix getGeometricMatrix() const override;
    Material* getMaterial(int32_t index) const override { return materials[static_cast<uint64_t>(index)]; }
    int32_t getMaterialCount() const override { return static_cast<int32_t>(materials.count); }
    const GeometryData& getGeometryData() const override;
    Skin* getSkin() const override;
    BlendShape* getBlendShape() const override;
};

// Parsers: check the structure and queue the array reads.
bool parseGeometry(GeometryImpl& geometry, const Element& element, ParseJobs& jobs);
MeshImpl* parseMesh(Scene& scene, Element& element, PageAllocator& allocator, ParseJobs& jobs);
bool parseMaterialLayer(GeometryDataImpl& data, const Element& element, ParseJobs& jobs);
bool parseUVLayer(GeometryDataImpl& data, const Element& element, ParseJobs& jobs);
bool parseTangentLayer(GeometryDataImpl& data, const Element& element, ParseJobs& jobs);
bool parseLayerUV(AttributeData<FVec2>& layer, const Element& element, const char* values_name,
                  const char* indices_name, ParseJobs& jobs);
bool parseLayerVec3(AttributeData<FVec3>& layer, const Element& element, const char* values_name,
                    const char* indices_name, ParseJobs& jobs);
bool parseLayerColors(AttributeData<FVec4>& layer, const Element& element, const char* values_name,
                      const char* indices_name, ParseJobs& jobs);

}  // namespace fbxdoc
