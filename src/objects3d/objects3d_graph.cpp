// Objects3D's graph queries and builders: lookups, world matrices, bounding boxes, culling,
// animation and the small builders scenes assemble worlds with.
#include <optional>
#include <string>
#include <utility>

#include <fmt/core.h>
#include <glm/ext/matrix_transform.hpp>

#include "objects3d/graph_walk.h"
#include "objects3d/objects3d.h"
#include "objects3d/world_matrices.h"
#include "util/depth_first_walk.h"
#include "util/log/exit_msg.h"
#include "util/log/log.h"

// Answers questions about a world's node graph and changes it. The box, culling, buffer and
// statistics routines share `WalkPath`, a depth-first walk that keeps its path in `_walk_path` and
// calls back on entering and leaving a node; `PathWorld` works out world matrices for that path
// only when asked. These lists are members, so a world can run just one walk at a time. Box and
// culling walks recurse into child worlds, which bring their own lists, and `ChildWorld` stops a
// world from being entered inside itself. A failed lookup ends the program, so callers get no null
// results to test.
struct Objects3D::BoxWalk {
    const std::string& name;
    BoundingBox box;
    bool found = false;
    std::vector<const Objects3D*>& worlds;  // the worlds being walked, outermost first
    std::vector<glm::mat4>& matrices;       // the node's world matrices, reused node after node
};

namespace {

// Takes the caller's line number so that the exit message points at the accessor that was given
// the bad index, not at this helper.
template <typename List>
auto& EntryAt(List& list, uint32_t index, int32_t line) {
    if (index >= list.size()) ExitMsg(__FILE__, line, "Assert failed");
    return list[index];
}

}  // namespace

// Turns a node's child-world number into the world itself. A negative number, one past the end and
// an empty slot are all fatal.
Objects3D& Objects3D::ChildWorld(int32_t index, const std::vector<const Objects3D*>& worlds) const {
    if (index < 0 || static_cast<size_t>(index) >= _child_worlds.size() || !_child_worlds[static_cast<size_t>(index)]) {
        ExitMsg(__FILE__, __LINE__, "Child world {} is outside the {} child worlds", index, _child_worlds.size());
    }
    Objects3D& world = *_child_worlds[static_cast<size_t>(index)];
    // `worlds` holds the chain now being walked. If A shows B and B shows A, the chain is A, B
    // when A comes up again, and the walk ends here instead of recursing forever. Callers pop a
    // world after its visit, so two nodes side by side may show the same one.
    for (const Objects3D* outer : worlds) {
        if (outer == &world) ExitMsg(__FILE__, __LINE__, "A world is shown inside itself");
    }
    return world;
}

// Creates node 0 on first use, which is why walks call this before they start there. The result
// refers to an entry of the node list, so it must not be kept while nodes are added.
std::shared_ptr<SceneNode>& Objects3D::GetMasterNode() {
    if (_model.nodes.empty()) _model.AddMasterNode();
    return _model.nodes[0];
}

// The search order decides between duplicates: this world's nodes first, then those of its direct
// child worlds, first match wins. Worlds nested deeper are not searched. A node found in a child
// world is numbered in that world's list, so the ownership checks in `CullNode` or `AddChildNode`
// of this world reject it.
std::shared_ptr<SceneNode>& Objects3D::GetNode(std::string_view name) {
    if (name.empty()) return GetMasterNode();
    for (std::shared_ptr<SceneNode>& node : _model.nodes) {
        if (node->name == name) return node;
    }
    for (const std::shared_ptr<Objects3D>& world : _child_worlds) {
        // An empty slot is passed over here, although `ChildWorld` treats one as fatal.
        if (!world) continue;
        for (std::shared_ptr<SceneNode>& node : world->_model.nodes) {
            if (node->name == name) return node;
        }
    }
    ExitMsg(__FILE__, __LINE__, "Couldn't find node {}", name);
}

std::shared_ptr<SceneNode>& Objects3D::GetNodeByIndex(uint32_t index) { return EntryAt(_model.nodes, index, __LINE__); }

std::unique_ptr<Mesh>& Objects3D::GetMeshByIndex(uint32_t index) { return EntryAt(_model.meshes, index, __LINE__); }

