/*
 * Builds node trees in memory and writes them as glTF files whose nodes share one triangle mesh.
 * GroupedNodes and ChainedNodes fill the parallel arrays of a NodeGraph; the two writers turn a
 * graph into JSON with NodeGraphJson and save it with the triangle's bytes, as two files or one. A
 * node's transform depends on its index alone, so NodeGraphLocal can give the expected matrix
 * without reading a file.
 */
#include "gltf_node_files.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/transform.hpp>

#include "gltf_test_files.h"

namespace {

glm::vec3 Translation(size_t index) {
    // The steps are binary fractions, so the values are exact floats: index 8 gives (0.25, 0.5,
    // -0.25).
    return {static_cast<float>(index % 7) * 0.25f, static_cast<float>(index % 5) * 0.5f - 1.0f,
            -static_cast<float>(index % 3) * 0.125f};
}

// A rotation about a tilted axis, as the file stores it (x, y, z, w), unit length.
glm::quat Rotation(size_t index) {
    const float angle = static_cast<float>(index % 11) * 0.1f;
    // angleAxis needs a unit axis, hence the normalize. Angles run from 0 to 1 radian, and every
    // eleventh node is unrotated.
    return glm::angleAxis(angle, glm::normalize(glm::vec3(0.3f, 1.0f, 0.2f)));
}

}  // namespace

NodeGraph GroupedNodes(size_t groups, size_t perGroup, bool uniqueNames) {
    NodeGraph graph;
    const size_t count = 1 + groups + groups * perGroup;
    graph.names.resize(count);
    graph.children.resize(count);
    graph.meshes.assign(count, false);
    graph.names[0] = "root";
    for (size_t g = 0; g < groups; ++g) {
        const size_t group = 1 + g;
        graph.names[group] = fmt::format("group{}", g);
        graph.children[0].push_back(group);
        for (size_t k = 0; k < perGroup; ++k) {
            // Leaves follow all the groups, one group's run after another: with 2 groups of 3, g =
            // 1 and k = 2 give 1 + 2 + 3 + 2 = 8, the last of 9 nodes.
            const size_t leaf = 1 + groups + g * perGroup + k;
            graph.names[leaf] = uniqueNames ? fmt::format("g{}-leaf{}", g, k) : fmt::format("g{}-leaf", g);
            graph.children[group].push_back(leaf);
            graph.meshes[leaf] = true;
        }
    }
    return graph;
}

NodeGraph ChainedNodes(size_t depth, bool uniqueNames) {
    NodeGraph graph;
    graph.names.assign(depth, "link");
    for (size_t i = 0; uniqueNames && i < depth; ++i) graph.names[i] = fmt::format("link{}", i);
    graph.children.resize(depth);
    graph.meshes.assign(depth, false);
    // Written as i + 1 < depth because depth - 1 would wrap round for a depth of 0.
    for (size_t i = 0; i + 1 < depth; ++i) graph.children[i].push_back(i + 1);
    if (depth > 0) graph.meshes[depth - 1] = true;
    return graph;
}

glm::mat4 NodeGraphLocal(size_t index) {
    // The scale test compares this matrix byte for byte, so regrouping the products could break it
    // through rounding alone.
    return glm::mat4(1.0f) * glm::translate(Translation(index)) * glm::mat4_cast(Rotation(index));
}

namespace {

// The graph's JSON; `bufferUri` names its buffer's file ("" for a binary file's own chunk).
std::string NodeGraphJson(const NodeGraph& graph, const std::string& bufferUri, size_t bufferBytes) {
    std::string nodes;
    nodes.reserve(graph.size() * 120);
    for (size_t i = 0; i < graph.size(); ++i) {
        if (i > 0) nodes += ",\n";
        nodes += "{";
        // The optional members can each end in a comma because translation and rotation always
        // follow. Names go in unescaped, so they must hold no quote or backslash.
        if (!graph.names[i].empty()) nodes += fmt::format(R"("name": "{}", )", graph.names[i]);
        if (!graph.children[i].empty()) nodes += fmt::format(R"("children": [{}], )", fmt::join(graph.children[i], ", "));
        if (graph.meshes[i]) nodes += R"("mesh": 0, )";
        const glm::vec3 t = Translation(i);
        const glm::quat r = Rotation(i);
        // fmt prints the shortest digits that read back as the same float, so the file loses no
        // precision.
        nodes += fmt::format(R"("translation": [{}, {}, {}], "rotation": [{}, {}, {}, {}]}})", t.x, t.y, t.z, r.x, r.y,
                             r.z, r.w);
    }
    const std::string uri = bufferUri.empty() ? std::string() : fmt::format(R"("uri": "{}", )", bufferUri);
    // The scene lists node 0 alone, so a graph needs at least that node, and others are in the
    // scene only as its descendants.
    return fmt::format(R"({{"asset": {{"version": "2.0"}}, "scene": 0, "scenes": [{{"nodes": [0]}}],
 "buffers": [{{{}"byteLength": {}}}],
 "bufferViews": [{{"buffer": 0, "byteOffset": 0, "byteLength": 36}}, {{"buffer": 0, "byteOffset": 36, "byteLength": 3}}],
 "accessors": [{{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]}},
               {{"bufferView": 1, "componentType": 5121, "count": 3, "type": "SCALAR"}}],
 "materials": [{{"name": "Plain"}}],
 "meshes": [{{"name": "Tri", "primitives": [{{"attributes": {{"POSITION": 0}}, "indices": 1, "material": 0}}]}}],
 "nodes": [{}]}})",
                       uri, bufferBytes, nodes);
}

}  // namespace

std::string WriteNodeGraph(const std::filesystem::path& dir, const std::string& stem, const NodeGraph& graph) {
    const GltfBlob blob = TriangleBlob();
    WriteBytes(dir / (stem + ".bin"), blob.bytes);
    // The URI has no folder because it is resolved relative to the .gltf file.
    const std::string json = NodeGraphJson(graph, stem + ".bin", blob.bytes.size());
    const std::filesystem::path path = dir / (stem + ".gltf");
    WriteBytes(path, std::vector<uint8_t>(json.begin(), json.end()));
    return path.string();
}

std::string WriteNodeGraphGlb(const std::filesystem::path& dir, const std::string& stem, const NodeGraph& graph) {
    const GltfBlob blob = TriangleBlob();
    const std::filesystem::path path = dir / (stem + ".glb");
    WriteBytes(path, GlbBytes(NodeGraphJson(graph, "", blob.bytes.size()), blob.bytes));
    return path.string();
}
