// The primitives the FBX importer makes from a mesh of every polygon kind, material partitions and
// per-corner attributes, held against a fingerprint of every float bit: a faster way of cutting
// polygons or emitting corners must give the same vertices in the same order.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fbx_test_files.h"
#include "objects3d/fbx/fbx_loader.h"
#include "objects3d/model_data.h"
#include "objects3d/primitive.h"
#include "util/data/data.h"

namespace {

using namespace fbxtest;

// A small deterministic generator, so the document is the same on every machine.
class Numbers {
public:
    uint32_t Next() {
        _state = _state * 1664525u + 1013904223u;
        return _state >> 8;
    }
    // A multiple of 1/64 in [-range, range]: exact in text, in doubles and in floats.
    double Step(int32_t range) { return static_cast<double>(static_cast<int32_t>(Next() % (128u * range + 1)) - 64 * range) / 64.0; }

private:
    uint32_t _state = 12345u;
};

struct Point {
    double x, y;
};

// Outlines in the plane, each in its own corner order.
std::vector<std::vector<Point>> Outlines() {
    return {
        {{0, 0}, {1, 0}, {0, 1}},                                  // triangle
        {{0, 0}, {2, 0}, {2, 1}, {0, 1}},                          // rectangle
        {{0, 0}, {0, 1}, {2, 1}, {2, 0}},                          // rectangle, turning the other way
        {{0, 0}, {3, 1}, {2, 3}, {-1, 2}},                         // tilted convex quad
        {{1, 0}, {2, 2}, {1, 1}, {0, 2}},                          // dart (concave quad)
        {{0, 0}, {2, 0}, {3, 2}, {1, 3}, {-1, 2}},                 // convex pentagon
        {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}},                  // concave pentagon
        {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},          // L shape
        {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}, {1, 1}, {1, 0.5}, {0, 0.5}},  // notched n-gon
        {{0, 0}, {1, 1}, {1, 0}, {0, 1}},                          // bow-tie
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}},                          // all on one line
        {{0, 0}, {1, 0}, {1, 0}, {0, 1}},                          // a corner given twice
        {{0, 0}, {1, 0}, {1, 1}, {0.5, 1}, {0, 1}},                // a straight corner
        {{0, 0}, {1, 0}},                                          // two corners
    };
}

