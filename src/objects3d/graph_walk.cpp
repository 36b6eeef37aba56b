#include "objects3d/graph_walk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "objects3d/lane_math.h"
#include "util/log/exit_msg.h"

namespace {

// The positions of a primitive as vertices; fatal unless there are three floats per vertex.
size_t VertexCount(const Primitive& primitive) {
    if (primitive.position_stride != 3) ExitMsg(__FILE__, __LINE__, "Vertices stride is not 3!? (bbox_internal)");
    return primitive.positions.size() / 3;
}

glm::vec3 VertexAt(const Primitive& primitive, size_t vertex) {
    return {primitive.positions[vertex * 3], primitive.positions[vertex * 3 + 1], primitive.positions[vertex * 3 + 2]};
}

void GrowByVertex(BoundingBox& box, const glm::vec3& vertex, const std::vector<glm::mat4>& matrices) {
    for (const glm::mat4& matrix : matrices) box.Grow(glm::vec3(matrix * glm::vec4(vertex, 1.0f)));
}

// Each world matrix's columns, in order, for the tight loops below.
template <typename Visit>
void ForEachWorld(const std::vector<glm::mat4>& matrices, Visit&& visit) {
    for (const glm::mat4& matrix : matrices) visit(LaneMatrix(matrix));
}

template <typename Visit>
void ForEachWorld(const ParentTimesLocals& matrices, Visit&& visit) {
    const LaneMatrix parent(matrices.parent);
    for (const glm::mat4& local : matrices.locals) visit(LaneMatrix(parent.Times(local)));
}

bool NoWorlds(const std::vector<glm::mat4>& matrices) { return matrices.empty(); }
bool NoWorlds(const ParentTimesLocals& matrices) { return matrices.locals.empty(); }

// The matrices as a list, for the plain walk; a product is written into `room`.
const std::vector<glm::mat4>& WrittenOut(const std::vector<glm::mat4>& matrices, std::vector<glm::mat4>& /*room*/) {
    return matrices;
}

const std::vector<glm::mat4>& WrittenOut(const ParentTimesLocals& matrices, std::vector<glm::mat4>& room) {
    const LaneMatrix parent(matrices.parent);
    room.clear();
    for (const glm::mat4& local : matrices.locals) room.push_back(parent.Times(local));
    return room;
}

// Fatal for an index past the last vertex.
void CheckIndex(const Primitive& primitive, uint32_t index, size_t vertexCount) {
    if (index >= vertexCount) {
        ExitMsg(__FILE__, __LINE__, "Index {} of '{}' is beyond its {} vertices", index, primitive.name, vertexCount);
    }
}

// The vertices the indices name, each once, in the order of first mention; fatal for an index past
// the last vertex.
void IndexedVerticesInto(const Primitive& primitive, size_t vertexCount, std::vector<uint32_t>& used) {
    thread_local std::vector<uint8_t> seen;
    seen.assign(vertexCount, 0);
    used.clear();
    for (const uint32_t index : primitive.indices) {
        CheckIndex(primitive, index, vertexCount);
        if (seen[index] == 0) {
            seen[index] = 1;
            used.push_back(index);
        }
    }
}

// The plain walk: every counted vertex (indexed ones once each) under every matrix, in order. The
// box of points that hold a NaN depends on that order, so such points take this way.
void GrowInOrder(BoundingBox& box, const Primitive& primitive, size_t vertexCount, bool allVertices,
                 const std::vector<glm::mat4>& matrices) {
    if (allVertices) {
        for (size_t vertex = 0; vertex < vertexCount; ++vertex) GrowByVertex(box, VertexAt(primitive, vertex), matrices);
        return;
    }
    thread_local std::vector<uint32_t> used;
    IndexedVerticesInto(primitive, vertexCount, used);
    for (const uint32_t index : used) GrowByVertex(box, VertexAt(primitive, index), matrices);
}

bool SameBits(const auto& a, const auto& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
}

// Walks in a row that must find the same positions and indices before they are sorted into a
// list of distinct ones: geometry remade every frame never pays for the sort (a frame takes a box
// at most twice).
constexpr uint32_t kWalksBeforeKeeping = 3;

// The distinct counted positions and, for a box's eight corners, their two values per axis.
void KeepDistinct(BoxVertices& kept, const Primitive& primitive, size_t vertexCount, bool allVertices) {
    std::vector<uint32_t> counted;
    if (allVertices) {
        counted.resize(vertexCount);
        for (size_t vertex = 0; vertex < vertexCount; ++vertex) counted[vertex] = static_cast<uint32_t>(vertex);
    } else {
        IndexedVerticesInto(primitive, vertexCount, counted);
    }
    // Equal bit patterns transform to equal points; different ones (0 and -0) stay apart.
    using Bits = std::array<uint32_t, 3>;
    std::vector<Bits> keys(counted.size());
    for (size_t k = 0; k < counted.size(); ++k) std::memcpy(keys[k].data(), &primitive.positions[counted[k] * 3], sizeof(Bits));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    kept.distinct.clear();
    for (const Bits& key : keys) {
        glm::vec3 position;
        std::memcpy(&position, key.data(), sizeof(Bits));
        kept.distinct.emplace_back(position, 1.0f);
    }
    // Eight distinct points with two values on every axis are all eight combinations of them.
    bool corners = keys.size() == 8;
    for (size_t axis = 0; axis < 3; ++axis) {
        std::array<uint32_t, 8> values{};
        size_t count = 0;
        for (size_t k = 0; corners && k < keys.size(); ++k) {
            if (std::find(values.begin(), values.begin() + count, keys[k][axis]) != values.begin() + count) continue;
            if (count == 2) {
                corners = false;
                break;
            }
            values[count++] = keys[k][axis];
        }
        corners = corners && count == 2;
        if (corners) std::memcpy(kept.corners[axis].data(), values.data(), 2 * sizeof(float));
    }
    kept.box = corners;
    kept.distinct_kept = true;
}

// The primitive's kept distinct positions when its positions and indices are those of the last
// walks, else null (and they are remembered for the next).
const BoxVertices* KeptVertices(const Primitive& primitive, size_t vertexCount, bool allVertices) {
    BoxVertices& kept = primitive.box_vertices;
    const bool same = kept.walks > 0 && kept.all_vertices == allVertices &&
                      (allVertices ? kept.indices.empty() : SameBits(kept.indices, primitive.indices)) &&
                      SameBits(kept.positions, primitive.positions);
    if (!same) {
        kept.positions = primitive.positions;
        if (allVertices) {
            kept.indices.clear();
        } else {
            kept.indices = primitive.indices;
        }
        kept.all_vertices = allVertices;
        kept.walks = 1;
        kept.distinct_kept = false;
        return nullptr;
    }
    if (!kept.distinct_kept && ++kept.walks >= kWalksBeforeKeeping) KeepDistinct(kept, primitive, vertexCount, allVertices);
    return kept.distinct_kept ? &kept : nullptr;
}

// Every counted vertex as (x, y, z, 1), repeats included; fatal for an index past the last vertex.
void CountedPointsInto(const Primitive& primitive, size_t vertexCount, bool allVertices, std::vector<glm::vec4>& points) {
    points.clear();
    if (allVertices) {
        for (size_t vertex = 0; vertex < vertexCount; ++vertex) points.emplace_back(VertexAt(primitive, vertex), 1.0f);
        return;
    }
    for (const uint32_t index : primitive.indices) {
        CheckIndex(primitive, index, vertexCount);
        points.emplace_back(VertexAt(primitive, index), 1.0f);
    }
}

bool HasNaN(const glm::vec3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

bool Finite(const Lanes& lanes) { return std::isfinite(lanes[0]) && std::isfinite(lanes[1]) && std::isfinite(lanes[2]); }

// The box of every distinct point under every matrix, grown from `lo` and `hi`; false when a
// coordinate is not a finite number (the running sum catches a NaN or an infinity, or an
// overflow, on every axis).
template <typename Matrices>
bool GrowByPoints(Lanes& lo, Lanes& hi, const std::vector<glm::vec4>& points, const Matrices& matrices) {
    Lanes sum{};
    ForEachWorld(matrices, [&](const LaneMatrix& columns) {
        for (const glm::vec4& point : points) {
            const Lanes moved = columns.Apply(point.x, point.y, point.z, point.w);
            lo = moved < lo ? moved : lo;  // BoundingBox::Grow's choice on equal values: the first
            hi = hi < moved ? moved : hi;
            sum += moved;
        }
    });
    return Finite(sum);
}

// The smaller and larger of column x a and column x b, and both into `sum`.
struct AxisTerms {
    AxisTerms(const Lanes& column, float a, float b, Lanes& sum) {
        const Lanes first = column * a;
        const Lanes second = column * b;
        sum += first + second;
        low = second < first ? second : first;
        high = first < second ? second : first;
    }
    Lanes low;
    Lanes high;
};

// The same for the eight corners of a box: every combination of two values per axis. A
// transformed coordinate is (c0 x + c1 y) + (c2 z + c3), and rounding never reverses an order
// (a <= b gives a + c <= b + c after rounding, likewise for products): the smallest coordinate over
// the corners comes from the smallest of each term, computed with the same operations, and the
// largest likewise. That holds while every term is finite, which the sum of all terms checks.
template <typename Matrices>
bool GrowByCorners(Lanes& lo, Lanes& hi, const std::array<std::array<float, 2>, 3>& grid, const Matrices& matrices) {
    const float x0 = grid[0][0], x1 = grid[0][1];
    const float y0 = grid[1][0], y1 = grid[1][1];
    const float z0 = grid[2][0], z1 = grid[2][1];
    Lanes sum{};
    ForEachWorld(matrices, [&](const LaneMatrix& columns) {
        const AxisTerms x(columns.c0, x0, x1, sum);
        const AxisTerms y(columns.c1, y0, y1, sum);
        const AxisTerms z(columns.c2, z0, z1, sum);
        const Lanes origin = columns.c3 * 1.0f;
        const Lanes nearLow = x.low + y.low;
        const Lanes nearHigh = x.high + y.high;
        const Lanes farLow = z.low + origin;
        const Lanes farHigh = z.high + origin;
        sum += (nearLow + nearHigh) + (farLow + farHigh);
        const Lanes low = nearLow + farLow;
        const Lanes high = nearHigh + farHigh;
        lo = low < lo ? low : lo;
        hi = hi < high ? high : hi;
    });
    return Finite(sum);
}

// Grows the box by the counted vertices under every matrix. The smallest and largest coordinates
// depend neither on the order the points come in nor on a point coming twice, unless one is a
// NaN: the distinct positions go through a tight loop, and only when a coordinate is not finite
// (in the box or a point) does the plain walk run instead.
template <typename Matrices>
void GrowByCounted(BoundingBox& box, const Primitive& primitive, bool allVertices, const Matrices& matrices) {
    const size_t vertexCount = VertexCount(primitive);
    if (!allVertices && primitive.indices.empty()) return;
    const BoxVertices* kept = KeptVertices(primitive, vertexCount, allVertices);
    thread_local std::vector<glm::vec4> counted;
    if (kept == nullptr) CountedPointsInto(primitive, vertexCount, allVertices, counted);
    const std::vector<glm::vec4>& points = kept != nullptr ? kept->distinct : counted;
    if (points.empty() || NoWorlds(matrices)) return;
    if (!HasNaN(box.min) && !HasNaN(box.max)) {
        Lanes lo = ToLanes(glm::vec4(box.min, 0.0f));
        Lanes hi = ToLanes(glm::vec4(box.max, 0.0f));
        const bool finite = kept != nullptr && kept->box ? GrowByCorners(lo, hi, kept->corners, matrices)
                                                         : GrowByPoints(lo, hi, points, matrices);
        if (finite) {
            box.min = glm::vec3(FromLanes(lo));
            box.max = glm::vec3(FromLanes(hi));
            return;
        }
    }
    thread_local std::vector<glm::mat4> writtenOut;
    GrowInOrder(box, primitive, vertexCount, allVertices, WrittenOut(matrices, writtenOut));
}

template <typename Matrices>
void GrowByPrimitiveUnder(BoundingBox& box, const Primitive& primitive, const Matrices& matrices) {
    if (primitive.index_stride == 1) {
        GrowByCounted(box, primitive, false, matrices);
    } else if (primitive.index_stride == 0) {
        VertexCount(primitive);
        if (!primitive.indices.empty()) {
            ExitMsg(__FILE__, __LINE__, "Index stride of '{}' is 0 but primitive has {} indices?", primitive.name,
                    primitive.indices.size());
        }
        GrowByCounted(box, primitive, true, matrices);
    } else {
        ExitMsg(__FILE__, __LINE__, "Unexpected index stride {}!", primitive.index_stride);
    }
}

}  // namespace

SceneNode& WalkNode(const ModelData& model, uint32_t index, uint32_t depth) {
    if (index >= model.nodes.size()) {
        ExitMsg(__FILE__, __LINE__, "Node index {} is outside the {} nodes", index, model.nodes.size());
    }
    if (depth > model.nodes.size()) {
        ExitMsg(__FILE__, __LINE__, "The node graph loops through node {}", model.nodes[index]->name);
    }
    return *model.nodes[index];
}

std::vector<const SceneNode*> ParentChain(const ModelData& model, uint32_t index) {
    std::vector<const SceneNode*> chain;
    ParentChainInto(model, index, chain);
    return chain;
}

void ParentChainInto(const ModelData& model, uint32_t index, std::vector<const SceneNode*>& chain) {
    chain.clear();
    for (int64_t next = index; next >= 0;) {
        const SceneNode& link = WalkNode(model, static_cast<uint32_t>(next), static_cast<uint32_t>(chain.size()));
        chain.push_back(&link);
        next = link.parent;
    }
}

void GrowByPrimitive(BoundingBox& box, const Primitive& primitive, const std::vector<glm::mat4>& matrices) {
    GrowByPrimitiveUnder(box, primitive, matrices);
}

void GrowByPrimitive(BoundingBox& box, const Primitive& primitive, const ParentTimesLocals& matrices) {
    GrowByPrimitiveUnder(box, primitive, matrices);
}

void GrowByIndexedVertices(BoundingBox& box, const Primitive& primitive, const std::vector<glm::mat4>& matrices) {
    GrowByCounted(box, primitive, false, matrices);
}

void ApplyAnimationResult(ModelData& model, const std::string& animationName, int32_t target,
                          const AnimationResult& result) {
    const size_t nodeCount = model.nodes.size();
    if (target < 0 || static_cast<size_t>(target) >= nodeCount) {
        ExitMsg(__FILE__, __LINE__, "Animation '{}' targets node {} outside the {} nodes", animationName, target,
                nodeCount);
    }
    SceneNode& node = *model.nodes[static_cast<size_t>(target)];
    SceneNode* owner = nullptr;
    if (node.instance_owner >= 0) {
        if (static_cast<size_t>(node.instance_owner) >= nodeCount) {
            ExitMsg(__FILE__, __LINE__, "Node {} gives its animation to node {} outside the {} nodes", node.name,
                    node.instance_owner, nodeCount);
        }
        owner = model.nodes[static_cast<size_t>(node.instance_owner)].get();
        const bool slotFits =
            node.instance_slot >= 0 && static_cast<size_t>(node.instance_slot) < owner->local_matrices.size();
        if (!owner->local_matrices.empty() && !slotFits) {
            ExitMsg(__FILE__, __LINE__, "Node {} animates instance {} of node {}, which has {}", node.name,
                    node.instance_slot, owner->name, owner->local_matrices.size());
        }
    }
    if (result.Targets(AnimationPath::Weights)) node.morph_weights.assign(result.weights.begin(), result.weights.end());
    // Only the properties a channel moves change; a weights-only animation leaves the matrix be.
    if (!result.MovesNode()) return;
    const glm::mat4 matrix = AnimatedLocalMatrix(node.pose, result);
    if (owner == nullptr) {
        node.SetMatrix(0, matrix);
    } else {
        owner->SetMatrix(node.instance_slot, matrix);
    }
}
