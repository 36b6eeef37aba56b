// The checked steps of graph walks: loops and stray indices are refused, never followed.
#include <cmath>
#include <limits>
#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "objects3d/animation.h"
#include "objects3d/graph_walk.h"
#include "objects3d/model_data.h"
#include "objects3d/world_matrices.h"
#include "support/fatal_exit.h"

namespace {

std::shared_ptr<Primitive> Triangles(std::vector<float> positions, std::vector<uint32_t> indices, uint32_t indexStride) {
    auto primitive = std::make_shared<Primitive>();
    primitive->name = "tri";
    primitive->position_stride = 3;
    primitive->positions = std::move(positions);
    primitive->indices = std::move(indices);
    primitive->index_stride = indexStride;
    return primitive;
}

TEST(GraphWalkTest, ParentChainRunsFromTheNodeToItsRoot) {
    ModelData model;
    model.AddMasterNode();
    model.LinkChild(0, model.AddNode("a")->index);
    model.LinkChild(1, model.AddNode("b")->index);
    const std::vector<const SceneNode*> chain = ParentChain(model, 2);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0]->name, "b");
    EXPECT_EQ(chain[2]->name, "Master node");
}

TEST(GraphWalkTest, BoxesCountIndexedOrAllVertices) {
    const std::vector<glm::mat4> two{glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 10))};
    BoundingBox all;
    GrowByPrimitive(all, *Triangles({0, 0, 0, 1, 2, 3, -1, 0, 0}, {}, 0), two);
    EXPECT_EQ(all.min, glm::vec3(-1, 0, 0));
    EXPECT_EQ(all.max, glm::vec3(1, 2, 13));

    BoundingBox indexed;
    GrowByPrimitive(indexed, *Triangles({0, 0, 0, 1, 2, 3, -1, 0, 0}, {0, 1, 1}, 1), two);
    EXPECT_EQ(indexed.min, glm::vec3(0, 0, 0));

    BoundingBox culled;  // culling ignores vertices no index names
    GrowByIndexedVertices(culled, *Triangles({0, 0, 0}, {}, 0), two);
    EXPECT_EQ(culled.min, glm::vec3(BoundingBox::kEmptyMin));
}

// Shared corners count once: a cube's 36 indices under turned, scaled and moved instances give
// the box of every indexed corner of every instance, and a corner no index names stays out.
TEST(GraphWalkTest, SharedCornersGiveTheBoxOfEveryIndexedCornerOfEveryInstance) {
    std::vector<float> corners;
    for (int corner = 0; corner < 8; ++corner) {
        corners.insert(corners.end(), {static_cast<float>(corner & 1), static_cast<float>((corner >> 1) & 1),
                                       static_cast<float>((corner >> 2) & 1)});
    }
    corners.insert(corners.end(), {50.0f, 50.0f, 50.0f});  // named by no index
    const std::vector<uint32_t> faces = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                         2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    const std::vector<glm::mat4> instances = {
        glm::rotate(glm::mat4(1.0f), 0.7f, glm::vec3(0.3f, 1.0f, 0.2f)),
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(-4.0f, 2.0f, 9.0f)), glm::vec3(2.0f, 0.5f, 3.0f)),
        glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, -7.0f, 0.5f)), -1.3f, glm::vec3(1.0f, 0.0f, 0.0f))};
    BoundingBox walked;
    GrowByPrimitive(walked, *Triangles(corners, faces, 1), instances);
    BoundingBox expected;
    for (const glm::mat4& instance : instances) {
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local(corners[corner * 3], corners[corner * 3 + 1], corners[corner * 3 + 2]);
            expected.Grow(glm::vec3(instance * glm::vec4(local, 1.0f)));
        }
    }
    EXPECT_EQ(walked.min, expected.min);
    EXPECT_EQ(walked.max, expected.max);
}

// The box of every counted vertex under every matrix, one Grow at a time: what the walks must
// give, however they get there.
BoundingBox PlainBox(const Primitive& primitive, bool allVertices, const std::vector<glm::mat4>& matrices,
                     BoundingBox box = {}) {
    const size_t count = allVertices ? primitive.positions.size() / 3 : primitive.indices.size();
    for (size_t k = 0; k < count; ++k) {
        const size_t vertex = allVertices ? k : primitive.indices[k];
        const glm::vec3 local(primitive.positions[vertex * 3], primitive.positions[vertex * 3 + 1],
                              primitive.positions[vertex * 3 + 2]);
        for (const glm::mat4& matrix : matrices) box.Grow(glm::vec3(matrix * glm::vec4(local, 1.0f)));
    }
    return box;
}

