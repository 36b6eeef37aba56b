/*
 * Writes small FBX documents to disk, imports them with fbx::ImportFBX and checks the resulting
 * ModelData: node links, triangles, normals, units and axes. Most documents come from text
 * builders shared with the other FBX tests. A test then splices in a layer, cuts the text or
 * overwrites part of it to reach one behaviour of the importer. Inputs that must be refused are
 * matched against the expected fatal message, and damaged ones are judged by the exit code of a
 * separate process. That last check relies on the sanitizer hook defined below.
 */
#include "objects3d/fbx/fbx_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "fbx_test_files.h"
#include "objects3d/fbx/fbx_helpers.h"
#include "objects3d/mesh.h"
#include "objects3d/model_data.h"
#include "objects3d/primitive.h"
#include "objects3d/scene_node.h"
#include "util/data/data.h"

// AddressSanitizer calls this hook at startup to read its options. Its usual exit code after a
// report is 1, the same code DamagedFilesStopCleanly expects from a refused import, so a memory
// error there would pass as a proper refusal. With 86 the two can be told apart.
extern "C" const char* __asan_default_options() { return "exitcode=86"; }  // NOLINT: sanitizer hook

namespace {

using namespace fbxtest;

// GoogleTest builds a fresh fixture for each test, so `_files` is not shared between them.
// g_dataFileMode is a global that other tests in the same program may change, hence the reset
// before each test.
class FbxLoaderTest : public testing::Test {
protected:
    void SetUp() override { g_dataFileMode = 0; }  // loose files on disk
    std::string Write(const std::string& text) { return _files.Write(text); }
    static const SceneNode* Find(const ModelData& model, const std::string& name) { return FindNode(model, name); }
    Files _files;
};

// Half the length of the cross product of two edges, read from the nine floats starting at
// `first`; the caller guarantees that they exist. The result has no sign, so winding does not
// matter, and a triangle reaching outside its polygon adds to a sum instead of cancelling out.
// Doubles keep tiny areas accurate.
double TriangleArea(const std::vector<float>& p, size_t first) {
    const glm::dvec3 a(p[first], p[first + 1], p[first + 2]);
    const glm::dvec3 b(p[first + 3], p[first + 4], p[first + 5]);
    const glm::dvec3 c(p[first + 6], p[first + 7], p[first + 8]);
    return glm::length(glm::cross(b - a, c - a)) * 0.5;
}

TEST_F(FbxLoaderTest, QuadGivesTwoTrianglesOfItsOwnCorners) {
    // A polygon's last index is stored as its bitwise complement, which marks the end: -4 is ~3,
    // so this is the quad 0,1,2,3. The 12 counts vertex floats and the 4 counts polygon corners.
    const std::string path = Write(MeshDocument({}, "0,0,0, 1,0,0, 1,1,0, 0,1,0", 12, "0,1,2,-4", 4));
    ModelData model;
    fbx::ImportFBX(path, model);
    ASSERT_EQ(model.nodes.size(), 3u);  // file node, root, mesh model
    EXPECT_EQ(model.nodes[0]->name, path);
    EXPECT_EQ(model.nodes[1]->parent, 0);
    // The link between file node and root is checked from both ends, since parent index and child
    // list are stored separately and could disagree.
    EXPECT_EQ(model.nodes[0]->children, std::vector<uint32_t>{1});
    const SceneNode* shape = Find(model, "shape");
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->meshes.size(), 1u);
    const Mesh& mesh = *model.meshes[shape->meshes[0]];
    EXPECT_EQ(mesh.name, shape->name);
    ASSERT_EQ(mesh.primitives.size(), 1u);
    const Primitive& primitive = *mesh.primitives[0];
    EXPECT_EQ(primitive.position_stride, 3u);
    EXPECT_EQ(primitive.normal_stride, 0u);
    // The corners are written out per triangle instead of being shared through indices, which is
    // why four vertices become 2 triangles * 3 corners * 3 floats = 18 values.
    EXPECT_TRUE(primitive.indices.empty());
    ASSERT_EQ(primitive.positions.size(), 18u);
    ASSERT_NE(primitive.material, nullptr);
    // Lengths in centimeters become meters.
    double area = 0.0;
    // Every coordinate must be 0 or 0.01, so a corner that is averaged, left unscaled or moved out
    // of the quad's plane fails here.
    for (size_t v = 0; v < 18; ++v) EXPECT_TRUE(std::fabs(primitive.positions[v]) < 1e-6f || std::fabs(primitive.positions[v] - 0.01f) < 1e-6f);
    for (size_t t = 0; t < 2; ++t) area += TriangleArea(primitive.positions, t * 9);
    // The 1 by 1 centimeter quad covers 0.01 * 0.01 = 1e-4 square meters, 5e-5 from each triangle.
    EXPECT_NEAR(area, 1e-4, 1e-9);
}

