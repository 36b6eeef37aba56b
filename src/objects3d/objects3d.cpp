/*
 * Builds and tears down a world, loads scene files into its store and manages its off-screen
 * targets and environment cubes. Load picks an importer by file extension, the importer fills
 * _model, and PostLoad then derives light ranges, decides on the glow pass and warms the buffers.
 * Programs, the lookup texture and the environment cubes sit in static slots shared by all worlds:
 * a constructor fills whichever are empty, and the destructor of the last world empties them. The
 * counter and the list of live worlds are plain statics without a lock, so worlds must be made and
 * destroyed on one thread.
 */
#include "objects3d/objects3d.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "objects3d/framebuffer_binding.h"
#include "objects3d/load_timer.h"
#include "objects3d/model_importers.h"
#include "util/fbo/fbo.h"
#include "util/light/light.h"
#include "util/log/exit_msg.h"
#include "util/log/log.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/stock_shaders.h"
#include "util/texture/texture.h"
#include "util/texture/texturecube.h"

int32_t Objects3D::_objects3d_instances = 0;
std::vector<Objects3D*> Objects3D::_live_worlds;
std::unique_ptr<ShaderProgram> Objects3D::_shared_glow_program;
std::unique_ptr<ShaderProgram> Objects3D::_shared_color_program;
std::unique_ptr<ShaderProgram> Objects3D::_shared_dof_program;
std::shared_ptr<Texture> Objects3D::_shared_brdf_lut;
std::shared_ptr<TextureCube> Objects3D::_shared_env_diffuse;
std::shared_ptr<TextureCube> Objects3D::_shared_env_specular;
std::shared_ptr<TextureCube> Objects3D::_shared_env_skybox;

namespace {

constexpr const char* kDiffuseEnvironment = "data/objects3d/environments/doge2/diffuse/diffuse_";
constexpr const char* kSpecularEnvironment = "data/objects3d/environments/doge2/specular/specular_";
constexpr const char* kEnvironmentExtension = "hdr";

// Tools write ".FBX" as often as ".fbx"; the glTF importer takes its own extensions exactly.
bool IsFbxExtension(const std::string& extension) {
    // The casts matter: std::tolower is undefined for a negative char, which a non-ASCII file name
    // can hold.
    return extension.size() == 4 && extension[0] == '.' && std::tolower(static_cast<unsigned char>(extension[1])) == 'f' &&
           std::tolower(static_cast<unsigned char>(extension[2])) == 'b' &&
           std::tolower(static_cast<unsigned char>(extension[3])) == 'x';
}

// Size of a frame buffer side whose viewport was never set.
int32_t BufferSide(int32_t side) { return side > 0 ? side : 512; }

std::shared_ptr<TextureCube> MakeDefaultDiffuseEnvironment() {
    return std::make_shared<TextureCube>(kDiffuseEnvironment, kEnvironmentExtension, false, false);
}

std::shared_ptr<TextureCube> MakeDefaultSpecularEnvironment() {
    return std::make_shared<TextureCube>(kSpecularEnvironment, kEnvironmentExtension, false, false);
}

std::shared_ptr<TextureCube> MakePrefilteredEnvironment(const std::string& basePath, const std::string& extension,
                                                        bool flipFaces) {
    auto cube = std::make_shared<TextureCube>(basePath, extension, flipFaces, true);
    cube->create_prefiltered_mipmaps();
    return cube;
}

// The orthographic projection of the full-screen composites: left 0, right 1, bottom 0, top 1,
// near -1, far 1.
glm::mat4 CompositeProjection() {
    // The vectors are columns, so x maps to 2x - 1: 0 gives -1, 0.5 gives 0 and 1 gives 1. y does
    // the same, and z changes sign.
    return glm::mat4(glm::vec4(2, 0, 0, 0), glm::vec4(0, 2, 0, 0), glm::vec4(0, 0, -1, 0), glm::vec4(-1, -1, 0, 1));
}

}  // namespace

// The shared slots must be filled before they are copied into the render context. The copies are
// this world's own references, so a later change of a slot does not reach them.
Objects3D::Objects3D() {
    ++_objects3d_instances;
    _live_worlds.push_back(this);
    SetUpSharedResources();
    _render_context._brdf_lut = _shared_brdf_lut;
    _render_context._env_diffuse = _shared_env_diffuse;
    _render_context._env_specular = _shared_env_specular;
    _render_context._env_skybox = _shared_env_skybox;
    _ortho_projection = CompositeProjection();
}