std::vector<glm::mat4> TurnedInstances(size_t count) {
    std::vector<glm::mat4> instances;
    for (size_t k = 0; k < count; ++k) {
        const auto f = static_cast<float>(k);
        const glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(std::sin(f) * 40.0f, f * 0.01f, -f * 0.3f));
        instances.push_back(glm::scale(glm::rotate(moved, f * 0.37f, glm::normalize(glm::vec3(1.0f, f, 2.0f))),
                                       glm::vec3(1.0f + f * 0.001f, 0.5f, 2.0f)));
    }
    return instances;
}

// A box without indices repeats each corner in several triangles; the walks count each distinct
// position once per matrix and must still give exactly the box of every vertex of every instance,
// also after the positions change under them, and for the indexed vertices when culling asks.
TEST(GraphWalkTest, BoxesOfRepeatedVerticesEqualThePlainWalkOverManyInstances) {
    const std::shared_ptr<Primitive> soup = Primitive::MakeBox(glm::vec3(0.5f, -1.0f, 0.0f), glm::vec3(0.5f, 0.1f, 0.1f),
                                                               glm::vec3(1.0f));
    const std::vector<glm::mat4> instances = TurnedInstances(3000);
    const BoundingBox start = PlainBox(*Triangles({100, -3, 7}, {}, 0), true, {glm::mat4(1.0f)});
    // Walks in a row over unchanged positions come to keep their distinct corners; a change
    // behind the walks' back is followed at once.
    for (int walk = 0; walk < 8; ++walk) {
        if (walk == 5) soup->positions[4] = 9.0f;
        BoundingBox walked = start;
        GrowByPrimitive(walked, *soup, instances);
        const BoundingBox expected = PlainBox(*soup, true, instances, start);
        EXPECT_EQ(walked.min, expected.min) << walk;
        EXPECT_EQ(walked.max, expected.max) << walk;
    }

    // Indexed: repeated indices and a repeated position at two vertex numbers; an unnamed vertex stays out.
    const auto indexed = Triangles({1, 2, 3, -4, 5, 6, 1, 2, 3, 70, 80, 90, 0, -1, 0}, {0, 1, 2, 2, 1, 0, 4, 4, 1}, 1);
    for (int walk = 0; walk < 6; ++walk) {
        BoundingBox walked;
        if (walk % 2 == 1) {
            GrowByIndexedVertices(walked, *indexed, instances);
        } else {
            GrowByPrimitive(walked, *indexed, instances);
        }
        const BoundingBox expected = PlainBox(*indexed, false, instances);
        EXPECT_EQ(walked.min, expected.min) << walk;
        EXPECT_EQ(walked.max, expected.max) << walk;
    }
    indexed->indices = {3};  // new indices, same positions
    BoundingBox walked;
    GrowByPrimitive(walked, *indexed, {glm::mat4(1.0f)});
    EXPECT_EQ(walked.min, glm::vec3(70, 80, 90));
}

// A NaN makes the box depend on the order of the points (a NaN coordinate is replaced by the next
// point's): such input gives what the plain walk gives, NaN or not.
TEST(GraphWalkTest, BoxesWithNaNFollowThePlainWalk) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::vector<float> positions;
        std::vector<glm::mat4> matrices;
        BoundingBox start;
    };
    BoundingBox nanStart;
    nanStart.min.y = nan;
    glm::mat4 infinite(1.0f);
    infinite[0][0] = inf;  // 0 x inf: a NaN from finite-looking vertices
    std::vector<float> corners;  // a box's corners: every combination of two values per axis
    for (int corner = 0; corner < 8; ++corner) {
        corners.insert(corners.end(), {corner & 1 ? 2.0f : 0.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 3.0f : 0.5f});
    }
    glm::mat4 huge(1.0f);
    huge[0][0] = 3.0e38f;  // 2 x 3e38 overflows, and the sum with -inf below is a NaN
    huge[1][0] = -inf;
    const std::vector<Case> cases = {
        {{1, 2, 3, nan, 0, 0, 5, 5, 5, 1, 2, 3}, TurnedInstances(4), {}},
        {{1, 2, 3, 5, 5, 5, 1, 2, 3}, TurnedInstances(4), nanStart},
        {{0, 2, 3, 5, 5, 5, 1, 2, 3}, {glm::mat4(1.0f), infinite, glm::mat4(2.0f)}, {}},
        {corners, {glm::mat4(1.0f), infinite, glm::mat4(2.0f)}, {}},
        {corners, {huge, glm::mat4(1.0f)}, {}},
        {corners, TurnedInstances(5), nanStart},
    };
    std::shared_ptr<Primitive> primitive;
    for (size_t k = 0; k < cases.size() * 4; ++k) {  // each case walked four times over the same primitive
        const Case& c = cases[k / 4];
        if (k % 4 == 0) primitive = Triangles(c.positions, {}, 0);
        BoundingBox walked = c.start;
        GrowByPrimitive(walked, *primitive, c.matrices);
        const BoundingBox expected = PlainBox(*primitive, true, c.matrices, c.start);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(std::isnan(walked.min[axis]), std::isnan(expected.min[axis])) << k;
            if (!std::isnan(expected.min[axis])) {
                EXPECT_EQ(walked.min[axis], expected.min[axis]) << k;
            }
            EXPECT_EQ(std::isnan(walked.max[axis]), std::isnan(expected.max[axis])) << k;
            if (!std::isnan(expected.max[axis])) {
                EXPECT_EQ(walked.max[axis], expected.max[axis]) << k;
            }
        }
    }
}

