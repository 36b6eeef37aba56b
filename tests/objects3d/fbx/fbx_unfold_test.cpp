// A small file whose compressed index array unfolds to millions of triangle corners is refused
// before the corners are written out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbx_test_files.h"
#include "fbxdoc/fbx_builder.h"
#include "objects3d/fbx/fbx_loader.h"
#include "objects3d/model_data.h"
#include "util/data/data.h"

TEST(FbxUnfold, CornersFarBeyondTheFilesSizeAreRefused) {
    g_dataFileMode = 0;
    // 2.5 million triangles over three vertices: 90 MB of corners from a file of some 100 kB.
    std::vector<int32_t> indices;
    for (int32_t t = 0; t < 2500000; ++t) indices.insert(indices.end(), {0, 1, -3});
    using fbxtest::L;
    using fbxtest::Node;
    using fbxtest::S;
    const Node settings{"GlobalSettings", {}, {Node{"Properties70", {}, {fbxtest::P70("UnitScaleFactor", "double", {fbxtest::D(1)})}}}};
    const Node objects{"Objects",
                       {},
                       {Node{"Geometry",
                             {L(1), S(fbxtest::objectName("g", "Geometry")), S("Mesh")},
                             {Node{"Vertices", {fbxtest::arrayD({0, 0, 0, 1, 0, 0, 0, 1, 0})}, {}},
                              Node{"PolygonVertexIndex", {fbxtest::arrayI(indices, 1)}, {}}}},
                        Node{"Model", {L(2), S(fbxtest::objectName("Fan", "Model")), S("Mesh")}, {}}}};
    const Node connections{"Connections", {}, {Node{"C", {S("OO"), L(1), L(2)}, {}}, Node{"C", {S("OO"), L(2), L(0)}, {}}}};
    const std::vector<uint8_t> bytes = fbxtest::buildBinary({settings, objects, connections}, 7400);
    ASSERT_LT(bytes.size(), 1000000u);
    const fbxtest::Files files;
    const std::string path = files.Write(std::string(bytes.begin(), bytes.end()));
    fbxtest::ExpectFatal(
        [&] {
            ModelData model;
            fbx::FBX_Loader(path, model, fbxtest::KeepBytesFactory());
        },
        "FBX mesh Fan of .*model0\\.fbx would unfold to more than [0-9]+ bytes of vertices");
}
