/*
 * Loads small documents and checks the views that GeometryData hands out: partitions of polygons,
 * positions, and the normal, UV and colour layers. The tests think in corners: each entry of
 * PolygonVertexIndex is one corner, the end of a polygon is stored as the complement of its vertex
 * (-4 is vertex 3), and a view has one index per corner into its values. meshDocument, starred and
 * layer put the text together, load parses it and dataOf fetches the first mesh's data. Bad input
 * either fails the load, giving a null scene, or costs just the layer it is in.
 */
#include "fbxdoc/geometry.h"

#include <gtest/gtest.h>

#include "fbxdoc/fbx_builder.h"
#include "fbxdoc/scene_loader.h"

namespace {

using namespace fbxtest;
using fbxdoc::GeometryData;

// A document with one mesh model (id 1) using one geometry (id 2) whose children are given, and
// `materials` materials connected to the mesh.
std::string meshDocument(const std::string& geometry_children, int materials = 0) {
    std::string objects = "\tModel: 1, \"Model::m\", \"Mesh\" {\n\t}\n\tGeometry: 2, \"Geometry::g\", \"Mesh\" {\n" +
                          geometry_children + "\t}\n";
    // A connection runs from child to parent: the geometry goes under the mesh and the mesh under
    // id 0, the root.
    std::string connections = "\tC: \"OO\",2,1\n\tC: \"OO\",1,0\n";
    for (int i = 0; i < materials; ++i) {
        objects += "\tMaterial: " + std::to_string(10 + i) + ", \"Material::m\", \"\" {\n\t}\n";
        connections += "\tC: \"OO\"," + std::to_string(10 + i) + ",1\n";
    }
    return "FBXHeaderExtension:  {\n\tFBXVersion: 7400\n}\nObjects:  {\n" + objects + "}\nConnections:  {\n" +
           connections + "}\n";
}

// The count after the star is written as 1 whatever the list holds, so the tests rely on the
// reader taking the length from the values: the 15 numbers of quad_and_triangle give 5 vertices.
std::string starred(const std::string& name, const std::string& values) {
    return "\t\t" + name + ": *1 {\n\t\t\ta: " + values + "\n\t\t}\n";
}

// The layer number is fixed at 0, so further UV sets have to be spelled out in the test. An index
// list is written when index_name is given, for IndexToDirect layers with indices of their own.
std::string layer(const std::string& element, const std::string& values_name, const std::string& values,
                  const std::string& mapping, const std::string& reference, const std::string& index_name = "",
                  const std::string& indices = "") {
    std::string text = "\t\t" + element + ": 0 {\n\t\t\tMappingInformationType: \"" + mapping +
                       "\"\n\t\t\tReferenceInformationType: \"" + reference + "\"\n" + starred(values_name, values);
    if (!index_name.empty()) {
        text += starred(index_name, indices);
    }
    return text + "\t\t}\n";
}

// A unit quad and a triangle: vertices 0..4, polygons {0,1,2,3} and {1,4,2}.
const std::string quad_and_triangle =
    starred("Vertices", "0,0,0, 1,0,0, 1,1,0, 0,1,0, 2,0,0") + starred("PolygonVertexIndex", "0,1,2,-4,1,4,-3");

// Needs a scene with at least one mesh. The result refers into the scene, which has to be kept
// alive while the data or its views are in use.
const GeometryData& dataOf(const fbxdoc::Scene& scene) {
    return scene.getMesh(0)->getGeometryData();
}

TEST(Geometry, WithoutVerticesThereIsOneEmptyPartition) {
    const ScenePtr scene = load(meshDocument(""));
    ASSERT_TRUE(scene);
    EXPECT_FALSE(dataOf(*scene).hasVertices());
    // One partition exists even with nothing in it, so a caller can loop over partitions without a
    // special case.
    EXPECT_EQ(dataOf(*scene).getPartitionCount(), 1);
    EXPECT_EQ(dataOf(*scene).getPartition(0).polygon_count, 0);
}

// The list holds corners 0 to 2, 3 to 4 and 5 to 7. The middle polygon has two corners and is
// dropped from the partition, but corners are not renumbered: the second polygon kept starts at 5
// and the position view still has 8 entries.
TEST(Geometry, PartitionsWithoutMaterialsDropShortPolygons) {
    const ScenePtr scene =
        load(meshDocument(starred("Vertices", "0,0,0, 1,0,0, 1,1,0, 0,1,0") +
                          starred("PolygonVertexIndex", "0,1,-3,2,-4,0,2,-4")));
    ASSERT_TRUE(scene);
    const GeometryData& data = dataOf(*scene);
    EXPECT_TRUE(data.hasVertices());
    ASSERT_EQ(data.getPartitionCount(), 1);
    const fbxdoc::Partition p = data.getPartition(0);
    ASSERT_EQ(p.polygon_count, 2);
    EXPECT_EQ(p.triangles_count, 2);
    EXPECT_EQ(p.max_polygon_triangles, 1);
    EXPECT_EQ(p.polygons[1].first_vertex, 5);
    const fbxdoc::VertexAttribute positions = data.getPositions();
    EXPECT_EQ(positions.count, 8);
    EXPECT_EQ(positions.indices[2], 2);   // end marker flipped back
    EXPECT_EQ(positions.indices[4], 3);   // two-corner polygon left out, its marker flipped back too
    EXPECT_EQ(data.getPartition(-1).polygons, nullptr);
    EXPECT_EQ(data.getPartition(1).polygon_count, 0);
}

// The quad has material 3 and the triangle material 0, so the partitions run from 0 to the largest
// index, four in total, and those of materials 1 and 2 are empty. Polygons keep the corner numbers
// of the file: the triangle starts at 4, after the quad's four corners.
TEST(Geometry, MaterialIndicesMakeOnePartitionPerMaterial) {
    const std::string materials = "\t\tLayerElementMaterial: 0 {\n\t\t\tMappingInformationType: \"ByPolygon\"\n"
                                  "\t\t\tReferenceInformationType: \"IndexToDirect\"\n" +
                                  starred("Materials", "3,0") + "\t\t}\n";
    const ScenePtr scene = load(meshDocument(quad_and_triangle + materials, 4));
    ASSERT_TRUE(scene);
    const GeometryData& data = dataOf(*scene);
    ASSERT_EQ(data.getPartitionCount(), 4);
    EXPECT_EQ(data.getPartition(1).polygon_count, 0);
    EXPECT_EQ(data.getPartition(3).polygon_count, 1);
    EXPECT_EQ(data.getPartition(3).triangles_count, 2);
    EXPECT_EQ(data.getPartition(0).polygons[0].first_vertex, 4);
    EXPECT_EQ(data.getMaterialIndexCount(), 2);

    // Indices at or past the mesh's material list still make their partitions (the importer gives
    // them the default material).
    for (const int material_count : {0, 1, 3}) {
        const ScenePtr past = load(meshDocument(quad_and_triangle + materials, material_count));
        ASSERT_TRUE(past) << material_count;
        EXPECT_EQ(dataOf(*past).getPartitionCount(), 4);
        EXPECT_EQ(dataOf(*past).getPartition(3).polygon_count, 1);
    }
    // Negative indices, fewer indices than polygons, and an index so large that its partitions alone
    // would take gigabytes: refused.
    for (const char* bad_list : {"-1,0", "0", "2000000000,0"}) {
        const std::string bad = "\t\tLayerElementMaterial: 0 {\n\t\t\tMappingInformationType: \"ByPolygon\"\n"
                                "\t\t\tReferenceInformationType: \"IndexToDirect\"\n" +
                                starred("Materials", bad_list) + "\t\t}\n";
        EXPECT_FALSE(load(meshDocument(quad_and_triangle + bad, 4))) << bad_list;
    }
    // Material layers other than by-polygon index lists or all-same are refused.
    const std::string all_same = "\t\tLayerElementMaterial: 0 {\n\t\t\tMappingInformationType: \"AllSame\"\n"
                                 "\t\t\tReferenceInformationType: \"IndexToDirect\"\n\t\t}\n";
    // This layer has no Materials list, which the all-same mapping does without.
    EXPECT_TRUE(load(meshDocument(quad_and_triangle + all_same, 1)));
    const std::string by_vertex = "\t\tLayerElementMaterial: 0 {\n\t\t\tMappingInformationType: \"ByVertice\"\n"
                                  "\t\t\tReferenceInformationType: \"IndexToDirect\"\n\t\t}\n";
    EXPECT_FALSE(load(meshDocument(quad_and_triangle + by_vertex, 1)));
}

// A lone corner is its own end marker, so -3 is a whole polygon. Unlike the case without
// materials, short polygons stay in the partition.
TEST(Geometry, ShortPolygonsWithMaterialsAddNoTriangles) {
    // A quad, a loose edge and a lone corner, all of material 0: kept, but only the quad has triangles.
    const std::string materials = "\t\tLayerElementMaterial: 0 {\n\t\t\tMappingInformationType: \"ByPolygon\"\n"
                                  "\t\t\tReferenceInformationType: \"IndexToDirect\"\n" +
                                  starred("Materials", "0,0,0") + "\t\t}\n";
    const ScenePtr scene = load(meshDocument(starred("Vertices", "0,0,0, 1,0,0, 1,1,0, 0,1,0") +
                                             starred("PolygonVertexIndex", "0,1,2,-4, 1,-4, -3") + materials, 1));
    ASSERT_TRUE(scene);
    const fbxdoc::Partition p = dataOf(*scene).getPartition(0);
    EXPECT_EQ(p.polygon_count, 3);
    // Adding n - 2 for each polygon would give 2 + 0 - 1 = 1; the lone corner has to count as
    // zero.
    EXPECT_EQ(p.triangles_count, 2);
    EXPECT_EQ(p.max_polygon_triangles, 2);
}

// A by-vertex value is found by way of the corner's vertex. With a direct layer the positions'
// index list already is that path and is shared, pointer and all: corner 5 is vertex 4 and reads
// the fifth normal.
TEST(Geometry, ByVertexLayersReachValuesThroughTheCorners) {
    const std::string direct = layer("LayerElementNormal", "Normals", "0,0,1, 0,0,2, 0,0,3, 0,0,4, 0,0,5",
                                     "ByVertice", "Direct");
    ScenePtr scene = load(meshDocument(quad_and_triangle + direct));
    ASSERT_TRUE(scene);
    fbxdoc::VertexAttribute normals = dataOf(*scene).getNormals();
    EXPECT_EQ(normals.indices, dataOf(*scene).getPositions().indices);
    EXPECT_EQ(normals.count, 7);
    EXPECT_EQ(normals.values[normals.indices[5]].z, 5.0f);

    const std::string indexed = layer("LayerElementNormal", "Normals", "0,0,1, 0,0,2", "ByVertice", "IndexToDirect",
                                      "NormalsIndex", "1,0,1,0,1");
    scene = load(meshDocument(quad_and_triangle + indexed));
    ASSERT_TRUE(scene);
    normals = dataOf(*scene).getNormals();
    ASSERT_EQ(normals.count, 7);
    // The corners are vertices 0,1,2,3,1,4,2, and each is looked up in NormalsIndex 1,0,1,0,1:
    // corner 4 is vertex 1, which gives 0, and corner 5 is vertex 4, which gives 1.
    const int expected[] = {1, 0, 1, 0, 0, 1, 1};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(normals.indices[i], expected[i]) << i;
    }
}

