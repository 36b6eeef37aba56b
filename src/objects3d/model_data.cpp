#include "objects3d/model_data.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

#include "util/camera/camera.h"
#include "util/depth_first_walk.h"
#include "util/light/light.h"
#include "util/log/exit_msg.h"

namespace {

// The values a key of that path carries, 0 for weights (counted from the values) and unknown paths.
uint32_t ExpectedStride(AnimationPath path) {
    switch (path) {
        case AnimationPath::Translation:
        case AnimationPath::Scale: return 3;
        case AnimationPath::Rotation: return 4;
        case AnimationPath::Weights: return 0;
    }
    return 0;
}

bool IsKnownPath(AnimationPath path) {
    const auto value = static_cast<int32_t>(path);
    return value >= 0 && value <= static_cast<int32_t>(AnimationPath::Weights);
}

void CheckChannel(const Animation& animation, std::size_t position, const AnimationChannel& channel,
                  std::size_t nodeCount) {
    const std::string& name = animation.name;
    if (channel.node < 0 || static_cast<std::size_t>(channel.node) >= nodeCount) {
        ExitMsg(__FILE__, __LINE__, "Animation {} channel {} targets node {} outside the {} nodes", name, position,
                channel.node, nodeCount);
    }
    if (!IsKnownPath(channel.path)) {
        ExitMsg(__FILE__, __LINE__, "Animation {} channel {} has unknown path {}", name, position,
                static_cast<int32_t>(channel.path));
    }
    if (channel.times.empty()) {
        ExitMsg(__FILE__, __LINE__, "Animation {} channel {} has no keys", name, position);
    }
    for (std::size_t key = 0; key < channel.times.size(); ++key) {
        if (std::isnan(channel.times[key]) || (key > 0 && channel.times[key] < channel.times[key - 1])) {
            ExitMsg(__FILE__, __LINE__, "Animation {} channel {} key times do not ascend at key {}", name, position,
                    key);
        }
    }
    const auto interpolation = static_cast<uint8_t>(channel.interpolation);
    if (interpolation > static_cast<uint8_t>(AnimationInterpolation::CubicSpline)) {
        ExitMsg(__FILE__, __LINE__, "Animation {} channel {} has unknown interpolation {}", name, position,
                interpolation);
    }
    // A cubic-spline key carries its two tangents beside its value.
    const std::size_t parts = channel.interpolation == AnimationInterpolation::CubicSpline ? 3 : 1;
    const std::size_t keys = channel.times.size() * parts;
    if (channel.path == AnimationPath::Weights) {
        if (channel.values.size() % keys != 0) {
            ExitMsg(__FILE__, __LINE__, "Animation {} channel {} has {} weights for {} keys", name, position,
                    channel.values.size(), channel.times.size());
        }
        return;
    }
    const uint32_t expected = ExpectedStride(channel.path);
    if (channel.stride != expected) {
        ExitMsg(__FILE__, __LINE__, "Animation {} channel {} has stride {} where its path needs {}", name, position,
                channel.stride, expected);
    }
    if (channel.values.size() != keys * expected) {
        ExitMsg(__FILE__, __LINE__, "Animation {} channel {} has {} values for {} keys of {}", name, position,
                channel.values.size(), channel.times.size(), expected * parts);
    }
}

}  // namespace

ModelData::~ModelData() {
    // Animations go first, then the lists in reverse order of declaration, as members would.
    animations.clear();
}

std::shared_ptr<Camera>& ModelData::AddCamera() {
    return cameras.emplace_back(std::make_shared<Camera>());
}

std::shared_ptr<Light>& ModelData::AddLight() {
    return lights.emplace_back(std::make_shared<Light>());
}

std::shared_ptr<Primitive>& ModelData::AddPrimitive() {
    return primitives.emplace_back(std::make_shared<Primitive>());
}

std::unique_ptr<Mesh>& ModelData::AddMesh() {
    return meshes.emplace_back(std::make_unique<Mesh>());
}

