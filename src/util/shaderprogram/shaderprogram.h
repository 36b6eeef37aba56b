// ShaderProgram: the engine's GL program object, built completely inside its constructor.
//
//   ShaderProgram blur("data/effects/postproc/blur/blur.vert", "data/effects/postproc/blur/blur.frag");
//   ShaderProgram particles("data/effects/particle_emitter/", "particles.vert", "particles.geom",
//                           "particles.frag");
//   ShaderProgram flat(MakeColor2DConstructor("Flat"));
//   blur.Bind();
//   blur.SetUniformFloat("Radius", 2.0f);  // a uniform the program lacks is skipped silently
//
// Sources are read through the data-file layer; a file name that does not exist is looked up again
// under "data/common/shaders/". Vertex-attribute placeholders are resolved in every source. Any
// compile or link failure ends the process through ExitMsg with the driver's log (a generated
// program built with ShaderBuildFailure::Throw throws it instead). Every live program
// is listed in `_shader_programs`, in order of construction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/vertex_attrib.h"

enum class ShaderOrigin : int32_t { Files = 0, Constructor = 1, None = 2 };
enum class ShaderType : int32_t { VertFrag = 0, Compute = 1, VertGeomFrag = 2, None = 3 };
// What a compile or link failure does: end the process (the engine's own shaders), or throw
// std::runtime_error with the driver's log (generated variants whose caller reports the failure).
enum class ShaderBuildFailure : int32_t { Fatal = 0, Throw = 1 };

// A uniform's name as GL reads it: a zero-terminated string that stays where it stands for the
// call. A literal or a std::string is taken without a copy, so that setting uniforms every frame
// builds no string, whatever the name's length.
class UniformName {
public:
    UniformName(const char* name) noexcept : name_(name) {}                 // NOLINT(google-explicit-constructor)
    UniformName(const std::string& name) noexcept : name_(name.c_str()) {}  // NOLINT(google-explicit-constructor)
    const char* c_str() const noexcept { return name_; }

private:
    const char* name_;
};

class ShaderProgram {
public:
    // Vertex and fragment files, used as given.
    ShaderProgram(const std::string& vertexFile, const std::string& fragmentFile);
    // Both files under a directory (plain concatenation: the directory ends with a slash or is empty).
    ShaderProgram(const std::string& directory, const std::string& vertexFile, const std::string& fragmentFile);
    // Vertex, geometry and fragment files under a directory.
    ShaderProgram(const std::string& directory, const std::string& vertexFile, const std::string& geometryFile,
                  const std::string& fragmentFile);
    // Generated stages; a geometry stage when any geometry list of the constructor holds a piece.
    explicit ShaderProgram(const std::shared_ptr<ShaderConstructor>& constructor);
    // The same with a choice of failure: with Throw nothing of the program is kept or registered
    // when it throws.
    ShaderProgram(const std::shared_ptr<ShaderConstructor>& constructor, ShaderBuildFailure failure);
    // One compute stage from a file.
    struct ComputeFile {
        std::string path;
    };
    explicit ShaderProgram(const ComputeFile& computeFile);

    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ~ShaderProgram();

    void Bind();

    // glGetUniformLocation on every call; -1 for a uniform the program does not have.
    int32_t GetUniformLocation(UniformName name) const;

    // Setters of the program in use (bind first). A missing uniform makes them do nothing.
    void SetUniformInt(UniformName name, int value) const;
    void SetUniformFloat(UniformName name, float value) const;
    // The list must hold at least one value (std::out_of_range otherwise).
    void SetUniformFloatArray(UniformName name, const std::vector<float>& values) const;
    void SetUniform2f(UniformName name, float x, float y) const;
    void SetUniform3f(UniformName name, float x, float y, float z) const;
    void SetUniformVec3(UniformName name, const glm::vec3& value) const;
    void SetUniformVec3Array(UniformName name, const std::vector<glm::vec3>& values) const;
    void SetUniform4f(UniformName name, float x, float y, float z, float w) const;
    void SetUniformVec4(UniformName name, const glm::vec4& value) const;
    void SetUniformMat4(UniformName name, const glm::mat4& value) const;
    // Elements name[0], name[1], ... one by one, stopping at the first one the program lacks.
    void SetUniformMat4Array(UniformName name, const std::vector<glm::mat4>& values) const;

    const std::string& name() const noexcept { return _name; }
    uint32_t program_id() const noexcept { return _program_id; }
    int32_t registry_number() const noexcept { return _registry_number; }
    ShaderOrigin origin() const noexcept { return _origin; }
    ShaderType type() const noexcept { return _type; }
    bool bound() const noexcept { return _bound; }
    const std::string& vertex_source() const noexcept { return _vertex_source; }
    const std::string& geometry_source() const noexcept { return _geometry_source; }
    const std::string& fragment_source() const noexcept { return _fragment_source; }
    const std::string& compute_source() const noexcept { return _compute_source; }
    const std::string& vertex_file() const noexcept { return _vertex_file; }
    const std::string& geometry_file() const noexcept { return _geometry_file; }
    const std::string& fragment_file() const noexcept { return _fragment_file; }
    const std::string& compute_file() const noexcept { return _compute_file; }

private:
    ShaderProgram();
    void Build();
    void BuildVertFrag();
    void BuildVertGeomFrag();
    void BuildCompute();
    void Register(std::string name);

    std::shared_ptr<ShaderConstructor> _constructor;
    std::string _name = "Uninitialized";
    int32_t _registry_number = -1;
    std::string _compute_source;
    std::string _compute_file;
    std::string _vertex_source;
    std::string _fragment_source;
    std::string _geometry_source;
    std::string _vertex_file;
    std::string _geometry_file;
    std::string _fragment_file;
    uint32_t _program_id = UINT32_MAX;
    bool _bound = false;
    ShaderBuildFailure _failure = ShaderBuildFailure::Fatal;
    ShaderOrigin _origin = ShaderOrigin::None;
    ShaderType _type = ShaderType::None;
};

// Every constructed program, in order of construction; a program leaves it when destroyed.
extern std::vector<ShaderProgram*> _shader_programs;
// When set, a missing uniform makes a verbose warning (the 3D renderer sets it per draw).
extern bool _warn_missing_uniforms;

// The name of a program made from files: vertex file + " / " + fragment file.
std::string FileProgramName(const std::string& vertexFile, const std::string& fragmentFile);

// The resolved text of one shader file; a name that does not exist is read as
// "data/common/shaders/" + name.
std::string LoadShaderSource(const std::string& name);

// Compiles one shader object; a failure is fatal with the stage's file name and the log.
void CompileShader(uint32_t shader, const std::string& fileName, const std::string& source);
// The same, throwing std::runtime_error ("Shader compilation failed ({file}), log:\n{log}") instead.
void TryCompileShader(uint32_t shader, const std::string& fileName, const std::string& source);

// Verbose report of a failure that the caller goes on to throw: the message and, when a program is
// given, where it came from and its numbered sources.
void LogShaderFailure(const std::string& message, const ShaderProgram* program = nullptr);