std::shared_ptr<Material>& Objects3D::GetMaterial(std::string_view name) {
    // The subscript needs no check, since an unknown name never returns from `GetMaterialIndex`.
    return _model.materials[GetMaterialIndex(name)];
}

std::shared_ptr<Material>& Objects3D::GetMaterialByIndex(uint32_t index) {
    return EntryAt(_model.materials, index, __LINE__);
}

uint32_t Objects3D::GetMaterialIndex(std::string_view name) {
    for (size_t i = 0; i < _model.materials.size(); ++i) {
        if (_model.materials[i]->name == name) return static_cast<uint32_t>(i);
    }
    ExitMsg(__FILE__, __LINE__, "Couldn't find material {}", name);
}

// Finds a material only where there is a single answer: one mesh with one primitive, on the node
// or below it. Any branching on the way is fatal.
std::shared_ptr<Material>& Objects3D::GetNodeMaterial(const std::shared_ptr<SceneNode>& node) {
    // Checks that the node is the very entry this world holds at that index; a node of another
    // world could carry the same number.
    if (!node || node->index >= _model.nodes.size() || _model.nodes[node->index] != node) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    // Down the single children until a node with a mesh.
    uint32_t index = node->index;
    // `depth` grows with each step down, which lets `WalkNode` notice a loop of children that
    // would otherwise never end.
    for (uint32_t depth = 0;; ++depth) {
        const SceneNode& at = WalkNode(_model, index, depth);
        if (at.meshes.size() > 1) ExitMsg(__FILE__, __LINE__, "Multiple objects, ambiguous which material is desired");
        if (at.meshes.size() == 1) {
            const Mesh& mesh = *GetMeshByIndex(at.meshes[0]);
            if (mesh.primitives.size() != 1) {
                ExitMsg(__FILE__, __LINE__, "Unexpected number of primitives in mesh: {}", mesh.primitives.size());
            }
            return GetMaterialByIndex(mesh.primitives[0]->material_index);
        }
        if (at.children.empty()) ExitMsg(__FILE__, __LINE__, "No objects, no children, cannot find applicable material");
        if (at.children.size() > 1) {
            // Logs the node tree, disabled nodes included, before the exit, so the log shows where
            // the branches are.
            PrintStats(false, 0, 0);
            ExitMsg(__FILE__, __LINE__,
                    "No objects, multiple children, ambiguous which material is desired from node {}", at.name);
        }
        index = at.children[0];
    }
}

// `matrices` goes both in and out: what it holds on entry is the starting point the chain is
// multiplied onto, and an empty list starts from one identity matrix.
void Objects3D::GetNodeWorldMatrices(uint32_t nodeIndex, std::vector<glm::mat4>& matrices) {
    if (_model.nodes.empty()) ExitMsg(__FILE__, __LINE__, "Assert failed");
    const SceneNode& node = WalkNode(_model, nodeIndex, 0);
    // A node with no instances of its own leaves the list as it was passed in, so a caller that
    // wants to read "none" from the result must pass an empty list.
    if (node.local_matrices.empty()) return;
    if (matrices.empty()) matrices.emplace_back(1.0f);

    // The chain from the node up to its root; a parent outside the list or a loop is fatal. The
    // drawing asks every frame, so the lists keep their storage.
    ParentChainInto(_model, nodeIndex, _chain_scratch);
    // An ancestor without instances has none to pass on: drawing skips its subtree, so the node has
    // no world matrices (a scene that empties a parent's list must not end the program).
    for (const SceneNode* link : _chain_scratch) {
        if (link->local_matrices.empty()) {
            matrices.clear();
            return;
        }
    }
    // The chain runs from node to root, so it is read backwards to put the root's matrix leftmost:
    // identity * root * parent * node.
    for (auto link = _chain_scratch.rbegin(); link != _chain_scratch.rend(); ++link) {
        CombineInstanceMatricesInto(matrices, (*link)->local_matrices, _combine_scratch);
        matrices.swap(_combine_scratch);  // both keep their storage: no copy, no allocation
    }
}