// Once the delegated constructor has finished, the object counts as constructed. If Load throws,
// the destructor therefore still runs and takes this world off the list and the count.
Objects3D::Objects3D(const std::string& path) : Objects3D() { Load(path, false, false); }

// With two worlds alive, the first destructor brings the count to 1 and keeps the shared
// resources; the second reaches 0 and releases them.
Objects3D::~Objects3D() {
    std::erase(_live_worlds, this);
    --_objects3d_instances;
    if (_objects3d_instances < 0) {
        LogLine("ERROR: Negative _objects3d_instances, how on earth did that happen?");
    } else if (_objects3d_instances == 0) {
        LogVerbose("Cleaning up Objects3D shared resources...");
        ReleaseSharedResources();
        LogVerbose("Objects3D shared resources cleanup done.");
    }
}

// The programs have a single owner and die here. The textures and cubes live on while a world's
// render context still holds them. Resetting an empty slot does nothing, so the exit handler may
// run after the last world has already released everything.
void Objects3D::ReleaseSharedResources() {
    _shared_glow_program.reset();
    _shared_color_program.reset();
    _shared_dof_program.reset();
    _shared_brdf_lut.reset();
    _shared_env_diffuse.reset();
    _shared_env_specular.reset();
    _shared_env_skybox.reset();
}

// Each slot is tested by itself, so a later world loads nothing that is still there, a cube set by
// SetEnvironmentCube is kept, and a world made after a full release loads everything again.
void Objects3D::SetUpSharedResources() {
    // A process that ends with worlds alive (a fatal exit) frees the shared programs before the
    // static objects go, among them the list of programs their destructors update.
    static const bool releasedAtExit = std::atexit(ReleaseSharedResources) == 0;
    (void)releasedAtExit;
    if (!_shared_glow_program) {
        _shared_glow_program =
            std::make_unique<ShaderProgram>("data/objects3d/shaders/glow.vert", "data/objects3d/shaders/glow.frag");
    }
    if (!_shared_color_program) {
        _shared_color_program = std::make_unique<ShaderProgram>(MakeColor3DConstructor("Objects3D"));
    }
    if (!_shared_dof_program) {
        _shared_dof_program =
            std::make_unique<ShaderProgram>("data/objects3d/shaders/dof.vert", "data/objects3d/shaders/dof.frag");
    }
    if (!_shared_brdf_lut) {
        _shared_brdf_lut = std::make_shared<Texture>("data/objects3d/textures/brdfLUT.png", false, false);
    }
    if (!_shared_env_diffuse) _shared_env_diffuse = MakeDefaultDiffuseEnvironment();
    if (!_shared_env_specular) {
        // Reads the same faces as the sky-box slot below, but as a separate cube, because this one
        // gets prefiltered mipmaps.
        _shared_env_specular = MakePrefilteredEnvironment(kSpecularEnvironment, kEnvironmentExtension, false);
    }
    if (!_shared_env_skybox) _shared_env_skybox = MakeDefaultSpecularEnvironment();
}

// The extension includes its dot and is empty for a name without one, which ends in the "not
// supported" error. ".GLB" is refused while ".FBX" is accepted. The two flags reach only the glTF
// importer. Exceptions derived from std::exception leave as a std::runtime_error with the prefix
// added, so callers see one type.
bool Objects3D::Load(const std::string& path, bool addFileNode, bool check) {
    try {
        const std::string extension = std::filesystem::path(path).extension().string();
        bool loaded = false;
        if (extension == ".gltf" || extension == ".glb") {
            loaded = LoadGLTF(path, addFileNode, check);
        } else if (IsFbxExtension(extension)) {
            loaded = LoadFBX(path);
        } else {
            throw std::runtime_error("3D scene of format " + extension +
                                     " not supported, only .gltf/.glb supported right now");
        }
        if (!loaded) throw std::runtime_error("Failed to load " + path);
        return true;
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("Fail during Objects3D::Load: ") + error.what());
    }
}

bool Objects3D::LoadGLTF(const std::string& path, bool addFileNode, bool check) {
    LogVerbose("  Loading GLTF file {}", path);
    // The timer lives until the function returns, so its span covers PostLoad as well as the
    // import.
    const LoadTimer timer(fmt::format("  [gltf] Loading {}", path));
    // The entry is looked up at every load, so a swapped importer takes effect with the next file.
    const GLTFImporter importer = Objects3DModelImporters().gltf;
    if (importer == nullptr) throw std::runtime_error("No glTF importer in this build");
    importer(path, _model, addFileNode, check);
    PostLoad();
    return true;
}