// One mesh of many polygons, each outline scaled, placed in one of the three axis planes or a
// tilted one and moved; normals and colours per corner, UVs through an index list, and three
// materials given per polygon.
std::string PatchworkDocument() {
    Numbers numbers;
    std::vector<double> vertices;
    std::vector<int32_t> corners;
    std::vector<double> normals;
    std::vector<double> colors;
    std::vector<double> uvs;
    std::vector<int32_t> uvIndices;
    std::vector<int32_t> materials;
    const std::vector<std::vector<Point>> outlines = Outlines();
    for (int32_t polygon = 0; polygon < 240; ++polygon) {
        const std::vector<Point>& outline = outlines[static_cast<size_t>(polygon) % outlines.size()];
        const double scale = 0.25 * (1 + numbers.Next() % 8);
        const double offset[3] = {numbers.Step(20), numbers.Step(20), numbers.Step(20)};
        const uint32_t plane = numbers.Next() % 4;
        const auto first = static_cast<int32_t>(vertices.size() / 3);
        for (size_t i = 0; i < outline.size(); ++i) {
            const double u = outline[i].x * scale;
            const double v = outline[i].y * scale;
            double p[3] = {u, v, 0.0};
            if (plane == 1) p[0] = u, p[1] = 0.0, p[2] = v;
            if (plane == 2) p[0] = 0.0, p[1] = u, p[2] = v;
            if (plane == 3) p[0] = u, p[1] = v, p[2] = 0.5 * u - 0.25 * v;
            vertices.insert(vertices.end(), {p[0] + offset[0], p[1] + offset[1], p[2] + offset[2]});
            const auto corner = first + static_cast<int32_t>(i);
            corners.push_back(i + 1 == outline.size() ? ~corner : corner);
            normals.insert(normals.end(), {numbers.Step(1), numbers.Step(1), numbers.Step(1)});
            colors.insert(colors.end(), {numbers.Step(1), numbers.Step(1), numbers.Step(1), 1.0});
            uvIndices.push_back(static_cast<int32_t>(numbers.Next() % 16));
        }
        materials.push_back(static_cast<int32_t>(numbers.Next() % 3));
    }
    for (int32_t i = 0; i < 16; ++i) uvs.insert(uvs.end(), {i / 16.0, 1.0 - i / 32.0});

    const auto list = [](const auto& values) {
        std::string text;
        for (const auto& value : values) text += (text.empty() ? "" : ",") + fmt::format("{}", value);
        return text;
    };
    const auto array = [&list](const std::string& name, const auto& values) {
        return "\t\t\t" + name + ": *" + std::to_string(values.size()) + " {\n\t\t\t\ta: " + list(values) + "\n\t\t\t}\n";
    };
    const auto layer = [&array](const std::string& element, const std::string& reference, const std::string& arrays) {
        return "\t\t" + element + ": 0 {\n\t\t\tMappingInformationType: \"ByPolygonVertex\"\n"
               "\t\t\tReferenceInformationType: \"" + reference + "\"\n" + arrays + "\t\t}\n";
    };
    std::string objects = Model(1, "patchwork", "Mesh") + "\tGeometry: 2, \"Geometry::g\", \"Mesh\" {\n" +
                          array("Vertices", vertices).substr(1) + array("PolygonVertexIndex", corners).substr(1) +
                          layer("LayerElementNormal", "Direct", array("Normals", normals)) +
                          layer("LayerElementColor", "Direct", array("Colors", colors)) +
                          layer("LayerElementUV", "IndexToDirect", array("UV", uvs) + array("UVIndex", uvIndices)) +
                          "\t\tLayerElementMaterial: 0 {\n\t\t\tMappingInformationType: \"ByPolygon\"\n"
                          "\t\t\tReferenceInformationType: \"IndexToDirect\"\n" + array("Materials", materials) +
                          "\t\t}\n\t}\n";
    std::string connections = "\tC: \"OO\",1,0\n\tC: \"OO\",2,1\n";
    for (int32_t m = 0; m < 3; ++m) {
        objects += "\tMaterial: " + std::to_string(10 + m) + ", \"Material::m" + std::to_string(m) + "\", \"\" {\n\t}\n";
        connections += "\tC: \"OO\"," + std::to_string(10 + m) + ",1\n";
    }
    return Document({}, objects, connections);
}

// FNV-1a over the bytes of every value, in order.
class Fingerprint {
public:
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) _hash = (_hash ^ bytes[i]) * 1099511628211ull;
    }
    void Add(const std::vector<float>& values) {
        Add(static_cast<uint64_t>(values.size()));
        Add(values.data(), values.size() * sizeof(float));
    }
    void Add(uint64_t value) { Add(&value, sizeof(value)); }
    uint64_t Value() const { return _hash; }

private:
    uint64_t _hash = 14695981039346656037ull;
};

TEST(FbxMeshPrimitives, PatchworkOfPolygonKindsKeepsEveryVertexBit) {
    g_dataFileMode = 0;
    const Files files;
    ModelData model;
    fbx::FBX_Loader(files.Write(PatchworkDocument()), model, KeepBytesFactory());
    ASSERT_EQ(model.meshes.size(), 1u);
    ASSERT_EQ(model.primitives.size(), 3u);
    Fingerprint all;
    size_t vertices = 0;
    for (const auto& primitive : model.primitives) {
        const Primitive& p = *primitive;
        EXPECT_EQ(p.positions.size() % 9, 0u);
        EXPECT_EQ(p.normals.size(), p.positions.size());
        EXPECT_EQ(p.texcoords.size() / 2, p.positions.size() / 3);
        EXPECT_EQ(p.colors.size() / 4, p.positions.size() / 3);
        EXPECT_TRUE(p.tangents.empty());
        all.Add(p.material_index);
        all.Add(p.positions);
        all.Add(p.normals);
        all.Add(p.texcoords);
        all.Add(p.colors);
        vertices += p.positions.size() / 3;
    }
    EXPECT_EQ(vertices, 1692u);
    EXPECT_EQ(all.Value(), 0x7f64a7ff55427939ull) << fmt::format("fingerprint {:#x}", all.Value());
}

}  // namespace