// `start` is the first node and `flag` its starting mark. The callbacks get a level, not a
// reference, because both `_walk_path` and `_path_matrices` can grow and move their entries during
// the walk.
template <typename Enter, typename Leave>
void Objects3D::WalkPath(uint32_t start, bool flag, Enter&& enter, Leave&& leave) {
    _walk_path.clear();
    const auto enterNode = [&](size_t level) {
        WalkNode(_model, _walk_path[level].node, static_cast<uint32_t>(level));  // fatal outside the list or in a loop
        // One matrix list per depth, never shrunk, so siblings and later walks reuse the storage.
        if (_path_matrices.size() <= level) _path_matrices.resize(level + 1);
        // The answer of `enter` is only stored here; `nextChild` reads it later to hold back the
        // children.
        _walk_path[level].descend = enter(level);
        return true;
    };
    const auto nextChild = [&](size_t level) -> std::optional<PathEntry> {
        PathEntry& top = _walk_path[level];
        const std::vector<uint32_t>& children = _model.nodes[top.node]->children;
        if (!top.descend || top.next_child >= children.size()) return std::nullopt;
        // The child copies the flag as it stands now, so a mark that `enter` set on the parent
        // reaches the whole subtree. It starts without a ready world, because the matrix list at
        // its level may still hold an earlier sibling's result.
        return PathEntry{children[top.next_child++], 0, top.flag, true, false};
    };
    WalkDepthFirst(_walk_path, PathEntry{start, 0, flag, true, false}, enterNode, nextChild, leave);
}

// Computes the world matrices of a path entry on first request and remembers them for its
// descendants. The returned reference lasts only until the walk moves on, as the list is reused
// and may be moved.
const std::vector<glm::mat4>& Objects3D::PathWorld(size_t level) {
    // The walk follows `children`, but world matrices follow `parent`. Only where the two links
    // agree can the entry above supply the parent matrices; otherwise the entry gets its full
    // chain from `GetNodeWorldMatrices`.
    const auto underAbove = [&](size_t entry) {
        return entry > 0 && _model.nodes[_walk_path[entry].node]->parent == static_cast<int64_t>(_walk_path[entry - 1].node);
    };
    // Up to the nearest entry that is known, or that starts a chain of its own.
    size_t first = level;
    while (!_walk_path[first].world_ready && underAbove(first)) --first;
    // If level 3 is asked for and level 1 is ready, the search stops at 1, and this loop skips
    // that one and fills 2 and 3.
    for (size_t entry = first; entry <= level; ++entry) {
        if (_walk_path[entry].world_ready) continue;
        std::vector<glm::mat4>& world = _path_matrices[entry];
        // Has to be emptied first, since `GetNodeWorldMatrices` would multiply onto matrices left
        // from an earlier node.
        world.clear();
        const SceneNode& node = *_model.nodes[_walk_path[entry].node];
        if (!underAbove(entry)) {
            GetNodeWorldMatrices(node.index, world);
        } else {
            // The product GetNodeWorldMatrices forms at this link of the chain; none under an
            // ancestor without instances.
            const std::vector<glm::mat4>& above = _path_matrices[entry - 1];
            if (!above.empty() && !node.local_matrices.empty()) {
                CombineInstanceMatricesInto(above, node.local_matrices, world);
            }
        }
        // Also set when the list stayed empty, so that "no world matrices" is remembered like any
        // other result.
        _walk_path[entry].world_ready = true;
    }
    return _path_matrices[level];
}

// An empty name marks the start as inside, so the whole world counts. Otherwise the box covers the
// subtree of every visible, enabled node with that name. A name carried only by hidden or disabled
// nodes counts as not found and ends the program, so a return always means true.
bool Objects3D::GetBoundingBox(const std::string& name, glm::vec3& min, glm::vec3& max) {
    GetMasterNode();
    _walk_worlds.assign(1, this);
    BoxWalk walk{name, {}, false, _walk_worlds, _walk_matrices};
    BoundingBoxWalk(walk, 0, name.empty());
    min = walk.box.min;
    max = walk.box.max;
    if (!walk.found) ExitMsg(__FILE__, __LINE__, "Couldn't find node {}", name);
    return true;
}

