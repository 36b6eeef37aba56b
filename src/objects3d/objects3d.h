// Objects3D: one 3D world, its scene store with the render settings, frame buffers, sky box and
// render context that drawing it needs.
//
//   auto world = std::make_shared<Objects3D>("data/scenes/x/city.glb");   // or Objects3D() and build
//   world->SetViewport(width, height, aspect);
//   auto& node = world->AddMeshNode(world->AddMeshWithPrimitive(Primitive::MakeCube({0, 0}, {1, 1})));
//   world->UpdateBufferObjects();                                          // after building by hand
//
// The first live world makes one process-wide set of renderer resources (the glow, depth-of-field
// and flat-colour programs, the BRDF table and the three environment cubes) and the last one frees
// it; every world copies the texture references into its render context when it is built.
// Lookups and builders (objects3d_graph.cpp) refer to elements by list index; node 0 is the root,
// made first by every operation that needs it. Lookups never answer "not found": a missing name or
// an index outside its list ends the process through ExitMsg. Members are public, as the scenes,
// the scene settings and the drawing read and write them directly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "objects3d/skybox.h"
#include "objects3d/context/render_context.h"
#include "objects3d/frustum.h"
#include "objects3d/model_data.h"

class FBO;
class ShaderProgram;
class Texture;
class TextureCube;

namespace NodeEffects {
class NodeEffect;
}

class Objects3D {
public:
    // An empty world with the shared resources set up.
    Objects3D();
    // The same, then Load(path, false, false).
    explicit Objects3D(const std::string& path);
    Objects3D(const Objects3D&) = delete;
    Objects3D& operator=(const Objects3D&) = delete;
    ~Objects3D();

    // Loads a ".gltf" or ".glb" file (case-sensitive extension) or an ".fbx" file (any case) into the store; true or a
    // std::runtime_error "Fail during Objects3D::Load: " + the reason.
    bool Load(const std::string& path, bool addFileNode, bool check);
    // The importers into the store, then PostLoad; true (importer failures are theirs).
    bool LoadGLTF(const std::string& path, bool addFileNode, bool check);
    bool LoadFBX(const std::string& path);
    // Fits the lights' shadow ranges to the scene, switches the glow pass on for emissive
    // textures and uploads every primitive's buffers.
    void PostLoad();
    // Makes the glow frame buffer when needed; uploads and draws once every visible primitive.
    void UpdateBufferObjects();
    // Stores the size here and down the chain of light-marker worlds, resizing frame buffers.
    void SetViewport(int32_t width, int32_t height, float aspect);
    // A fresh sky box on the render context's sky-box cube, switched on; may be repeated.
    void EnableSkyBox(const glm::vec3& position, float size);
    // Replaces the shared specular environment (with its prefiltered chain) for worlds made from
    // now on; worlds that exist keep theirs.
    static void SetEnvironmentCube(const std::string& basePath, const std::string& extension, bool flipFaces);

    // ---- lookups and builders
    std::shared_ptr<SceneNode>& GetMasterNode();
    // The first node of that name here, else in the child worlds (not theirs); "" is node 0.
    std::shared_ptr<SceneNode>& GetNode(std::string_view name);
    std::shared_ptr<SceneNode>& GetNodeByIndex(uint32_t index);
    std::unique_ptr<Mesh>& GetMeshByIndex(uint32_t index);
    std::shared_ptr<Material>& GetMaterial(std::string_view name);
    std::shared_ptr<Material>& GetMaterialByIndex(uint32_t index);
    uint32_t GetMaterialIndex(std::string_view name);
    // The one material a node stands for: its single mesh's single primitive's, or its single
    // child's down the graph.
    std::shared_ptr<Material>& GetNodeMaterial(const std::shared_ptr<SceneNode>& node);
    // The node's world matrices, one per instance, applied to `matrices` (identity when empty);
    // none under an ancestor without local matrices.
    void GetNodeWorldMatrices(uint32_t nodeIndex, std::vector<glm::mat4>& matrices);
    // World-space box of the visible, enabled nodes named so and their subtrees ("" = the whole
    // scene); child worlds add their own boxes. True, or fatal when no node of that name counted.
    bool GetBoundingBox(const std::string& name, glm::vec3& min, glm::vec3& max);
    // Sets `visible` of the meshes under the node by their boxes against the frustum.
    void CullNode(const Frustum& frustum, const std::shared_ptr<SceneNode>& node);
    void ScaleMasterNode(float x, float y, float z);
    // Binds the material (appended to the store when it is not there) to the primitive.
    void AssignMaterial(const std::shared_ptr<Primitive>& primitive, const std::shared_ptr<Material>& material);
    // A new unnamed mesh holding the primitive (which is not added to the store's primitives).
    std::unique_ptr<Mesh>& AddMeshWithPrimitive(const std::shared_ptr<Primitive>& primitive);
    // A node "child-<index>" under the parent (null: node 0).
    std::shared_ptr<SceneNode>& AddChildNode(const std::shared_ptr<SceneNode>& parent = nullptr);
    // A node "child-<index>" under the parent showing the mesh (a new empty one when the mesh is
    // not in the store).
    std::shared_ptr<SceneNode>& AddMeshNode(const std::unique_ptr<Mesh>& mesh,
                                            const std::shared_ptr<SceneNode>& parent = nullptr);
    // Shows another world under a new node of node 0.
    std::shared_ptr<SceneNode>& AddChildObjects3D(const std::shared_ptr<Objects3D>& world);
    // Evaluates every enabled animation at the time (seconds) into node matrices and weights.
    void UpdateAnimations(float time);
    // Verbose dump of the store's counts (at depth 0) and the graph from a node.
    void PrintStats(bool onlyEnabled, uint32_t nodeIndex, int32_t depth);