// Triangulation is checked by count and total area, which leaves the choice of diagonals open. A
// polygon of n corners must give n - 2 triangles.
TEST_F(FbxLoaderTest, PolygonAreasAddUp) {
    struct Case {
        const char* name;
        std::string vertices;
        int floats;
        std::string polygon;
        int corners;
        double area;  // in file units squared
        size_t triangles;
    };
    // The L is a 2 by 2 square less a 1 by 1 corner: 3. The arrow is a 4 by 4 square less a notch
    // of base 4 and height 3: 16 - 6 = 10; a plain fan from its first corner would sum to 8 + 2 +
    // 4 = 14 and fail. The collinear polygon has no area, yet its two triangles must still be
    // there. In the last case 0.0078125 is exactly one float step at 100000, so any coarser
    // rounding would merge the corners.
    const Case cases[] = {
        {"concave L", "0,0,0, 2,0,0, 2,1,0, 1,1,0, 1,2,0, 0,2,0", 18, "0,1,2,3,4,-6", 6, 3.0, 4},
        {"concave arrow in XZ", "0,0,0, 4,0,0, 4,0,4, 2,0,1, 0,0,4", 15, "0,1,2,3,-5", 5, 10.0, 3},
        {"collinear falls back", "0,0,0, 1,0,0, 2,0,0, 3,0,0", 12, "0,1,2,-4", 4, 0.0, 2},
        // Corners far from the origin that differ by less than the old rounding step stay apart.
        {"large coordinates", "100000,0,0, 100000.0078125,0,0, 100000.0078125,0.0078125,0, 100000,0.0078125,0", 12,
         "0,1,2,-4", 4, 0.0078125 * 0.0078125, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With a scale of 100 one file unit is one meter, so the areas in the table compare
        // directly with the imported ones.
        Settings meters;
        meters.unitScale = "100";
        ModelData model;
        fbx::ImportFBX(Write(MeshDocument(meters, c.vertices, c.floats, c.polygon, c.corners)), model);
        ASSERT_EQ(model.primitives.size(), 1u);
        const std::vector<float>& p = model.primitives[0]->positions;
        ASSERT_EQ(p.size(), c.triangles * 9);
        double area = 0.0;
        for (size_t t = 0; t < c.triangles; ++t) area += TriangleArea(p, t * 9);
        // The relative part of the tolerance suits areas from 6e-5 to 10; the small absolute part
        // is what remains for the collinear case, whose area is 0.
        EXPECT_NEAR(area, c.area, c.area * 1e-3 + 1e-9);
    }
}

// The three corner normals are (0,0,2), (0,0,0) and (0,0,1). The first must be brought to length
// 1, while dividing the second by its own length would give NaN.
TEST_F(FbxLoaderTest, NormalsAreTurnedAndZeroNormalsStayFinite) {
    const std::string normals = "\t\tLayerElementNormal: 0 {\n\t\t\tMappingInformationType: \"ByPolygonVertex\"\n"
                                "\t\t\tReferenceInformationType: \"Direct\"\n\t\t\tNormals: *9 {\n"
                                "\t\t\t\ta: 0,0,2, 0,0,0, 0,0,1\n\t\t\t}\n\t\t}\n";
    std::string text = MeshDocument({}, "0,0,0, 1,0,0, 0,1,0", 9, "0,1,-3", 3);
    // Replacing zero characters inserts the layer just before the index array, which puts it
    // inside the Geometry element. If that text were not found, replace would throw
    // std::out_of_range.
    text.replace(text.find("\t\tPolygonVertexIndex"), 0, normals);
    ModelData model;
    fbx::ImportFBX(Write(text), model);
    const Primitive& primitive = *model.primitives[0];
    ASSERT_EQ(primitive.normal_stride, 3u);
    ASSERT_EQ(primitive.normals.size(), 9u);
    for (const float v : primitive.normals) EXPECT_TRUE(std::isfinite(v));
    size_t unit = 0;
    for (size_t v = 0; v < 3; ++v) {
        const glm::vec3 n(primitive.normals[v * 3], primitive.normals[v * 3 + 1], primitive.normals[v * 3 + 2]);
        if (std::fabs(glm::length(n) - 1.0f) < 1e-6f) ++unit;
    }
    // Exactly two: the long normal and the one already of unit length. The zero normal has no
    // direction and must not be given an invented one of length 1.
    EXPECT_EQ(unit, 2u);
}

TEST_F(FbxLoaderTest, UnitsAndAxesShapeTheLocalMatrices) {
    struct Case {
        const char* name;
        Settings settings;
        glm::mat4 axis;
        glm::vec3 translation;  // of the child's world matrix
    };
    const glm::mat4 identity(1.0f);
    // The file's up axis lands on +Y.
    const glm::mat4 zUp = glm::rotate(identity, glm::radians(-90.0f), glm::vec3(1, 0, 0));
    // glm::scale multiplies on the right, so a vector is mirrored in Z first and rotated
    // afterwards. Together they swap Y and Z, taking the child's direction (0,1,0) to (0,0,1).
    const glm::mat4 zDown = glm::scale(glm::rotate(identity, glm::radians(90.0f), glm::vec3(1, 0, 0)), glm::vec3(1, 1, -1));
    const glm::mat4 xUp = glm::rotate(identity, glm::radians(90.0f), glm::vec3(0, 0, 1));
    EXPECT_LT(glm::length(glm::vec3(zUp * glm::vec4(0, 0, 1, 0)) - glm::vec3(0, 1, 0)), 1e-6f);
    EXPECT_LT(glm::length(glm::vec3(xUp * glm::vec4(1, 0, 0, 0)) - glm::vec3(0, 1, 0)), 1e-6f);
    // The child sits 100 file units along Y: 1 m in centimeters, 100 m in meters and 0.1 m in
    // millimeters. The value 100.0000001 shows that the unit is compared with some tolerance. For
    // Z up the child's offset turns to (0,0,-1), for X up to (-1,0,0).
    const Case cases[] = {
        {"Y up in centimeters", {1, 1, 0, "1"}, identity, {0, 1, 0}},
        {"Y up in meters", {1, 1, 0, "100.0000001"}, identity, {0, 100, 0}},
        {"Y up in millimeters, CoordAxis 1", {1, 1, 1, "0.1"}, glm::scale(identity, glm::vec3(1, 1, -1)), {0, 0.1f, 0}},
        {"Z up", {2, 1, 0, "1"}, zUp, glm::vec3(zUp * glm::vec4(0, 1, 0, 0))},
        {"Z down, CoordAxis 1", {2, -1, 1, "1"}, zDown, glm::vec3(zDown * glm::vec4(0, 1, 0, 0))},
        {"X up", {0, 1, 0, "1"}, xUp, glm::vec3(xUp * glm::vec4(0, 1, 0, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string objects = "\tModel: 1, \"Model::parent\", \"Null\" {\n\t}\n"
                                    "\tModel: 3, \"Model::child\", \"Null\" {\n" + Properties(Translation("0,100,0")) + "\t}\n";
        ModelData model;
        fbx::ImportFBX(Write(Document(c.settings, objects, "\tC: \"OO\",1,0\n\tC: \"OO\",3,1\n")), model);
        const SceneNode* root = Find(model, "RootNode");
        const SceneNode* parent = Find(model, "parent");
        const SceneNode* child = Find(model, "child");
        ASSERT_TRUE(root && parent && child);
        EXPECT_EQ(child->parent, static_cast<int32_t>(parent->index));
        EXPECT_EQ(parent->children, std::vector<uint32_t>{child->index});
        // The axes turn once, at the root object's node; the nodes below keep the file's own frame.
        for (int col = 0; col < 4; ++col) {
            for (int row = 0; row < 4; ++row) {
                // glm matrices are indexed by column first. The expected axis matrix holds no unit
                // factor, so the unit conversion must show up in the child's translation and not
                // as a scale on the root.
                EXPECT_NEAR(root->local_matrices[0][col][row], c.axis[col][row], 1e-6f);
                EXPECT_NEAR(parent->local_matrices[0][col][row], identity[col][row], 1e-6f);
            }
        }
        const glm::mat4 world = root->local_matrices[0] * parent->local_matrices[0] * child->local_matrices[0];
        EXPECT_LT(glm::length(glm::vec3(world[3]) - c.translation), 1e-4f);
    }
}

TEST_F(FbxLoaderTest, DeepChainsAndWideFansOfNullModelsImport) {
    // Every model the child of the one before, or all of them children of the root: the import walks,
    // links and frees them without recursing or walking their ancestors (a recursive walk or
    // destructor chain overflows the stack long before 100,000 levels under the sanitizers).
    struct Case {
        const char* name;
        int64_t models;
        bool chain;
    };
    for (const Case& c : {Case{"chain", 100000, true}, Case{"fan", 100000, false}}) {
        SCOPED_TRACE(c.name);
        std::string objects;
        std::string connections;
        for (int64_t id = 1; id <= c.models; ++id) {
            objects += Model(static_cast<uint64_t>(id), "m" + std::to_string(id), "Null");
            // In the chain, model 1 connects to id 0, the document's root, and model 5 to model 4.
            // In the fan every model connects to 0.
            connections += "\tC: \"OO\"," + std::to_string(id) + "," + std::to_string(c.chain ? id - 1 : 0) + "\n";
        }
        ModelData model;
        fbx::ImportFBX(Write(Document({}, objects, connections)), model);
        ASSERT_EQ(model.nodes.size(), static_cast<size_t>(c.models) + 2);  // file node, root, models
        const SceneNode* root = Find(model, "RootNode");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->children.size(), c.chain ? 1u : static_cast<size_t>(c.models));
        // Only three models are sampled. The samples start at 2 because the chain case looks up
        // model id - 1, and there is no model named m0.
        for (const int64_t id : {int64_t{2}, c.models / 2, c.models}) {
            const SceneNode* node = Find(model, "m" + std::to_string(id));
            const SceneNode* parent = c.chain ? Find(model, "m" + std::to_string(id - 1)) : root;
            ASSERT_TRUE(node != nullptr && parent != nullptr) << id;
            EXPECT_EQ(node->parent, static_cast<int32_t>(parent->index)) << id;
        }
    }
}

// The one-triangle mesh with `layer` added to its geometry.
std::string WithLayer(const std::string& layer) {
    std::string text = MeshDocument({}, "0,0,0, 1,0,0, 0,1,0", 9, "0,1,-3", 3);
    // The layer text must be a complete element, as it lands between the members of the Geometry
    // element.
    text.replace(text.find("\t\tPolygonVertexIndex"), 0, layer);
    return text;
}

// Tools write a UV layer for a mesh that was never unwrapped with no UV array in it: the mesh
// imports without texture coordinates (the whole file was refused).
TEST_F(FbxLoaderTest, LayersWithoutValuesAreLeftOut) {
    const std::string emptyUVs = "\t\tLayerElementUV: 0 {\n\t\t\tName: \"UVMap\"\n\t\t\tMappingInformationType: "
                                 "\"ByPolygonVertex\"\n\t\t\tReferenceInformationType: \"IndexToDirect\"\n\t\t}\n";
    const std::string emptyNormals = "\t\tLayerElementNormal: 0 {\n\t\t\tMappingInformationType: \"ByVertice\"\n"
                                     "\t\t\tReferenceInformationType: \"Direct\"\n\t\t}\n";
    // Each layer is tried alone and then both together, so that leaving one out does not depend on
    // the other being present. A stride of 0 marks an attribute as absent.
    for (const std::string& layer : {emptyUVs, emptyNormals, emptyUVs + emptyNormals}) {
        ModelData model;
        fbx::ImportFBX(Write(WithLayer(layer)), model);
        ASSERT_EQ(model.primitives.size(), 1u);
        const Primitive& primitive = *model.primitives[0];
        EXPECT_EQ(primitive.positions.size(), 9u);
        EXPECT_EQ(primitive.texcoord_stride, 0u);
        EXPECT_EQ(primitive.normal_stride, 0u);
    }
}

// The expected messages are regular expressions, hence the escaped parentheses and dots. Most of
// them also require the name of the written file, so the user can tell which model was refused.
TEST_F(FbxLoaderTest, FatalCases) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    Settings inches;
    inches.unitScale = "2.54";
    Settings sideways;
    // The axes are numbered 0 to 2 for X, Y and Z, so 3 names none of them.
    sideways.upAxis = 3;
    Settings valueless;
    valueless.unitScale = "";
    std::string unitless = Document({}, "", "");
    // Erasing without a count removes everything to the end of the text, so the closing braces of
    // the property list and of its parent element are put back afterwards.
    unitless.erase(unitless.find("\t\t\tP: \"UnitScaleFactor\""));
    unitless += "\t\t}\n}\n";
    // The binary samples contain zero bytes, so they are given with an explicit length; otherwise
    // the string would end at the first zero. The signature takes 23 bytes and the version 4, so
    // the first record starts at byte 27. An end offset of 5 therefore points back before the
    // record itself. In the cut document the offset field is whole, but the bytes after it are
    // missing.
    const Case cases[] = {
        {"inch file", Document(inches, "", ""), "fbx::ReadFbxMetersPerUnit: unexpected UnitScaleFactor 2.54\nthis engine reads FBX files in meters, "
         "decimeters, centimeters or millimeters \\(UnitScaleFactor 100, 10, 1 or 0.1\\); re-export the model in one "
         "of these units\nWhile importing .*model[0-9]+\\.fbx"},
        {"file without a unit", unitless, "fbx::ReadFbxMetersPerUnit: UnitScaleFactor property not found"},
        {"unit without a value", Document(valueless, "", ""),
         "fbx::ReadFbxMetersPerUnit: UnitScaleFactor value missing"},
        {"bad up axis", Document(sideways, "", ""), "Unexpected up-vector"},
        // A refused document carries the reader's reason and the file's name.
        {"not a document", std::string("Kaydara FBX Binary  \0\x1a\0\xe8\x1c\0\0\x05\0\0\0\0", 32),
         "fbx::ReadFbxMetersPerUnit: scene is null\n.*model[0-9]+\\.fbx: a record's end offset lies inside the record "
         "itself \\(in the top-level record at byte 27"},
        {"cut document", std::string("Kaydara FBX Binary  \0\x1a\0\xe8\x1c\0\0\x40\0\0\0", 31),
         "scene is null\n.*model[0-9]+\\.fbx: the file ends inside a record's field"},
        {"old document", std::string("Kaydara FBX Binary  \0\x1a\0\x70\x17\0\0\0\0\0\0", 31),
         "scene is null\n.*model[0-9]+\\.fbx: binary version 6000 is older than 6100"},
        {"open text element", std::string("; comment\nObjects {\n}\n"),
         "scene is null\n.*model[0-9]+\\.fbx: the text element starting on line 2 cannot be read"},
        {"mesh without vertices", Document({}, "\tModel: 1, \"Model::m\", \"Mesh\" {\n\t}\n", "\tC: \"OO\",1,0\n"),
         "Mesh has no geometry"},
        // An object the reader refuses is named with what is wrong with it.
        {"layer of an unknown mapping", WithLayer("\t\tLayerElementNormal: 0 {\n\t\t\tMappingInformationType: \"ByEdge\"\n"
                                                  "\t\t\tNormals: *3 {\n\t\t\t\ta: 0,0,1\n\t\t\t}\n\t\t}\n"),
         "scene is null\n.*model[0-9]+\\.fbx: Geometry 'g' \\(id 2\\): a layer's MappingInformationType is none of"},
        {"material layer by edge", WithLayer("\t\tLayerElementMaterial: 0 {\n\t\t\tMappingInformationType: \"ByEdge\"\n"
                                             "\t\t\tReferenceInformationType: \"IndexToDirect\"\n\t\t}\n"),
         "scene is null\n.*model[0-9]+\\.fbx: Geometry 'g' \\(id 2\\): its material layer is neither AllSame nor"},
        {"vertices without polygons", Document({}, "\tGeometry: 2, \"Geometry::g\", \"Mesh\" {\n\t\tVertices: *3 {\n"
                                                   "\t\t\ta: 0,0,0\n\t\t}\n\t}\n", ""),
         "scene is null\n.*model[0-9]+\\.fbx: Geometry 'g' \\(id 2\\): it has Vertices but no PolygonVertexIndex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.text);
        ModelData model;
        ExpectFatal([&] { fbx::ImportFBX(path, model); }, c.message);
    }
    ModelData model;
    ExpectFatal([&] { fbx::ImportFBX("/nonexistent/dir/model.fbx", model); }, "FBX_Loader constructor failed \\(/nonexistent/dir/model.fbx\\)");
}

// Cut and damaged files either import or stop with the engine's own message: never a sanitizer
// report or a crash (the sanitizer's exit code is moved off the engine's).
TEST_F(FbxLoaderTest, DamagedFilesStopCleanly) {
    // Five vertices, used by a quad (0,1,2,3) and a triangle (1,4,2), so that damage can hit a
    // polygon boundary as well as a count.
    const std::string good = MeshDocument({}, "0,0,0, 1,0,0, 1,1,0, 0,1,0, 2,0,0", 15, "0,1,2,-4,1,4,-3", 7,
                                          Properties(Translation("1,2,3")));
    std::vector<std::string> variants;
    // Starts past the first 40 characters and steps by a quarter of the text, so the cuts fall in
    // different sections of the document.
    for (size_t cut = 40; cut < good.size(); cut += good.size() / 4) variants.push_back(good.substr(0, cut));
    for (const char* from : {"-4", "4,-3", "*15", "0,1,2", "100"}) {
        std::string bad = good;
        const size_t at = bad.rfind(from);
        if (at == std::string::npos) continue;
        // The count becomes far larger than the data that follows it. The other places become
        // 9,99: in the triangle's 4,-3 this gives indices beyond the five vertices and also
        // removes the negative index that closes the polygon.
        bad.replace(at, std::string(from).size(), std::string(from) == "*15" ? "*999999999" : "9,99");
        variants.push_back(bad);
    }
    for (size_t i = 0; i < variants.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string path = Write(variants[i]);
        // The import runs in a process of its own because a refusal ends the process. Only code 1
        // passes, so a sanitizer report, which exits with 86, fails the test.
        EXPECT_EQ(RunForked([&] {
                      ModelData model;
                      fbx::ImportFBX(path, model);
                  }).code,
                  1);
    }
}

}  // namespace
