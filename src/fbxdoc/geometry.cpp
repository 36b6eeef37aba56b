/*
 * Turns geometry and old-style mesh elements into vertex data in two stages. The parse functions
 * check the layer words and queue array reads on ParseJobs. Once those arrays are filled,
 * buildPartitions checks the corners, groups polygons by material and rewrites each layer so that
 * it can be read per corner. The getters then hand out views that point into the same arrays, so a
 * view lasts only as long as the arrays stay unchanged. A bad word or corner refuses the whole
 * object, while a layer with unusable indices is merely dropped.
 */
#include "fbxdoc/geometry.h"

#include <utility>

#include "fbxdoc/objects.h"
#include "fbxdoc/page_allocator.h"
#include "fbxdoc/property_values.h"

namespace fbxdoc {

namespace {

// The mapping word of a layer; false for a word that names none.
bool readMapping(const Property& word, AttributeMapping& mapping) noexcept {
    // The whole word must match, so "ByPolygonVertex" is not taken for "ByPolygon" and the order
    // of the tests does not matter. On failure mapping keeps its old value.
    if (word.value == "ByPolygonVertex") {
        mapping = AttributeMapping::ByPolygonVertex;
    } else if (word.value == "ByPolygon") {
        mapping = AttributeMapping::ByPolygon;
    } else if (word.value == "ByVertice" || word.value == "ByVertex") {
        mapping = AttributeMapping::ByVertex;
    } else {
        return false;
    }
    return true;
}

// A layer without its value array carries nothing and is left empty (tools write such UV layers
// for meshes that were never unwrapped); a layer whose mapping or reference word is unknown
// refuses its object.
template <typename T, auto Reader>
bool parseLayer(AttributeData<T>& layer, const Element& element, const char* values_name, const char* indices_name,
                ParseJobs& jobs) {
    // This comes before the word checks, so an empty layer with an unknown mapping word does not
    // refuse the object.
    const Property* values = element.childValue(values_name);
    if (!values) {
        return true;
    }
    // A layer without the word keeps the mapping it was constructed with; only a word that is
    // present and unknown is refused.
    if (const Property* mapping = element.childValue("MappingInformationType")) {
        if (!readMapping(*mapping, layer.mapping)) {
            return jobs.refuse("a layer's MappingInformationType is none of ByPolygonVertex, ByPolygon, ByVertice");
        }
    }
    if (const Property* reference = element.childValue("ReferenceInformationType")) {
        if (reference->value == "IndexToDirect") {
            // IndexToDirect without an index array is accepted: the indices stay empty and the
            // values are then treated as direct.
            if (const Property* indices = element.childValue(indices_name)) {
                jobs.add<readIntArray>(*indices, layer.indices);
            }
        } else if (!(reference->value == "Direct")) {
            return jobs.refuse("a layer's ReferenceInformationType is neither Direct nor IndexToDirect");
        }
    }
    jobs.add<Reader>(*values, layer.values);
    return true;
}

// Queues the positions and reads every layer: the part shared by geometries and old mesh models.
bool parseVertexData(GeometryDataImpl& data, const Element& element, const Property& vertices, ParseJobs& jobs,
                     bool material_layer_first) {
    // Positions are useless without the corner list, so this is checked before anything is queued.
    const Property* polygon_vertex_index = element.childValue("PolygonVertexIndex");
    if (!polygon_vertex_index) {
        return jobs.refuse("it has Vertices but no PolygonVertexIndex");
    }
    data.has_vertices = true;
    jobs.add<readVec3Array>(vertices, data.positions.values);
    jobs.add<readIntArray>(*polygon_vertex_index, data.positions.indices);
    // A geometry has already parsed its material layer and passes true; doing it again here would
    // queue the same array twice. A mesh passes false and gets it read here.
    if (!material_layer_first && !parseMaterialLayer(data, element, jobs)) {
        return false;
    }
    if (!parseUVLayer(data, element, jobs) || !parseTangentLayer(data, element, jobs)) {
        return false;
    }
    // Only the first colour layer and the first normal layer are used; further ones are ignored.
    if (const Element* colors = element.findChild("LayerElementColor")) {
        if (!parseLayerColors(data.colors, *colors, "Colors", "ColorIndex", jobs)) {
            return false;
        }
    }
    if (const Element* normals = element.findChild("LayerElementNormal")) {
        if (!parseLayerVec3(data.normals, *normals, "Normals", "NormalsIndex", jobs)) {
            return false;
        }
    }
    return true;
}

constexpr uint64_t max_sparse_partitions = 65536;

// The last corner of a polygon is stored as the bitwise complement of its vertex, which keeps
// vertex 0 distinguishable: 0, 1, -3 is the triangle 0, 1, 2, and -1 ends a polygon at vertex 0.
// Complementing cannot overflow, even for INT32_MIN.
int32_t vertexOf(int32_t entry) noexcept {
    return entry < 0 ? ~entry : entry;
}

// Builds a view in which entry i belongs to corner i when the mesh has corners. V's own value
// pointer type selects the matching layer type, so one body serves vectors, UVs and colours.
template <typename V>
V layerView(const AttributeData<typename std::remove_const_t<std::remove_pointer_t<decltype(V::values)>>>& layer,
            const Array<int32_t>& position_indices) {
    V view;
    if (layer.values.count == 0) {
        return view;
    }
    view.values = layer.values.data;
    // Values stored per vertex can borrow the position indices: with 8 normals and 36 corners the
    // view has count 36 and looks up each normal through the corner's vertex. This relies on
    // buildPartitions having flipped the end markers back to plain vertex numbers.
    if (layer.mapping == AttributeMapping::ByVertex && layer.indices.count == 0) {
        view.indices = position_indices.count ? position_indices.data : nullptr;
        view.count = static_cast<int32_t>(position_indices.count);
    } else {
        view.indices = layer.indices.count ? layer.indices.data : nullptr;
        // Without indices the values are read in sequence, so their number is the count.
        view.count = static_cast<int32_t>(layer.indices.count ? layer.indices.count : layer.values.count);
    }
    return view;
}

VertexAttribute vectorView(const AttributeData<FVec3>& layer, const Array<int32_t>& position_indices) {
    VertexAttribute view = layerView<VertexAttribute>(layer, position_indices);
    // The count above is the number of corners when indices exist, so the size of the value array
    // is passed separately.
    view.values_count = static_cast<int32_t>(layer.values.count);
    return view;
}

}  // namespace

bool parseLayerUV(AttributeData<FVec2>& layer, const Element& element, const char* values_name,
                  const char* indices_name, ParseJobs& jobs) {
    return parseLayer<FVec2, readVec2Array>(layer, element, values_name, indices_name, jobs);
}

bool parseLayerVec3(AttributeData<FVec3>& layer, const Element& element, const char* values_name,
                    const char* indices_name, ParseJobs& jobs) {
    return parseLayer<FVec3, readVec3Array>(layer, element, values_name, indices_name, jobs);
}

bool parseLayerColors(AttributeData<FVec4>& layer, const Element& element, const char* values_name,
                      const char* indices_name, ParseJobs& jobs) {
    return parseLayer<FVec4, readVec4Array>(layer, element, values_name, indices_name, jobs);
}

bool parseMaterialLayer(GeometryDataImpl& data, const Element& element, ParseJobs& jobs) {
    const Element* layer = element.findChild("LayerElementMaterial");
    if (!layer) {
        return true;
    }
    const Property* mapping = layer->childValue("MappingInformationType");
    const Property* reference = layer->childValue("ReferenceInformationType");
    if (!mapping || !reference) {
        return jobs.refuse("its material layer has no MappingInformationType or ReferenceInformationType");
    }
    // AllSame leaves materials empty, which makes buildPartitions put the polygons into a single
    // partition.
    if (mapping->value == "AllSame") {
        return true;
    }
    if (!(mapping->value == "ByPolygon") || !(reference->value == "IndexToDirect")) {
        return jobs.refuse("its material layer is neither AllSame nor ByPolygon with IndexToDirect");
    }
    const Property* materials = layer->childValue("Materials");
    if (!materials) {
        return jobs.refuse("its material layer has no Materials array");
    }
    jobs.add<readIntArray>(*materials, data.materials);
    return true;
}

bool parseUVLayer(GeometryDataImpl& data, const Element& element, ParseJobs& jobs) {
    // Several UV layers may follow one another, so every child is visited instead of stopping at
    // the first match.
    for (const Element* layer = element.child; layer; layer = layer->sibling) {
        if (!(layer->id == "LayerElementUV")) {
            continue;
        }
        // The layer's first property selects the UV set, and a layer without one goes to set 0.
        // The unsigned cast lets one comparison reject negatives too: -1 becomes 4294967295.
        const auto index = static_cast<uint32_t>(layer->first_property ? layer->first_property->value.toInt() : 0);
        if (index >= GeometryDataImpl::uv_set_count) {
            // A set beyond the supported number is skipped and does not refuse the geometry.
            continue;
        }
        if (!parseLayerUV(data.uvs[index], *layer, "UV", "UVIndex", jobs)) {
            return false;
        }
    }
    return true;
}

bool parseTangentLayer(GeometryDataImpl& data, const Element& element, ParseJobs& jobs) {
    // Both the layer and its array occur in a plural and a singular spelling, and each is chosen
    // independently of the other.
    const Element* layer = element.findChild("LayerElementTangents");
    if (!layer) {
        layer = element.findChild("LayerElementTangent");
    }
    if (!layer) {
        return true;
    }
    if (layer->findChild("Tangents")) {
        return parseLayerVec3(data.tangents, *layer, "Tangents", "TangentsIndex", jobs);
    }
    return parseLayerVec3(data.tangents, *layer, "Tangent", "TangentIndex", jobs);
}

bool parseGeometry(GeometryImpl& geometry, const Element& element, ParseJobs& jobs) {
    // The material layer is checked even when there are no vertices, so a malformed one refuses a
    // geometry that would otherwise be accepted as empty.
    if (!parseMaterialLayer(geometry, element, jobs)) {
        return false;
    }
    const Property* vertices = element.childValue("Vertices");
    if (!vertices) {
        return true;
    }
    return parseVertexData(geometry, element, *vertices, jobs, true);
}

MeshImpl* parseMesh(Scene& scene, Element& element, PageAllocator& allocator, ParseJobs& jobs) {
    MeshImpl* mesh = allocator.allocate<MeshImpl>(scene, element);
    if (!element.first_property) {
        return nullptr;
    }
    const Property* vertices = element.childValue("Vertices");
    // A model without vertices is a valid mesh with empty inline data; null is returned only for a
    // missing first property or for vertex data that fails to parse.
    if (!vertices) {
        return mesh;
    }
    // Old files keep their vertex data in the model; it counts as vertices like a geometry's.
    return parseVertexData(mesh->inline_data, element, *vertices, jobs, false) ? mesh : nullptr;
}

VertexAttribute GeometryDataImpl::getPositions() const {
    VertexAttribute view;
    view.values = positions.values.count ? positions.values.data : nullptr;
    view.indices = positions.indices.count ? positions.indices.data : nullptr;
    // With indices the count is in corners, otherwise in vertices: a cube of six quads has count
    // 24 and values_count 8.
    view.count = static_cast<int32_t>(positions.indices.count ? positions.indices.count : positions.values.count);
    view.values_count = static_cast<int32_t>(positions.values.count);
    return view;
}

VertexAttribute GeometryDataImpl::getNormals() const {
    return vectorView(normals, positions.indices);
}

VertexAttribute GeometryDataImpl::getTangents() const {
    return vectorView(tangents, positions.indices);
}

UVAttribute GeometryDataImpl::getUVs(int32_t index) const {
    return layerView<UVAttribute>(uvs[index], positions.indices);
}

ColorAttribute GeometryDataImpl::getColors() const {
    return layerView<ColorAttribute>(colors, positions.indices);
}

Partition GeometryDataImpl::getPartition(int32_t index) const {
    // An index out of range gives an empty partition, so callers may probe without knowing the
    // number of partitions.
    if (index < 0 || static_cast<uint64_t>(index) >= partitions.count) {
        return {};
    }
    const PartitionData& p = partitions[static_cast<uint64_t>(index)];
    return {p.polygons.count ? p.polygons.data : nullptr, static_cast<int32_t>(p.polygons.count),
            p.max_polygon_triangles, p.triangles_count};
}

// Validates first and changes the data afterwards: each return of false happens before the
// partitions or corners are touched. It must run once, after the queued arrays are filled, because
// it removes the end markers that a second run would need to find the polygons.
bool GeometryDataImpl::buildPartitions() {
    Array<int32_t>& indices = positions.indices;
    // Corner positions and counts are stored as int32 below, and this limit keeps those casts
    // exact.
    if (indices.count > INT32_MAX) {
        return false;
    }
    // Every corner names a vertex that exists; the polygon each corner belongs to (-1 for corners
    // after the last polygon end) serves the per-polygon layers.
    Array<int32_t> corner_polygons;
    corner_polygons.resize(indices.count);
    uint64_t polygon_count = 0;
    uint64_t polygon_start = 0;
    for (uint64_t i = 0; i < indices.count; ++i) {
        // End markers are decoded before the check, so the last corner of a polygon is held to the
        // same range as the others.
        if (static_cast<uint64_t>(vertexOf(indices[i])) >= positions.values.count) {
            return false;
        }
        if (indices[i] < 0) {
            // A polygon is only known to be complete at its marker, so its corners are numbered
            // backwards from there. For 0, 1, -3, 2, 3, 4, -6 the result is 0, 0, 0, 1, 1, 1, 1.
            for (uint64_t c = polygon_start; c <= i; ++c) {
                corner_polygons[c] = static_cast<int32_t>(polygon_count);
            }
            ++polygon_count;
            polygon_start = i + 1;
        }
    }
    for (uint64_t c = polygon_start; c < indices.count; ++c) {
        corner_polygons[c] = -1;
    }

    const bool by_material = materials.count > 0;
    uint64_t partition_count = 1;
    if (by_material) {
        // One index per polygon, none negative. Partitions cost memory whether used or not, so an
        // index may name up to 65,536 of them, or one per polygon in bigger meshes: a damaged index
        // cannot allocate gigabytes.
        if (materials.count < polygon_count) {
            // Surplus entries are tolerated and never read; too few would leave a polygon without
            // a material.
            return false;
        }
        const uint64_t limit = polygon_count > max_sparse_partitions ? polygon_count : max_sparse_partitions;
        for (uint64_t k = 0; k < polygon_count; ++k) {
            if (materials[k] < 0 || static_cast<uint64_t>(materials[k]) >= limit) {
                return false;
            }
            if (static_cast<uint64_t>(materials[k]) + 1 > partition_count) {
                // Partitions are addressed by material index, so the highest index sets their
                // number: materials 0, 3, 3 give four partitions, of which 1 and 2 stay empty.
                partition_count = static_cast<uint64_t>(materials[k]) + 1;
            }
        }
    }
    partitions.resize(partition_count);
    if (!by_material) {
        // Only the single partition has a known upper bound; short polygons may leave it partly
        // unused.
        partitions[0].polygons.reserve(polygon_count);
    }
    int32_t first = 0;
    uint64_t polygon = 0;
    for (uint64_t i = 0; i < indices.count; ++i) {
        if (indices[i] >= 0) {
            continue;
        }
        // The marker at i is the polygon's last corner: with first 3 and i 6 the polygon has 4
        // corners.
        const int32_t corners = static_cast<int32_t>(i) + 1 - first;
        // With materials, short polygons are kept in their partition's list, although they add no
        // triangles; without materials they are left out.
        if (by_material || corners >= 3) {
            PartitionData& p = partitions[by_material ? static_cast<uint64_t>(materials[polygon]) : 0];
            p.polygons.push({first, corners});
            // Splitting a polygon of n corners takes n - 2 triangles, so a quad gives 2 and a
            // pentagon 3.
            const int32_t triangles = corners - 2;
            // A polygon of one or two corners adds no triangle (not -1): the total sizes the
            // buffers the importer fills with the triangles of the partition.
            p.triangles_count += triangles > 0 ? triangles : 0;
            if (triangles > p.max_polygon_triangles) {
                p.max_polygon_triangles = triangles;
            }
        }
        // Every marker is flipped back, also of a short polygon left out of the partition: the
        // per-vertex layers read through this list and must never meet a negative index.
        indices[i] = ~indices[i];
        first = static_cast<int32_t>(i) + 1;
        // Counted for skipped polygons as well, since materials has one entry for each polygon in
        // the file.
        ++polygon;
    }

    // The results are ignored on purpose: a layer that does not fit is emptied and the geometry
    // remains usable without it.
    remapAttribute(normals, corner_polygons);
    remapAttribute(tangents, corner_polygons);
    for (AttributeData<FVec2>& uv : uvs) {
        remapAttribute(uv, corner_polygons);
    }
    remapAttribute(colors, corner_polygons);
    return true;
}

// Brings a layer to a form that layerView can read by corner. Layers stored by polygon, and those
// by vertex with their own indices, get a new index list with one entry per corner and become
// ByPolygonVertex; the values themselves are never moved or copied. False means the layer was
// dropped.
template <typename T>
bool GeometryDataImpl::remapAttribute(AttributeData<T>& layer, const Array<int32_t>& corner_polygons) {
    const Array<int32_t>& corners = positions.indices;
    const auto drop = [&layer] {
        // A layer whose indices do not fit its values is left out rather than read out of bounds.
        layer.values.release();
        layer.indices.release();
        return false;
    };
    if (layer.values.count == 0) {
        layer.indices.release();
        return true;
    }
    switch (layer.mapping) {
    case AttributeMapping::ByVertex:
        if (corners.count == 0) {
            return true;
        }
        if (layer.indices.count) {
            Array<int32_t> remapped;
            remapped.resize(corners.count);
            for (uint64_t i = 0; i < corners.count; ++i) {
                const auto v = static_cast<uint64_t>(vertexOf(corners[i]));
                if (v >= layer.indices.count) {
                    return drop();
                }
                // Two lookups are folded into one: if a corner names vertex 5 and the layer's
                // index 5 is 2, the corner reads value 2. The new list is built aside because the
                // old one is still being read.
                remapped[i] = layer.indices[v];
            }
            layer.indices = std::move(remapped);
            layer.mapping = AttributeMapping::ByPolygonVertex;
        } else {
            // The mapping stays ByVertex and no list is made, as layerView lends the position
            // indices; the values only have to cover each vertex that is used.
            for (uint64_t i = 0; i < corners.count; ++i) {
                if (static_cast<uint64_t>(vertexOf(corners[i])) >= layer.values.count) {
                    return drop();
                }
            }
        }
        break;
    case AttributeMapping::ByPolygon: {
        if (corners.count == 0) {
            return true;
        }
        // One value per polygon becomes one index per corner, whatever the partitions.
        const uint64_t per_polygon = layer.indices.count ? layer.indices.count : layer.values.count;
        Array<int32_t> remapped;
        remapped.resize(corners.count);
        for (uint64_t i = 0; i < corners.count; ++i) {
            // Corners after the last polygon end belong to no polygon and take the entry of
            // polygon 0, which gives them a valid index.
            const int32_t k = corner_polygons[i] < 0 ? 0 : corner_polygons[i];
            if (static_cast<uint64_t>(k) >= per_polygon) {
                return drop();
            }
            // For two triangles with direct values the new list is 0, 0, 0, 1, 1, 1; with layer
            // indices 4 and 2 it is 4, 4, 4, 2, 2, 2.
            remapped[i] = layer.indices.count ? layer.indices[static_cast<uint64_t>(k)] : k;
        }
        layer.indices = std::move(remapped);
        layer.mapping = AttributeMapping::ByPolygonVertex;
        break;
    }
    case AttributeMapping::ByPolygonVertex:
        // Each corner needs its own entry, so 5 entries for 6 corners drop the layer; extra
        // entries are harmless.
        if ((layer.indices.count ? layer.indices.count : layer.values.count) < corners.count) {
            return drop();
        }
        break;
    }
    // Remapping copies the layer's indices unchecked, so negative or too large ones are caught
    // here, for rebuilt and original lists alike.
    for (const int32_t index : layer.indices) {
        if (index < 0 || static_cast<uint64_t>(index) >= layer.values.count) {
            return drop();
        }
    }
    return true;
}

const GeometryData& MeshImpl::getGeometryData() const {
    // An attached geometry takes precedence over vertex data kept in the model itself.
    if (geometry) {
        return *geometry;
    }
    return inline_data;
}

Skin* MeshImpl::getSkin() const {
    // Follows the same choice as the vertex data: once a geometry is attached, its skin is
    // returned even when null, and the mesh's own is not consulted.
    return geometry ? geometry->skin : skin;
}

BlendShape* MeshImpl::getBlendShape() const {
    return geometry ? geometry->blend_shape : blend_shape;
}

}  // namespace fbxdoc
