// Objects3D's scene-graph drawing: the frame's steps and the node walk every pass runs.
#include <algorithm>
#include <optional>

#include <GL/glew.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "brumsystem.h"
#include "objects3d/draw_steps.h"
#include "objects3d/framebuffer_binding.h"
#include "objects3d/graph_walk.h"
#include "objects3d/material.h"
#include "objects3d/mesh.h"
#include "objects3d/node_effects/node_effect.h"
#include "objects3d/objects3d.h"
#include "objects3d/world_matrices.h"
#include "util/camera/camera.h"
#include "util/depth_first_walk.h"
#include "util/fbo/fbo.h"
#include "util/growing_list.h"
#include "util/light/light.h"
#include "util/log/exit_msg.h"

namespace {

// Passed to the size check in place of the root's name when the world has no node 0 to read it
// from.
const std::string kNoRootName = "(empty)";

// Child worlds nest at most this deep (deeper means worlds that show each other).
constexpr uint32_t kMaxChildWorldDepth = 64;

// A missing configuration counts as off, so camera nodes then go on driving the camera.
bool FreeCamera() {
    const auto& config = getSystemGlobals().config;
    return config != nullptr && config->freeCamera;
}

}  // namespace

// Entry for callers that hold a shared node. A null node ends the process; otherwise the walk
// starts with both its node depth and its child-world depth at 0.
void Objects3D::DrawNode(const std::shared_ptr<SceneNode>& node, const glm::mat4& view,
                         const std::vector<glm::mat4>& parentMatrices, RenderContextDrawMode mode,
                         RenderContext& context) {
    if (node == nullptr) ExitMsg(__FILE__, __LINE__, "Assert failed");
    DrawNodeAt(*node, view, parentMatrices, mode, context, 0);
}

// Matrices are worked out on the way down and items drawn on the way up, so a parent's world
// matrices are ready before a child needs them and a node's own items follow its subtree. `start`
// must belong to this world, as it is looked up again by its index. `parentMatrices` serves the
// start node alone.
void Objects3D::DrawNodeAt(const SceneNode& start, const glm::mat4& view, const std::vector<glm::mat4>& parentMatrices,
                           RenderContextDrawMode mode, RenderContext& context, uint32_t depth, uint32_t worldDepth) {
    // Depth first with a path of its own (graphs nest thousands deep): a node's world matrices when
    // it is reached, its children, then its own items. A world shown inside itself walks on above
    // this walk's part of the path, so entries are reached by position, never held.
    const size_t base = _draw_path.size();
    // The frame number comes from the context, not from this world: a child world drawn with its
    // parent's context caches its matrices under the parent's frame.
    const auto frame = static_cast<int64_t>(context._frame);
    // The walk reaches nodes through their index, so it may write the cached matrices.
    const auto reach = [&](uint32_t index, size_t level) {
        // The child count stays 0 until `enter` has accepted the node, so a node it turns away
        // offers no children.
        return DrawEntry{&WalkNode(_model, index, depth + static_cast<uint32_t>(level - base)), 0, 0};
    };
    const auto enter = [&](size_t level) {
        SceneNode& node = *_draw_path[level].node;
        // Without local matrices the node has no place in the world, and its subtree is left out
        // with it.
        if (node.local_matrices.empty()) return false;
        // The first pass of a frame fills the list and later passes reuse it. A local matrix
        // changed between two passes of one frame therefore shows only if this frame number is
        // reset too, as the light-marker loop in DrawSceneGraph does.
        if (node.world_matrices_frame != frame) {
            const GrowthWatch watch(node.world_matrices, "world matrices of", node.name);
            const std::vector<glm::mat4>& parent =
                level == base ? parentMatrices : _draw_path[level - 1].node->world_matrices;
            DrawWorldMatrices(parent, node.local_matrices, node.world_matrices);
            node.world_matrices_frame = frame;
            // A fresh stamp goes with each refill, so passes that reuse the list hand Mesh::Draw
            // the same stamp with it.
            node.world_matrices_stamp = NextMatrixListStamp();
        }
        // `enabled` switches off the whole subtree, while `visible` is tested in `leave` and hides
        // just the node's own items: an invisible but enabled node still has its children drawn.
        _draw_path[level].child_count = node.enabled ? node.children.size() : 0;
        return true;
    };
    const auto next = [&](size_t level) -> std::optional<DrawEntry> {
        DrawEntry& top = _draw_path[level];
        if (top.next_child >= top.child_count) return std::nullopt;
        const size_t k = top.next_child++;
        // With three children, k runs 0, 1, 2 and the reversed order takes children 2, 1, 0.
        return reach(top.node->children[_reverse_child_order ? top.child_count - 1 - k : k], level + 1);
    };
    const auto leave = [&](size_t level) {
        SceneNode& node = *_draw_path[level].node;
        if (node.visible && node.enabled) DrawNodeItems(node, view, mode, context, worldDepth);
    };
    const GrowthWatch watch(_draw_path, "draw path of", start.name);
    WalkDepthFirst(_draw_path, reach(start.index, base), enter, next, leave);
}