    // ---- drawing (objects3d_draw.cpp, objects3d_draw_passes.cpp)
    // Draws the world for one frame with its current camera into the bound frame buffer: cameras
    // and lights placed from their nodes, sky box, culling, glow pre-pass, the lit pass, light
    // markers, debug box and the glow and depth-of-field composites; then advances the frame.
    void DrawSceneGraph();
    // Draws the node's subtree for one pass: world matrices (cached per frame) from the parent
    // matrices, children, meshes, child worlds and node effects; blended single-primitive meshes
    // and transparent effects are set aside for the end of the pass.
    void DrawNode(const std::shared_ptr<SceneNode>& node, const glm::mat4& view,
                  const std::vector<glm::mat4>& parentMatrices, RenderContextDrawMode mode, RenderContext& context);
    // The glow pre-pass's frame buffer, at the viewport's size, unless it is there.
    void MakeGlowTarget();
    // Whether a pass sets the mesh aside for its end rather than draws it where the walk meets it:
    // a mesh of one primitive whose material blends.
    bool SetsAside(const Mesh& mesh);
    // Makes the set-aside entries of every mesh its material now sets aside, here and in the child
    // worlds, so that no pass makes one; an entry stays for the world's life.
    void MakeSetAsideEntries(uint32_t depth = 0);
    // The depth-of-field pass's frame buffer (colour and depth textures) at the viewport's size,
    // unless it is there.
    void MakeDepthOfFieldTarget();
    // The lit pass with per-light shadow cube maps (refreshed in rotation), or without shadows.
    void DrawShadowed();
    void DrawUnshadowed();
    // Light markers: the marker world at every enabled light, or flat spheres without one.
    void DrawLights(float size);
    // A translucent debug box round the named nodes ("" = the whole scene).
    void DrawBoundingBox(const std::string& name);

    // Number of live worlds (the shared resources exist while it is above 0).
    static int32_t _objects3d_instances;
    // Every live world, in order of construction (the loading's variant preparation walks them).
    static std::vector<Objects3D*> _live_worlds;
    bool _variants_prepared = false;  // set by PrepareShaderVariants (objects3d/variant_preparation.h)
    // Room for the shadow round robin's lists, a place per light, made before the show.
    void ReserveShadowRoundRobin();
    static std::unique_ptr<ShaderProgram> _shared_glow_program;
    static std::unique_ptr<ShaderProgram> _shared_color_program;
    static std::unique_ptr<ShaderProgram> _shared_dof_program;
    static std::shared_ptr<Texture> _shared_brdf_lut;
    static std::shared_ptr<TextureCube> _shared_env_diffuse;
    static std::shared_ptr<TextureCube> _shared_env_specular;
    static std::shared_ptr<TextureCube> _shared_env_skybox;