// One value per polygon is spread over its corners: 0 to 3 read the first normal, 4 to 6 the
// second. The second round puts the triangle's partition before the quad's, and the corner order
// must not change with it.
TEST(Geometry, ByPolygonLayersBecomePerCornerWhateverThePartitions) {
    const std::string normals = layer("LayerElementNormal", "Normals", "0,0,1, 0,0,-1", "ByPolygon", "Direct");
    const std::string materials = "\t\tLayerElementMaterial: 0 {\n\t\t\tMappingInformationType: \"ByPolygon\"\n"
                                  "\t\t\tReferenceInformationType: \"IndexToDirect\"\n" +
                                  starred("Materials", "1,0") + "\t\t}\n";
    for (const std::string& extra : {std::string(), materials}) {
        const ScenePtr scene = load(meshDocument(quad_and_triangle + normals + extra, 2));
        ASSERT_TRUE(scene);
        const fbxdoc::VertexAttribute n = dataOf(*scene).getNormals();
        ASSERT_EQ(n.count, 7);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(n.values[n.indices[i]].z, i < 4 ? 1.0f : -1.0f) << i;
        }
    }
}

// Two outcomes: -6 stands for vertex 5, where three exist, and refuses the document; one UV index
// of 7 with two pairs takes away that whole layer, and the rest loads.
TEST(Geometry, IndicesOutsideTheirValuesAreRefused) {
    // A corner naming a vertex that does not exist fails the document.
    EXPECT_FALSE(load(meshDocument(starred("Vertices", "0,0,0, 1,0,0, 1,1,0") +
                                   starred("PolygonVertexIndex", "0,1,-6"))));
    // A layer index outside its values leaves the layer out.
    const std::string bad_uv = layer("LayerElementUV", "UV", "0,0, 1,0", "ByPolygonVertex", "IndexToDirect",
                                     "UVIndex", "0,1,7,0,1,0,1");
    const ScenePtr scene = load(meshDocument(quad_and_triangle + bad_uv));
    ASSERT_TRUE(scene);
    EXPECT_EQ(dataOf(*scene).getUVs(0).count, 0);
    EXPECT_EQ(dataOf(*scene).getUVs(0).values, nullptr);
}