// Expects the node's world matrices to be filled for this frame, since meshes, child worlds and
// effects all take them from the node. The camera comes from this world's own list, which for a
// child world DrawSceneGraph copies from the parent beforehand; a camera number outside it throws.
void Objects3D::DrawNodeItems(SceneNode& node, const glm::mat4& view, RenderContextDrawMode mode,
                              RenderContext& context, uint32_t worldDepth) {
    const std::shared_ptr<Camera>& camera = _model.cameras.at(static_cast<size_t>(_camera_number));
    for (const uint32_t meshIndex : node.meshes) {
        const std::unique_ptr<Mesh>& mesh = GetMeshByIndex(meshIndex);
        if (SetsAside(*mesh)) {
            // The first node to set a mesh aside in a frame wins; later ones neither defer nor draw it.
            DeferredMesh& item = _deferred_meshes[mesh.get()];
            // DrawDeferred leaves this mark set after drawing; ClearDeferred is what resets it.
            if (!item.pending) {
                item.pending = true;
                item.node = &node;
            }
            continue;
        }
        mesh->Draw(context, mode, view, node.world_matrices, camera, node.morph_weights, _force_double_sided,
                   node.world_matrices_stamp);
    }
    for (const int32_t worldIndex : node.child_worlds) {
        const std::shared_ptr<Objects3D>& world = _child_worlds.at(static_cast<size_t>(worldIndex));
        const std::shared_ptr<SceneNode>& root = world->GetMasterNode();
        // A child world's walk starts afresh in its own node list; worlds that show each other
        // would never end.
        if (worldDepth >= kMaxChildWorldDepth) {
            // A node at world depth 63 may still enter a child world, which then walks at 64; a
            // child world named there ends the process.
            ExitMsg(__FILE__, __LINE__, "Child worlds of node {} show each other", node.name);
        }
        // The node's world matrices become the parent matrices of the child world's root, so the
        // child world appears wherever this node stands. It shares the view and the context, but
        // walks on its own path.
        world->DrawNodeAt(*root, view, node.world_matrices, mode, context, 0, worldDepth + 1);
    }
    for (const std::shared_ptr<NodeEffects::NodeEffect>& effect : node.effects) {
        if (effect->IsTransparent()) {
            DeferredEffect& item = _deferred_effects[effect.get()];
            if (!item.pending) {
                item.pending = true;
                item.node = &node;
            }
            continue;
        }
        effect->Draw(context, mode, view, node.world_matrices, camera);
    }
}

// The material is read at each call, so a changed alpha mode counts from the next draw. The size
// test comes first and keeps an empty mesh from being indexed. A mesh of several primitives is
// drawn in place even if one of them blends.
bool Objects3D::SetsAside(const Mesh& mesh) {
    return mesh.primitives.size() == 1 &&
           GetMaterialByIndex(mesh.primitives[0]->material_index)->alpha_mode == AlphaMode::Blend;
}