// Grows the box in `walk` from one world and calls itself for the child worlds. `inside` tells
// whether the start node already belongs to the box.
void Objects3D::BoundingBoxWalk(BoxWalk& walk, uint32_t start, bool inside) {
    const auto enter = [&](size_t level) {
        PathEntry& entry = _walk_path[level];
        const SceneNode& node = *_model.nodes[entry.node];
        // True still lets the walk descend: a hidden or disabled node adds nothing itself, but its
        // children are examined. A hidden node that bears the name does not mark them as inside
        // either.
        if (!node.visible || !node.enabled || !(entry.flag || node.name == walk.name)) return true;
        entry.flag = true;
        walk.found = true;
        const auto growBy = [&](const auto& worlds) {
            for (const uint32_t meshIndex : node.meshes) {
                for (const std::shared_ptr<Primitive>& primitive : GetMeshByIndex(meshIndex)->primitives) {
                    GrowByPrimitive(walk.box, *primitive, worlds);
                }
            }
        };
        // Instances under a single parent matrix are multiplied out as the box reads them.
        if (node.local_matrices.size() > 1) {
            // Points at the parent's matrices wherever they are: an identity for a root, the
            // path's list if the parent is the entry above, or a freshly built chain. With 1000
            // instances under one parent matrix, this avoids storing 1000 products just to read
            // them once.
            const std::vector<glm::mat4>* parent = &walk.matrices;
            walk.matrices.clear();
            if (node.parent < 0) {
                walk.matrices.emplace_back(1.0f);  // where a node's own world matrices start
            } else if (level > 0 && node.parent == static_cast<int64_t>(_walk_path[level - 1].node)) {
                parent = &PathWorld(level - 1);
            } else {
                GetNodeWorldMatrices(static_cast<uint32_t>(node.parent), walk.matrices);
            }
            if (parent->size() == 1) {
                growBy(ParentTimesLocals{parent->front(), node.local_matrices});
                return true;
            }
        }
        // Takes the remaining cases: at most one instance, or a parent that has several world
        // matrices or none.
        growBy(PathWorld(level));
        return true;
    };
    const auto leave = [&](size_t level) {
        const PathEntry& entry = _walk_path[level];
        const std::vector<int32_t>& childWorlds = _model.nodes[entry.node]->child_worlds;
        // The references held here survive the recursion, because `ChildWorld` guarantees that the
        // world entered is another object with its own `_walk_path`.
        for (const int32_t worldIndex : childWorlds) {
            Objects3D& world = ChildWorld(worldIndex, walk.worlds);
            world.GetMasterNode();
            // Child worlds add to the box in their own coordinates but never count as the named node.
            const bool found = walk.found;
            walk.worlds.push_back(&world);
            // Passes the mark on, so a world shown by a node inside the box counts as a whole.
            world.BoundingBoxWalk(walk, 0, _walk_path[level].flag);
            walk.worlds.pop_back();
            walk.found = found;
        }
    };
    WalkPath(start, inside, enter, leave);
}

void Objects3D::CullNode(const Frustum& frustum, const std::shared_ptr<SceneNode>& node) {
    if (!node || node->index >= _model.nodes.size() || _model.nodes[node->index] != node) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    _walk_worlds.assign(1, this);
    CullWalk(frustum, _walk_worlds, node->index);
}

// Sets `visible` on the meshes of drawn nodes from a sphere around their world-space box. Meshes
// of hidden or disabled nodes keep the flag they had, though the walk still goes on to their
// children.
void Objects3D::CullWalk(const Frustum& frustum, std::vector<const Objects3D*>& worlds, uint32_t start) {
    const auto enter = [&](size_t level) {
        const SceneNode& node = *_model.nodes[_walk_path[level].node];
        if (!node.visible || !node.enabled || node.meshes.empty()) return true;
        // Asked for only after the tests above, so nodes without meshes cost no matrix work of
        // their own.
        const std::vector<glm::mat4>& matrices = PathWorld(level);
        for (const uint32_t meshIndex : node.meshes) {
            Mesh& mesh = *GetMeshByIndex(meshIndex);
            // Only indexed vertices count: a mesh without any keeps the empty box, whose huge
            // extent leaves it visible.
            BoundingBox box;
            for (const std::shared_ptr<Primitive>& primitive : mesh.primitives) {
                GrowByIndexedVertices(box, *primitive, matrices);
            }
            mesh.visible = frustum.SphereVisible(box.Centre(), box.Radius());
        }
        return true;
    };
    const auto leave = [&](size_t level) {
        for (const int32_t worldIndex : _model.nodes[_walk_path[level].node]->child_worlds) {
            Objects3D& world = ChildWorld(worldIndex, worlds);
            world.GetMasterNode();
            worlds.push_back(&world);
            // Child worlds are tested against the same frustum, with matrices that start from
            // their own root.
            world.CullWalk(frustum, worlds, 0);
            worlds.pop_back();
        }
    };
    WalkPath(start, false, enter, leave);
}