// Every index of a view names one of its values.
template <typename View>
void expectIndicesWithin(const View& view, int32_t values, const char* what) {
    // A fatal assertion leaves this helper, not the test that called it; here it keeps the loop
    // from reading a null list.
    ASSERT_NE(view.indices, nullptr) << what;
    for (int32_t i = 0; i < view.count; ++i) {
        EXPECT_GE(view.indices[i], 0) << what << " entry " << i;
        EXPECT_LT(view.indices[i], values) << what << " entry " << i;
    }
}

TEST(Geometry, ViewsHandOutOnlyIndicesOfTheirValues) {
    // A quad, a loose edge and a lone corner, without materials: the short polygons stay out of the
    // partition, and the per-vertex layers read through the same index list as the positions.
    const std::string vertices = starred("Vertices", "0,0,0, 1,0,0, 1,1,0, 0,1,0") +
                                 starred("PolygonVertexIndex", "0,1,2,-4, 1,-4, -3");
    const std::string normals = layer("LayerElementNormal", "Normals", "0,0,1, 0,0,2, 0,0,3, 0,0,4", "ByVertice",
                                      "Direct");
    const std::string uvs = layer("LayerElementUV", "UV", "0,0, 1,0, 1,1, 0,1", "ByVertice", "Direct");
    const std::string colors = layer("LayerElementColor", "Colors", "1,0,0,1, 0,1,0,1", "ByPolygonVertex",
                                     "IndexToDirect", "ColorIndex", "0,1,0,1,0,1,0");
    const ScenePtr scene = load(meshDocument(vertices + normals + uvs + colors));
    ASSERT_TRUE(scene);
    const GeometryData& data = dataOf(*scene);
    EXPECT_EQ(data.getPartition(0).polygon_count, 1);
    expectIndicesWithin(data.getPositions(), 4, "positions");
    expectIndicesWithin(data.getNormals(), 4, "normals");
    expectIndicesWithin(data.getUVs(0), 4, "UVs");
    expectIndicesWithin(data.getColors(), 2, "colours");
    // Corner 5 ends the loose edge, which the partition leaves out; its -4 has still been turned
    // into vertex 3, so it reads the fourth normal.
    EXPECT_EQ(data.getNormals().values[data.getNormals().indices[5]].z, 4.0f);
}