void Objects3D::MakeSetAsideEntries(uint32_t depth) {
    for (const std::unique_ptr<Mesh>& mesh : _model.meshes) {
        // An entry that exists already is left as it is, its pending mark included, so this may be
        // called repeatedly.
        if (SetsAside(*mesh)) _deferred_meshes.try_emplace(mesh.get());
    }
    // Room to order them all in a pass.
    _deferred_order.reserve(_deferred_meshes.size());
    // Bounds the recursion for worlds that show each other: a call at depth 16 still enters its
    // child worlds, one at 17 handles its own meshes and returns. The test in the loop catches
    // just a world that lists itself.
    if (depth > 16) return;
    for (const std::shared_ptr<Objects3D>& world : _child_worlds) {
        if (world.get() != this) world->MakeSetAsideEntries(depth + 1);
    }
}

// Draws from `_view`, not from a parameter, so it must hold this frame's view before the call. The
// sorting is per world: this world's meshes and effects come first, then each child world's,
// sorted among themselves.
void Objects3D::DrawDeferred(RenderContextDrawMode mode, RenderContext& context, bool effects, uint32_t depth) {
    // Blended surfaces blend correctly only from the farthest to the nearest.
    _deferred_order.clear();
    {
        const std::string_view owner = _model.nodes.empty() ? std::string_view() : std::string_view(_model.nodes[0]->name);
        const GrowthWatch watch(_deferred_order, "set-aside meshes of", owner);
        for (const auto& [mesh, item] : _deferred_meshes) {
            if (item.pending) _deferred_order.emplace_back(ViewDepth(_view, item.node->world_matrices), mesh);
        }
    }
    bool effectsPending = false;
    // The camera is looked up only when something is to be drawn, so a world with nothing pending
    // needs no valid camera number.
    for (const auto& [effect, item] : _deferred_effects) effectsPending = effectsPending || item.pending;
    if (!_deferred_order.empty() || (effects && effectsPending)) {
        const std::shared_ptr<Camera>& camera = _model.cameras.at(static_cast<size_t>(_camera_number));
        // Descending by view depth: meshes at 2, 9 and 5 are drawn as 9, 5, 2.
        std::sort(_deferred_order.begin(), _deferred_order.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [distance, mesh] : _deferred_order) {
            const SceneNode& node = *_deferred_meshes.at(mesh).node;
            mesh->Draw(context, mode, _view, node.world_matrices, camera, node.morph_weights, _force_double_sided,
                       node.world_matrices_stamp);
        }
        // Effects follow the sorted meshes, in the map's own order, which is unspecified.
        if (effects) DrawDeferredEffects(mode, context, camera);
    }
    // Child worlds set their blended items aside in their own maps while this world's walk drew them.
    if (depth > 16) return;
    for (const std::shared_ptr<Objects3D>& world : _child_worlds) {
        if (world.get() == this) continue;
        // A child world drawn through its parent does not set its own view, yet its depths and
        // draws use it; without this line they would come from an older one.
        world->_view = _view;
        world->DrawDeferred(mode, context, effects, depth + 1);
    }
}

namespace {

// Passes an entry may sit idle before it goes: enough for the passes of a few frames of worlds
// drawn more than once a frame (mirrors, glow pre-passes, shadow faces).
constexpr uint32_t kDeferredIdlePassesKept = 64;

// Forgets what the last pass set aside. Entries keep their storage for the next passes; with
// `forgetIdle`, one idle for longer than the passes above goes. Meshes live as long as their world,
// so theirs stay: a blended mesh shown again later is set aside without allocating.
template <typename Map>
void ClearPending(Map& deferred, bool forgetIdle) {
    if (forgetIdle) {
        // Removal comes before counting. An effect last pending at one clear counts 1 at the next
        // and 64 at the sixty-fourth after it, and goes at the sixty-fifth. A pending entry stays
        // whatever its count.
        std::erase_if(deferred, [](const auto& entry) {
            return !entry.second.pending && entry.second.idle_passes >= kDeferredIdlePassesKept;
        });
    }
    for (auto& [key, item] : deferred) {
        // The count reads the pending mark, so it must be updated before the mark is reset.
        item.idle_passes = item.pending ? 0 : item.idle_passes + 1;
        item.pending = false;
    }
}

}  // namespace