std::shared_ptr<SceneNode>& ModelData::AddNode(std::string name) {
    const auto index = static_cast<uint32_t>(nodes.size());
    return nodes.emplace_back(std::make_shared<SceneNode>(std::move(name), index));
}

std::unique_ptr<Animation>& ModelData::AddAnimation() {
    return animations.emplace_back(std::make_unique<Animation>());
}

std::shared_ptr<SceneNode>& ModelData::AddMasterNode() {
    if (!nodes.empty()) {
        throw std::runtime_error("Tried to add master node to non-empty nodes list");
    }
    return AddNode("Master node");
}

std::pair<int32_t, std::shared_ptr<Material>> ModelData::GetDefaultMaterial() {
    if (default_material < 0) {
        default_material = static_cast<int32_t>(materials.size());
        materials.push_back(std::make_shared<Material>(MaterialPreset::DefaultWhite));
    }
    if (static_cast<std::size_t>(default_material) >= materials.size()) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    return {default_material, materials[static_cast<std::size_t>(default_material)]};
}

void ModelData::LinkChild(uint32_t parent, uint32_t child) {
    if (parent >= nodes.size() || child >= nodes.size()) {
        ExitMsg(__FILE__, __LINE__, "Cannot link node {} under node {}: there are {} nodes", child, parent,
                nodes.size());
    }
    SceneNode& childNode = *nodes[child];
    // Only a link sets a parent, so a node with one is in its parent's child list.
    if (childNode.parent >= 0 && static_cast<std::size_t>(childNode.parent) < nodes.size()) {
        ExitMsg(__FILE__, __LINE__, "Cannot link node {} under node {}: it is a child of node {} already",
                childNode.name, nodes[parent]->name, nodes[static_cast<std::size_t>(childNode.parent)]->name);
    }
    // The link closes a loop when the child is the parent or one of its ancestors: when the walk up
    // from the parent meets the child, or the walk down the child's subtree meets the parent. Both
    // walks are bounded by the node count, so that a loop made elsewhere cannot hang them.
    const auto cycle = [&] {
        ExitMsg(__FILE__, __LINE__, "Cannot link node {} under node {}: that would make a cycle", childNode.name,
                nodes[parent]->name);
    };
    // The down walk: a node met is the parent (a loop), or is walked on while it lies in the list
    // and the path is no longer than there are nodes.
    const auto enter = [&](std::size_t level) {
        const uint32_t below = _link_walk[level].first;
        if (below == parent && level > 0) cycle();
        return below < nodes.size() && level <= nodes.size();
    };
    const auto nextChild = [&](std::size_t level) -> std::optional<std::pair<uint32_t, std::size_t>> {
        auto& [node, position] = _link_walk[level];
        const std::vector<uint32_t>& children = nodes[node]->children;
        if (position >= children.size()) return std::nullopt;
        return std::pair<uint32_t, std::size_t>{children[position++], 0};
    };
    _link_walk.clear();
    DepthFirstWalk down(_link_walk, enter, nextChild, kLeaveNothing);
    down.Start({child, 0});
    int64_t ancestor = parent;
    for (std::size_t steps = 0; ancestor >= 0 && steps <= nodes.size(); ++steps) {
        if (static_cast<uint32_t>(ancestor) == child) cycle();
        const int32_t next = nodes[static_cast<std::size_t>(ancestor)]->parent;
        ancestor = (next >= 0 && static_cast<std::size_t>(next) < nodes.size()) ? next : -1;
        if (!down.Step()) break;  // the whole subtree seen without the parent
    }
    childNode.parent = static_cast<int32_t>(parent);
    nodes[parent]->children.push_back(child);
}

void ModelData::CheckAnimation(const Animation& animation) const {
    for (std::size_t position = 0; position < animation.channels.size(); ++position) {
        const auto& channel = animation.channels[position];
        if (!channel) {
            ExitMsg(__FILE__, __LINE__, "Assert failed");
        }
        CheckChannel(animation, position, *channel, nodes.size());
    }
}