TEST(Geometry, UvSetsTangentsAndColors) {
    const std::string uv0 = layer("LayerElementUV", "UV", "0,0, 1,0, 1,1, 0,1, 2,0", "ByVertice", "Direct");
    const std::string uv1 = "\t\tLayerElementUV: 1 {\n\t\t\tMappingInformationType: \"ByPolygonVertex\"\n"
                            "\t\t\tReferenceInformationType: \"Direct\"\n" +
                            starred("UV", "0,0,1,0,1,1,0,1,1,0,2,0,1,1") + "\t\t}\n";
    // Layer 4 has neither mapping nor reference type, yet does not fail the document.
    const std::string uv4 = "\t\tLayerElementUV: 4 {\n" + starred("UV", "9,9") + "\t\t}\n";
    const std::string tangents = layer("LayerElementTangent", "Tangents", "1,0,0", "AllSame", "Direct");
    const std::string colors = layer("LayerElementColor", "Colors", "1,0,0,1, 0,1,0,1", "ByPolygon", "Direct");
    EXPECT_FALSE(load(meshDocument(quad_and_triangle + tangents)));  // "AllSame" is no layer mapping
    const ScenePtr scene = load(meshDocument(quad_and_triangle + uv0 + uv1 + uv4 + colors));
    ASSERT_TRUE(scene);
    const GeometryData& data = dataOf(*scene);
    EXPECT_EQ(data.getUVs(0).count, 7);
    EXPECT_EQ(data.getUVs(1).count, 7);
    // Corner 6 is the last of the seven pairs, as this layer has a value for each corner.
    EXPECT_EQ(data.getUVs(1).values[6].y, 1.0f);
    EXPECT_EQ(data.getUVs(2).count, 0);
    const fbxdoc::ColorAttribute c = data.getColors();
    ASSERT_EQ(c.count, 7);
    // Corner 6 belongs to the triangle, so it takes the second colour, whose green is 1.
    EXPECT_EQ(c.values[c.indices[6]].y, 1.0f);
}