void Objects3D::DrawDeferredEffects(RenderContextDrawMode mode, RenderContext& context,
                                    const std::shared_ptr<Camera>& camera) {
    for (const auto& [effect, item] : _deferred_effects) {
        if (item.pending) {
            // The map's keys are pointers to const, but they were taken from the nodes' non-const
            // effects, so casting the const away to draw is allowed.
            const_cast<NodeEffects::NodeEffect*>(effect)->Draw(context, mode, _view, item.node->world_matrices, camera);
        }
    }
}

// Each child world keeps its own maps, filled while this world's passes walk it, so the marks have
// to be reset there as well.
void Objects3D::ClearDeferred(uint32_t depth) {
    ClearPending(_deferred_meshes, false);
    ClearPending(_deferred_effects, true);
    if (depth > 16) return;
    for (const std::shared_ptr<Objects3D>& world : _child_worlds) {
        if (world.get() != this) world->ClearDeferred(depth + 1);
    }
}

// The caller must have checked that there is a marker world. The changes to its settings, lights
// and first camera last beyond the call.
void Objects3D::PrepareMarkerWorld(const std::shared_ptr<Camera>& camera) {
    Objects3D& marker = *_light_marker;
    marker._glow_pass = false;
    marker._lighting = false;
    marker._shadows = false;
    for (const std::shared_ptr<Light>& light : marker._model.lights) light->castShadows = false;
    if (marker._model.cameras.empty()) {
        marker._model.cameras.push_back(camera);
    } else {
        marker._model.cameras[0] = camera;
    }
    marker._camera_number = 0;
    // Called for its side effect: node 0 exists afterwards, so the caller may index it.
    marker.GetMasterNode();
}