void Objects3D::UpdateBufferWalk(uint32_t start) {
    // Children first, then the node's own meshes; a switched-off node keeps its subtree unvisited.
    const auto enter = [&](size_t level) { return _model.nodes[_walk_path[level].node]->enabled; };
    const auto leave = [&](size_t level) {
        const SceneNode& node = *_model.nodes[_walk_path[level].node];
        if (!node.enabled || !node.visible) return;
        for (const uint32_t meshIndex : node.meshes) {
            const Mesh& mesh = *GetMeshByIndex(meshIndex);
            // Reads the flag `CullWalk` sets, so culling has to run earlier for it to fit the
            // current view.
            if (!mesh.visible) continue;
            for (const std::shared_ptr<Primitive>& primitive : mesh.primitives) {
                // The upload comes before the draw, which would otherwise use outdated buffers; a
                // failed one is fatal.
                if (!primitive->UpdateBufferObjects()) ExitMsg(__FILE__, __LINE__, "Failed to update buffer objects!");
                primitive->gpu_mesh.draw(primitive->draw_mode);
            }
        }
    };
    WalkPath(start, false, enter, leave);
}

void Objects3D::ScaleMasterNode(float x, float y, float z) {
    const glm::mat4 scale = glm::scale(glm::mat4(1.0f), glm::vec3(x, y, z));
    // The scale stands on the right, so it acts before the node's own transform and leaves its
    // position alone. With a translation of 5 and a scale of 2, a point at 1 lands at 7, not 12.
    // Repeated calls multiply: 2 and then 3 gives 6.
    for (glm::mat4& matrix : GetMasterNode()->local_matrices) matrix = matrix * scale;
}

// Keeps the primitive's pointer and its index into the material list in step, as `GetNodeMaterial`
// goes by the index. Materials are compared by pointer, so two with equal names stay separate
// entries.
void Objects3D::AssignMaterial(const std::shared_ptr<Primitive>& primitive, const std::shared_ptr<Material>& material) {
    std::vector<std::shared_ptr<Material>>& materials = _model.materials;
    size_t index = 0;
    while (index < materials.size() && materials[index] != material) ++index;
    if (index == materials.size()) materials.push_back(material);
    primitive->material_index = static_cast<uint32_t>(index);
    primitive->material = material;
}

std::unique_ptr<Mesh>& Objects3D::AddMeshWithPrimitive(const std::shared_ptr<Primitive>& primitive) {
    std::unique_ptr<Mesh>& mesh = _model.AddMesh();
    const std::vector<std::shared_ptr<Primitive>>& primitives = _model.primitives;
    size_t index = 0;
    while (index < primitives.size() && primitives[index] != primitive) ++index;
    // A primitive a scene built stays outside the store's list; it takes the next index anyway.
    mesh->AddPrimitive(static_cast<uint32_t>(index), primitive);
    return mesh;
}

// Without a parent the new node hangs under the master node. The returned reference points into
// the node list and may not outlast the next added node.
std::shared_ptr<SceneNode>& Objects3D::AddChildNode(const std::shared_ptr<SceneNode>& parent) {
    GetMasterNode();
    // Taken before the node list grows: `parent` may be an entry of it.
    uint32_t parentIndex = 0;
    if (parent) {
        if (parent->index >= _model.nodes.size() || _model.nodes[parent->index] != parent) {
            ExitMsg(__FILE__, __LINE__, "Assert failed");
        }
        parentIndex = parent->index;
    }
    // The size before adding is the index of the new node: with 4 nodes present it becomes number
    // 4, named "child-4".
    const auto index = static_cast<uint32_t>(_model.nodes.size());
    _model.AddNode(fmt::format("child-{}", index));
    _model.LinkChild(parentIndex, index);
    return _model.nodes[index];
}