// Instances under one parent matrix, multiplied out as the walk reads them, give the box of the
// written-out product bit for bit on every path: kept corners, distinct points, and the plain walk
// that a non-finite product takes.
TEST(GraphWalkTest, InstancesUnderOneParentGiveTheBoxOfTheirWrittenOutProduct) {
    const glm::mat4 parent = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(3.0f, -2.0f, 1.0f)), 0.7f,
                                         glm::normalize(glm::vec3(1.0f, 2.0f, 3.0f)));
    const std::vector<glm::mat4> turned = TurnedInstances(500);
    std::vector<glm::mat4> withInfinity = turned;
    withInfinity[7][0][0] = std::numeric_limits<float>::infinity();
    const std::shared_ptr<Primitive> soup = Primitive::MakeBox(glm::vec3(0.5f, -1.0f, 0.0f), glm::vec3(0.5f, 0.1f, 0.1f),
                                                               glm::vec3(1.0f));
    const auto indexed = Triangles({1, 2, 3, -4, 5, 6, 1, 2, 3, 70, 80, 90, 0, -1, 0}, {0, 1, 2, 2, 1, 0, 4, 4, 1}, 1);
    for (const std::vector<glm::mat4>* locals : {&turned, static_cast<const std::vector<glm::mat4>*>(&withInfinity)}) {
        const std::vector<glm::mat4> product = CombineInstanceMatrices({parent}, *locals);
        for (const std::shared_ptr<Primitive>& primitive : {soup, indexed}) {
            for (int walk = 0; walk < 5; ++walk) {  // later walks keep the distinct positions
                BoundingBox fused;
                BoundingBox written;
                GrowByPrimitive(fused, *primitive, ParentTimesLocals{parent, *locals});
                GrowByPrimitive(written, *primitive, product);
                for (int axis = 0; axis < 3; ++axis) {
                    EXPECT_EQ(std::isnan(fused.min[axis]), std::isnan(written.min[axis])) << walk;
                    EXPECT_EQ(std::isnan(fused.max[axis]), std::isnan(written.max[axis])) << walk;
                    if (!std::isnan(written.min[axis])) {
                        EXPECT_EQ(fused.min[axis], written.min[axis]) << walk;
                    }
                    if (!std::isnan(written.max[axis])) {
                        EXPECT_EQ(fused.max[axis], written.max[axis]) << walk;
                    }
                }
            }
        }
    }
}

TEST(GraphWalkTest, AnimationResultsGoToTheNodeOrItsInstanceSlot) {
    ModelData model;
    model.AddMasterNode();
    model.LinkChild(0, model.AddNode("owner")->index);
    model.LinkChild(0, model.AddNode("instance")->index);
    model.nodes[1]->local_matrices.clear();  // an owner without matrices gets the first appended
    model.nodes[2]->instance_owner = 1;
    model.nodes[2]->instance_slot = 0;
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3));
    AnimationResult result;
    result.translation = {1, 2, 3};
    result.weights = {0.25f};
    result.targeted =
        AnimationResult::PathBit(AnimationPath::Translation) | AnimationResult::PathBit(AnimationPath::Weights);
    ApplyAnimationResult(model, "a", 2, AnimationResult(result));
    EXPECT_EQ(model.nodes[1]->local_matrices, std::vector<glm::mat4>{moved});
    EXPECT_EQ(model.nodes[2]->local_matrices, std::vector<glm::mat4>{glm::mat4(1.0f)});
    EXPECT_EQ(model.nodes[2]->morph_weights, std::vector<float>{0.25f});

    model.nodes[0]->local_matrices.clear();
    ApplyAnimationResult(model, "a", 0, std::move(result));
    EXPECT_EQ(model.nodes[0]->local_matrices, std::vector<glm::mat4>{moved});
}