bool Objects3D::LoadFBX(const std::string& path) {
    LogVerbose("  Loading FBX file {}", path);
    const LoadTimer timer(fmt::format("  [fbx] Loading {}", path));
    const FBXImporter importer = Objects3DModelImporters().fbx;
    if (importer == nullptr) throw std::runtime_error("No FBX importer in this build");
    importer(path, _model);
    PostLoad();
    return true;
}

// Runs after each import over the whole store, so a second file also resets the ranges of lights
// loaded earlier. The glow flag must be settled before UpdateBufferObjects, which creates the glow
// target only when it is set.
void Objects3D::PostLoad() {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    GetBoundingBox("", min, max);
    const float diagonal = glm::length(max - min);
    for (const std::shared_ptr<Light>& light : _model.lights) {
        // The range follows the scene's size: a box from (0, 0, 0) to (30, 40, 0) has a diagonal
        // of 50, giving near 0.05 and far 100.
        light->SetNearFar(diagonal * 0.001f, diagonal * 2.0f);
    }
    for (const std::shared_ptr<Material>& material : _model.materials) {
        if (material->emissive_texture) {
            _glow_pass = true;
            LogVerbose("  ..glow texture found, enabling glow pass");
            break;
        }
    }
    LogVerbose("  ..prewarming...");
    UpdateBufferObjects();
    LogVerbose("  ..prewarming complete");
}

void Objects3D::SetViewport(int32_t width, int32_t height, float aspect) {
    // Down the chain of light markers; a chain that comes back to a world it passed ends there
    // (the worlds passed are the first `passed` links from here: nothing is allocated per frame).
    size_t passed = 0;
    // For a chain A to B and back to A, the third round has passed = 2 and finds A as the first
    // link, so it returns with both worlds resized once. Without this test the loop would never
    // end.
    for (Objects3D* world = this; world != nullptr; world = world->_light_marker.get(), ++passed) {
        const Objects3D* seen = this;
        for (size_t link = 0; link < passed; ++link, seen = seen->_light_marker.get()) {
            if (seen == world) return;
        }
        world->_aspect = aspect;
        // The size is stored even when no target exists yet, because targets made later take their
        // size from it.
        world->_width = width;
        world->_height = height;
        // Scenes resize while their target is bound; it stays bound.
        const FramebufferBindingGuard keepTarget;
        if (world->_glow_fbo) world->_glow_fbo->resize(width, height);
        if (world->_dof_fbo) world->_dof_fbo->resize(width, height);
    }
}

// The environment cube only supplies the file paths; each call loads a new cube from them for the
// sky box. The flag is set last, so a failure on the way does not switch the sky box on.
void Objects3D::EnableSkyBox(const glm::vec3& position, float size) {
    _skybox = SkyBox();
    const std::shared_ptr<TextureCube>& source = _render_context._env_skybox;
    if (!source) throw std::runtime_error("Objects3D::EnableSkyBox without a sky-box environment");
    auto cube = std::make_shared<TextureCube>(source->_base_path, source->_extension, source->_flip_faces, true);
    _skybox.init(position, size, std::move(cube));
    _skybox_on = true;
}

// Fills only the shared slot, which worlds copy when they are constructed. The cube stays there
// until it is replaced or the last world goes.
void Objects3D::SetEnvironmentCube(const std::string& basePath, const std::string& extension, bool flipFaces) {
    _shared_env_specular = MakePrefilteredEnvironment(basePath, extension, flipFaces);
}

// Does nothing when the target exists; later size changes come through SetViewport. A world whose
// viewport was never set gets 512 for each side that is not positive.
void Objects3D::MakeGlowTarget() {
    if (_glow_fbo != nullptr) return;
    const FramebufferBindingGuard keepTarget;
    _glow_fbo = std::make_unique<FBO>(BufferSide(_width), BufferSide(_height), FBOTypeDepthBufferRGBA8, 0);
}

// Works like MakeGlowTarget, but asks for the depth-texture type instead of the depth-buffer one.
void Objects3D::MakeDepthOfFieldTarget() {
    if (_dof_fbo != nullptr) return;
    const FramebufferBindingGuard keepTarget;
    _dof_fbo = std::make_unique<FBO>(BufferSide(_width), BufferSide(_height), FBOType::FBOTypeDepthTextureRGBA8, 0);
}

// GetMasterNode is called before the walk, which starts at index 0, the root; its result is not
// needed.
void Objects3D::UpdateBufferObjects() {
    if (_glow_pass) MakeGlowTarget();
    GetMasterNode();
    UpdateBufferWalk(0);
}