// The order matters: cameras and lights are placed first, the view and culling follow from the
// placed camera, the passes use both, and the composites come after everything they cover.
void Objects3D::DrawSceneGraph() {
    CheckDrawSize(_width, _height, _model.nodes.empty() ? kNoRootName : _model.nodes[0]->name);
    _render_context._shadow_map_bound = false;
    _render_context._lights.clear();
    ClearDeferred();
    if (_model.nodes.empty()) return;

    for (const std::shared_ptr<Objects3D>& world : _child_worlds) {
        if (world.get() == this) continue;
        // The lists are replaced every frame, but their elements are shared pointers, so the
        // placements made further down reach the child worlds too.
        world->_model.lights = _model.lights;
        world->_model.cameras = _model.cameras;
    }
    const auto cameraCount = static_cast<int32_t>(_model.cameras.size());
    if (_camera_number < 0 || _camera_number >= cameraCount) {
        ExitMsg(__FILE__, __LINE__, "cur_cam {} out of range for {} cameras!", _camera_number, cameraCount);
    }

    // Lights placed by nodes are set by the world's box; it is taken once, and only when one is.
    bool boxTaken = false;
    float diagonal = 0.0f;
    glm::vec3 centre(0.0f);

    std::vector<glm::mat4>& matrices = _placement_matrices;
    const bool freeCamera = FreeCamera();
    for (uint32_t index = 0; index < _model.nodes.size(); ++index) {
        const SceneNode& node = *_model.nodes[index];
        if (node.camera == _camera_number && !freeCamera) {
            // GetNodeWorldMatrices applies the node's matrices to what the list already holds, so
            // a leftover from an earlier node would be multiplied in.
            matrices.clear();
            GetNodeWorldMatrices(index, matrices);
            // A camera needs exactly one placement: an instanced node gives several matrices and
            // an ancestor without local matrices gives none, and either ends the process.
            if (matrices.size() != 1) {
                ExitMsg(__FILE__, __LINE__, "Camera {} is animated by node {}, but we have {} matrices!",
                        _camera_number, node.name, matrices.size());
            }
            _model.cameras[static_cast<size_t>(_camera_number)]->SetFromMatrix(matrices[0]);
        }
        if (node.light >= 0) {
            if (!boxTaken) {
                glm::vec3 boxMin(0.0f);
                glm::vec3 boxMax(0.0f);
                GetBoundingBox("", boxMin, boxMax);
                // A box from (0, 0, 0) to (2, 4, 4) gives a diagonal of 6 and the centre (1, 2,
                // 2).
                diagonal = glm::length(boxMax - boxMin);
                centre = (boxMin + boxMax) * 0.5f;
                boxTaken = true;
            }
            matrices.clear();
            GetNodeWorldMatrices(index, matrices);
            if (matrices.size() != 1) {
                ExitMsg(__FILE__, __LINE__, "Light {} is animated by node {}, but we have {} matrices!", node.light,
                        node.name, matrices.size());
            }
            PlaceLightFromMatrix(*_model.lights.at(static_cast<size_t>(node.light)), matrices[0], centre, diagonal,
                                 _directional_offset);
        }
    }

    const std::shared_ptr<Camera>& camera = _model.cameras[static_cast<size_t>(_camera_number)];
    // The offset is multiplied in on the right, so it shifts the scene along the world's axes
    // before the camera's view applies.
    _view = glm::translate(camera->view, camera->shakeOffset);
    if (camera->focusEnable) {
        MakeDepthOfFieldTarget();
        // Bound before the sky box, so that it too is drawn into the buffer the final composite
        // reads.
        _dof_fbo->bind(true);
    }
    if (_skybox_on && _skybox.initialised) {
        _skybox.setCamera(*camera, _width, _height, _aspect);
        _skybox.render(0);
    }
    const glm::mat4 projection = camera->ApplyProjection(_width, _height, _aspect);

    if (_cull_outside_frustum) {
        // glm stores matrices by column; transposed, the first index picks a row of the combined
        // matrix.
        CullNode(Frustum::FromMatrix(glm::transpose(projection * _view)), _model.nodes[0]);
        _culled_last_frame = true;
    } else if (_culled_last_frame) {
        // Culling leaves meshes invisible, and once it is switched off nothing else here would
        // show them again. This runs for one frame after the switch.
        for (const std::unique_ptr<Mesh>& mesh : _model.meshes) mesh->visible = true;
        _culled_last_frame = false;
    }

    static const std::vector<glm::mat4> noParents;
    if (_glow_pass) {
        MakeGlowTarget();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        _glow_fbo->bind(true);
        _render_context._lights.clear();
        DrawNodeAt(*_model.nodes[0], _view, noParents, RenderContextDrawMode::Glow, _render_context, 0);
        DrawDeferred(RenderContextDrawMode::Glow, _render_context, true);
        if (_draw_lights && _light_marker != nullptr) {
            PrepareMarkerWorld(camera);
            Objects3D& marker = *_light_marker;
            SceneNode& markerRoot = *marker._model.nodes[0];
            for (const std::shared_ptr<Light>& light : _model.lights) {
                // The root's first local matrix is borrowed to move the marker to each light, so
                // there has to be one.
                if (markerRoot.local_matrices.empty()) break;
                const glm::mat4 saved = markerRoot.local_matrices[0];
                markerRoot.local_matrices[0] = glm::translate(saved, glm::vec3(light->position));
                // The context's frame number is the same for all lights; without this reset the
                // second marker would reuse the first one's world matrices and appear in its
                // place.
                for (const std::shared_ptr<SceneNode>& node : marker._model.nodes) node->world_matrices_frame = -1;
                marker._view = _view;
                marker.DrawNodeAt(markerRoot, _view, noParents, RenderContextDrawMode::Glow, _render_context, 0);
                markerRoot.local_matrices[0] = saved;
            }
        }
        _glow_fbo->unbind();
    }

    if (_shadows && !_model.lights.empty()) {
        DrawShadowed();
    } else {
        DrawUnshadowed();
    }
    if (_draw_lights) DrawLights(_light_draw_size);
    if (_debug_draw) DrawBoundingBox("");
    if (_glow_pass && _glow_fbo != nullptr) GlowComposite();
    if (camera->focusEnable) DepthOfFieldComposite(*camera);
    // Moving the frame on makes every cached world matrix list stale, so it must wait until the
    // last pass has used them.
    ++_render_context._frame;
}