    glm::mat4 _ortho_projection{1.0f};
    int32_t _camera_number = 0;
    int32_t _width = -1;
    int32_t _height = -1;
    float _aspect = -1.0f;
    bool _lighting = true;
    bool _shadows = false;
    int32_t _shadow_maps_per_frame = 50;
    int32_t _shadow_map_cursor = 0;
    bool _force_double_sided = false;
    float _directional_offset = 0.0f;
    bool _draw_lights = false;
    float _light_draw_size = 1.0f;
    bool _debug_draw = false;
    bool _glow_pass = false;
    int32_t _glow_samples = 35;
    float _glow_scale = 1.0f;
    float _glow_intensity = 1.0f;
    bool _cull_outside_frustum = false;
    bool _culled_last_frame = false;
    std::unique_ptr<FBO> _glow_fbo;  // ours, made on first need
    std::unique_ptr<FBO> _dof_fbo;   // ours, made on first need
    SkyBox _skybox;
    bool _skybox_on = false;
    RenderContext _render_context;
    ModelData _model;
    std::shared_ptr<Objects3D> _light_marker;            // shared with the scene that set it
    bool _reverse_child_order = false;
    std::vector<std::shared_ptr<Objects3D>> _child_worlds;  // shared with their makers
    // A blended mesh set aside for the end of the pass, drawn with its node's world matrices and
    // morph weights, and a transparent effect drawn with its node's world matrices. The node is not
    // owned: it belongs to the store of the world that set the item aside, and is read only while
    // `pending` (set in this frame's passes), when its world matrices are this frame's, written once
    // per frame however many passes walk it; so no pass copies an instanced node's long list.
    // `pending` says the item was set aside in this pass. An entry stays while idle for a few
    // passes, as a scene's passes and world drawings need not all reach the same items, and is
    // dropped after that.
    struct DeferredMesh {
        const SceneNode* node = nullptr;
        bool pending = false;
        uint32_t idle_passes = 0;
    };
    struct DeferredEffect {
        const SceneNode* node = nullptr;
        bool pending = false;
        uint32_t idle_passes = 0;
    };
    std::unordered_map<const NodeEffects::NodeEffect*, DeferredEffect> _deferred_effects;
    std::unordered_map<const Mesh*, DeferredMesh> _deferred_meshes;

private:
    // `depth` counts the links below the walk's start in this world (the loop guard of its node
    // list); `worldDepth` the child worlds entered on the way here.
    void DrawNodeAt(const SceneNode& node, const glm::mat4& view, const std::vector<glm::mat4>& parentMatrices,
                    RenderContextDrawMode mode, RenderContext& context, uint32_t depth, uint32_t worldDepth = 0);
    // A node's own drawing after its subtree: meshes (blended ones set aside), child worlds, effects.
    void DrawNodeItems(SceneNode& node, const glm::mat4& view, RenderContextDrawMode mode, RenderContext& context,
                       uint32_t worldDepth);
    // The set-aside items of this world and of its child worlds (not this one again), blended meshes
    // from the farthest to the nearest, then, when asked, the transparent effects.
    void DrawDeferred(RenderContextDrawMode mode, RenderContext& context, bool effects, uint32_t depth = 0);
    void ClearDeferred(uint32_t depth = 0);
    // This world's transparent effects set aside in this frame (not those of its child worlds).
    void DrawDeferredEffects(RenderContextDrawMode mode, RenderContext& context, const std::shared_ptr<Camera>& camera);
    // Makes the marker world draw plainly with this frame's camera.
    void PrepareMarkerWorld(const std::shared_ptr<Camera>& camera);
    void GlowComposite();
    void DepthOfFieldComposite(const Camera& camera);

    glm::mat4 _view{1.0f};                      // this frame's view (camera view x shake)
    std::vector<glm::mat4> _placement_matrices;  // reused to place cameras and lights
    std::vector<uint8_t> _shadow_eligible;      // reused by the shadow round robin
    std::vector<uint8_t> _shadow_marked;
    std::vector<std::pair<float, const Mesh*>> _deferred_order;  // reused to sort blended meshes
    // Reused by the graph walks that run every frame (bounding box, culling, world matrices).
    std::vector<const Objects3D*> _walk_worlds;
    std::vector<glm::mat4> _walk_matrices;
    std::vector<const SceneNode*> _chain_scratch;
    std::vector<glm::mat4> _combine_scratch;

    // One node on the path of a depth-first walk over this world's nodes: the walks keep their path
    // here instead of recursing, so a graph of any depth fits; its world matrices are worked out
    // from the entry above, each once (see PathWorld).
    struct PathEntry {
        uint32_t node = 0;
        std::size_t next_child = 0;
        bool flag = false;      // the walk's own mark, handed down to the children
        bool descend = true;    // whether the children are walked
        bool world_ready = false;
    };
    std::vector<PathEntry> _walk_path;
    std::vector<std::vector<glm::mat4>> _path_matrices;  // per path entry, storage reused
    // The drawing's own path: node, next child and child count (taken when the node is reached).
    struct DrawEntry {
        SceneNode* node = nullptr;
        std::size_t next_child = 0;
        std::size_t child_count = 0;
    };
    std::vector<DrawEntry> _draw_path;

    // State of one bounding-box walk over this world and its child worlds.
    struct BoxWalk;
    void SetUpSharedResources();
    static void ReleaseSharedResources();
    // Depth first from `start` with children in list order: enter(level) when a node is reached
    // (`_walk_path[level]`, its flag the parent's) returns whether its children are walked;
    // leave(level) runs after its subtree. Not re-entrant within one world.
    template <typename Enter, typename Leave>
    void WalkPath(uint32_t start, bool flag, Enter&& enter, Leave&& leave);
    // The world matrices of the node at that path entry, as GetNodeWorldMatrices gives them: the
    // entry above times the node's local matrices when that entry is the node's parent.
    const std::vector<glm::mat4>& PathWorld(std::size_t level);
    void UpdateBufferWalk(uint32_t nodeIndex);
    void BoundingBoxWalk(BoxWalk& walk, uint32_t nodeIndex, bool inside);
    void CullWalk(const Frustum& frustum, std::vector<const Objects3D*>& worlds, uint32_t nodeIndex);
    // The child world a node names; fatal outside `_child_worlds` or when it is already on `worlds`.
    Objects3D& ChildWorld(int32_t index, const std::vector<const Objects3D*>& worlds) const;
};
