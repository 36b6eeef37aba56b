// RenderContext: the per-world draw state of the 3D renderer (the world fills in the environment
// textures when it is built).
#pragma once

#include <memory>

class Texture;
class TextureCube;

class RenderContext {
public:
    std::shared_ptr<TextureCube> _env_diffuse;
    std::shared_ptr<TextureCube> _env_specular;
    std::shared_ptr<TextureCube> _env_skybox;
    std::shared_ptr<Texture> _brdf_lut;
};
