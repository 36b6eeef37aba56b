// Effects::PostProc: the base of the full-screen image filters that the scene manager runs over the
// composed frame. An effect holds its name and named float parameters; its `apply` binds the
// effect's program and sets the uniforms, and the caller then draws the source image (texture
// unit 0) over the unit square into the destination.
//
//   Effects::Blur blur;                    // needs a current GL context: builds the program
//   blur.setParam(0, 4.0f);                // BlurScale
//   blur.preApply(w, h, beats, &source);
//   blur.apply(w, h, beats);
//   draw_rect(0, 0, 1, 1);                 // source bound on unit 0
//
// Parameter names are the effect's name followed by the parameter's ("Blur" + "Scale" is
// "BlurScale"); the scene manager reads them from the tracks "pp" + that name.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

class FBO;
class ShaderProgram;

namespace Effects {

struct PostProcParam {
    const char* name;
    float defaultValue;
};

// What an effect is made of: its name, its program's files and its parameters in declaration order.
struct PostProcDescription {
    const char* name;
    const char* vertexFile;
    const char* fragmentFile;
    std::vector<PostProcParam> params;
};

class PostProc {
public:
    PostProc(const PostProc&) = delete;
    PostProc& operator=(const PostProc&) = delete;
    virtual ~PostProc();

    // Called before `apply` with the buffer that holds the image about to be processed.
    virtual void preApply(int32_t width, int32_t height, double beats, FBO* source);
    // Binds the effect's program and sets its uniforms for a view of that size at that time.
    virtual void apply(int32_t width, int32_t height, double beats) = 0;

    // Appends name() + paramName to the parameter names and the default to the values.
    void addParam(const std::string& paramName, float defaultValue);
    // Stores a parameter value; an index outside the list is fatal.
    void setParam(int index, float value);

    const std::string& name() const noexcept { return name_; }
    const std::vector<float>& paramValues() const noexcept { return paramValues_; }
    const std::vector<std::string>& paramNames() const noexcept { return paramNames_; }

protected:
    explicit PostProc(std::string name);
    // Names the effect and declares the description's parameters in order.
    explicit PostProc(const PostProcDescription& description);

    float param(size_t index) const { return paramValues_.at(index); }
    // The unit square's orthographic projection, built on first use and kept.
    const glm::mat4& projectionMatrix();

private:
    std::string name_;
    std::vector<float> paramValues_;
    std::vector<std::string> paramNames_;
    std::optional<glm::mat4> projection_;
};

// The program of an effect, from the description's two files.
std::unique_ptr<ShaderProgram> build_postproc_program(const PostProcDescription& description);

}  // namespace Effects