TEST(GraphWalkTest, AnAnimationResultLeavesWhatItDoesNotTarget) {
    ModelData model;
    model.AddMasterNode();
    SceneNode& node = *model.AddNode("blob");
    model.LinkChild(0, node.index);
    node.pose.translation = {0, 0, -5};
    const glm::mat4 placed = glm::translate(glm::mat4(1.0f), node.pose.translation);
    node.local_matrices = {placed};
    node.morph_weights = {0.25f, 0.5f};

    AnimationResult swell;  // a weights channel alone: the node stays where it is
    swell.weights = {1.0f, 0.0f};
    swell.targeted = AnimationResult::PathBit(AnimationPath::Weights);
    ApplyAnimationResult(model, "swell", 1, std::move(swell));
    EXPECT_EQ(node.local_matrices, std::vector<glm::mat4>{placed});
    EXPECT_EQ(node.morph_weights, (std::vector<float>{1.0f, 0.0f}));

    AnimationResult spin;  // a rotation alone: the weights and the pose's translation stay
    spin.rotation = glm::quat(0.0f, 0.0f, 1.0f, 0.0f);  // half a turn about y
    spin.targeted = AnimationResult::PathBit(AnimationPath::Rotation);
    ApplyAnimationResult(model, "spin", 1, std::move(spin));
    EXPECT_EQ(glm::vec3(node.local_matrices[0][3]), glm::vec3(0, 0, -5));
    EXPECT_NEAR(node.local_matrices[0][0][0], -1.0f, 1e-6f);
    EXPECT_EQ(node.morph_weights, (std::vector<float>{1.0f, 0.0f}));
}

TEST(GraphWalkDeathTest, LoopsAndStrayIndicesAreFatal) {
    ModelData model;
    model.AddMasterNode();
    model.LinkChild(0, model.AddNode("a")->index);
    model.LinkChild(1, model.AddNode("b")->index);
    model.nodes[1]->parent = 2;  // a loop made behind the store's back
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { ParentChain(model, 2); }), testing::ExitedWithCode(1),
                "The node graph loops through node ");
    model.nodes[1]->parent = 7;
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { ParentChain(model, 2); }), testing::ExitedWithCode(1),
                "Node index 7 is outside the 3 nodes");

    const std::vector<glm::mat4> one{glm::mat4(1.0f)};
    BoundingBox box;
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { GrowByPrimitive(box, *Triangles({0, 0, 0}, {0, 1}, 1), one); }),
                testing::ExitedWithCode(1), "Index 1 of 'tri' is beyond its 1 vertices");
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { GrowByIndexedVertices(box, *Triangles({0, 0, 0}, {5}, 0), one); }),
                testing::ExitedWithCode(1), "Index 5 of 'tri' is beyond its 1 vertices");
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { GrowByPrimitive(box, *Triangles({0, 0, 0}, {0}, 0), one); }),
                testing::ExitedWithCode(1), "Index stride of 'tri' is 0 but primitive has 1 indices\\?");
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { GrowByPrimitive(box, *Triangles({0, 0, 0}, {0}, 2), one); }),
                testing::ExitedWithCode(1), "Unexpected index stride 2!");
    model.nodes[1]->parent = 0;
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { ApplyAnimationResult(model, "walk", 3, AnimationResult{}); }),
                testing::ExitedWithCode(1), "Animation 'walk' targets node 3 outside the 3 nodes");
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { ApplyAnimationResult(model, "walk", -1, AnimationResult{}); }),
                testing::ExitedWithCode(1), "Animation 'walk' targets node -1 outside the 3 nodes");
    model.nodes[2]->instance_owner = 1;
    model.nodes[2]->instance_slot = 1;  // node a has one local matrix
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { ApplyAnimationResult(model, "walk", 2, AnimationResult{}); }),
                testing::ExitedWithCode(1), "Node b animates instance 1 of node a, which has 1");
    model.nodes[2]->instance_owner = 9;
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { ApplyAnimationResult(model, "walk", 2, AnimationResult{}); }),
                testing::ExitedWithCode(1), "Node b gives its animation to node 9 outside the 3 nodes");

    auto flat = Triangles({0, 0}, {}, 0);
    flat->position_stride = 2;
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { GrowByPrimitive(box, *flat, one); }), testing::ExitedWithCode(1),
                "Vertices stride is not 3!\\? \\(bbox_internal\\)");
}

}  // namespace