// There is no Geometry object or connection here: the arrays lie in the model, which has a name
// but no id, and are plain lists without the star form. MAPPING is swapped first for a name the
// reader refuses and then for one it knows.
TEST(Geometry, OldFilesKeepVertexDataInTheModel) {
    const std::string text =
        "FBXHeaderExtension:  {\n\tFBXVersion: 6100\n}\n"
        "Objects:  {\n"
        "\tModel: \"Model::box\", \"Mesh\" {\n"
        "\t\tVertices: 0,0,0,1,0,0,1,1,0,0,1,0\n"
        "\t\tPolygonVertexIndex: 0,1,2,-4\n"
        "\t\tLayerElementNormal: 0 {\n"
        "\t\t\tMappingInformationType: \"MAPPING\"\n"
        "\t\t\tNormals: 0,0,1,0,0,1,0,0,1,0,0,1\n"
        "\t\t}\n"
        "\t}\n"
        "}\n";
    std::string unknown = text;
    unknown.replace(unknown.find("MAPPING"), 7, "ByPolygonVertice");
    EXPECT_FALSE(load(unknown));
    std::string fixed = text;
    fixed.replace(fixed.find("MAPPING"), 7, "ByPolygonVertex");
    const ScenePtr scene = load(fixed);
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->getMeshCount(), 1);
    EXPECT_STREQ(scene->getMesh(0)->name, "Model::box");
    const GeometryData& data = scene->getMesh(0)->getGeometryData();
    EXPECT_TRUE(data.hasVertices());
    EXPECT_EQ(data.getPositions().values_count, 4);
    EXPECT_EQ(data.getPartition(0).polygon_count, 1);
    EXPECT_EQ(data.getNormals().count, 4);
}

// Encoding 1 deflates the vertices and indices while the normals stay raw, so both ways of storing
// an array are read. The doubles come out as floats. The model is not connected to the root, and
// the scene lists it as a mesh all the same.
TEST(Geometry, BinaryGeometryWithDeflatedArraysAndDoubles) {
    const ScenePtr scene = load(buildBinary(
        {Node{"Objects",
              {},
              {Node{"Model", {L(1), S(objectName("m", "Model")), S("Mesh")}, {}},
               Node{"Geometry",
                    {L(2), S(objectName("g", "Geometry")), S("Mesh")},
                    {Node{"Vertices", {arrayD({0, 0, 0, 1, 0, 0, 1, 1, 0}, 1)}, {}},
                     Node{"PolygonVertexIndex", {arrayI({0, 1, -3}, 1)}, {}},
                     Node{"LayerElementNormal",
                          {I(0)},
                          {Node{"MappingInformationType", {S("ByPolygonVertex")}, {}},
                           Node{"ReferenceInformationType", {S("Direct")}, {}},
                           Node{"Normals", {arrayD({0, 0, 1, 0, 0, 1, 0, 0, 1})}, {}}}}}}}},
         Node{"Connections", {}, {Node{"C", {S("OO"), L(2), L(1)}, {}}}}},
        7500));
    ASSERT_TRUE(scene);
    const GeometryData& data = dataOf(*scene);
    EXPECT_EQ(data.getPositions().values[2].y, 1.0f);
    EXPECT_EQ(data.getPositions().indices[2], 2);
    EXPECT_EQ(data.getNormals().count, 3);
    EXPECT_EQ(scene->getGeometry(0), scene->getMesh(0)->getGeometry());
}

}  // namespace