std::shared_ptr<SceneNode>& Objects3D::AddMeshNode(const std::unique_ptr<Mesh>& mesh,
                                                   const std::shared_ptr<SceneNode>& parent) {
    // Kept as a plain address because `mesh` may itself refer to an entry of the mesh list, which
    // can grow below.
    const Mesh* wanted = mesh.get();
    const std::shared_ptr<SceneNode> parentNode = parent;  // a copy: both lists may grow
    size_t meshIndex = 0;
    while (meshIndex < _model.meshes.size() && _model.meshes[meshIndex].get() != wanted) ++meshIndex;
    if (meshIndex == _model.meshes.size()) {
        _model.AddMesh();
        LogVerbose("Object not found, adding new at id {}", meshIndex);
    }
    std::shared_ptr<SceneNode>& node = AddChildNode(parentNode);
    node->meshes.push_back(static_cast<uint32_t>(meshIndex));
    return node;
}

std::shared_ptr<SceneNode>& Objects3D::AddChildObjects3D(const std::shared_ptr<Objects3D>& world) {
    _child_worlds.push_back(world);
    std::shared_ptr<SceneNode>& node = AddChildNode();
    // The world was pushed just above, so it sits in the last slot. Nodes hold this number, not a
    // pointer, which means entries of `_child_worlds` must not change places.
    node->child_worlds.push_back(static_cast<int32_t>(_child_worlds.size() - 1));
    return node;
}

// Passes the same time to each enabled animation and applies the results to this world's own
// model. Child worlds are not advanced from here.
void Objects3D::UpdateAnimations(float time) {
    for (const std::unique_ptr<Animation>& animation : _model.animations) {
        if (!animation->enabled) continue;
        for (const auto& [target, result] : animation->Update(time)) {
            ApplyAnimationResult(_model, animation->name, target, result);
        }
    }
}

// Depth 0 prints the totals first. A negative depth leaves them out and indents as if it were 0; a
// positive one also leaves them out and shifts the tree to the right.
void Objects3D::PrintStats(bool onlyEnabled, uint32_t nodeIndex, int32_t depth) {
    if (depth == 0) {
        LogVerbose("Objects3D stats:");
        LogVerbose("  {} nodes", _model.nodes.size());
        LogVerbose("  {} meshes", _model.meshes.size());
        LogVerbose("  {} primitives", _model.primitives.size());
        LogVerbose("  {} materials", _model.materials.size());
        LogVerbose("  {} cameras", _model.cameras.size());
        LogVerbose("  {} lights", _model.lights.size());
        LogVerbose("Nodes:");
    }
    if (_model.nodes.empty()) return;
    const int32_t startDepth = depth < 0 ? 0 : depth;
    const auto enter = [&](size_t level) {
        const SceneNode& node = *_model.nodes[_walk_path[level].node];
        // Cuts off the whole subtree of a disabled node, whereas a hidden one only loses its own
        // line and its children are still listed.
        if (onlyEnabled && !node.enabled) return false;
        if (!onlyEnabled || node.visible) {
            // Two spaces per level after a margin of two: a start depth of 1 and a level of 2 give
            // (1 + 2) * 2 + 2 = 8. The format pads an empty string to that width.
            const auto indent = static_cast<size_t>(startDepth + static_cast<int32_t>(level)) * 2 + 2;
            LogVerbose("{:{}}{} '{}': {} meshes, {} children, {} instances{}{}", "", indent, node.index, node.name,
                       node.meshes.size(), node.children.size(), node.local_matrices.size(),
                       node.enabled ? "" : ", disabled", node.visible ? "" : ", hidden");
        }
        return true;
    };
    WalkPath(nodeIndex, false, enter, kLeaveNothing);
}
