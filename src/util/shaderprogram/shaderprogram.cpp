/*
 * Builds OpenGL programs from GLSL files or from a ShaderConstructor, and sets their uniforms.
 * Each public constructor records the origin and the type, then calls Build, which gathers the
 * stage texts and hands them to createProgram to be compiled and linked. Register comes last, so a
 * program whose build throws never enters the shared list. The uniform setters look their location
 * up by name at each call and write to the program that is current in GL, so Bind has to come
 * before them.
 */
#include "util/shaderprogram/shaderprogram.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <utility>

#include <GL/glew.h>
#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

#include "util/data/data.h"
#include "util/log/exit_msg.h"
#include "util/log/first_use.h"
#include "util/log/log.h"
#include "util/shaderprogram/source_listing.h"

// Does not own the programs: Register appends one after its build, and the destructor takes it out
// again, so no pointer outlives its program.
std::vector<ShaderProgram*> _shader_programs;
// While this is off, a lookup that finds no uniform passes silently. A uniform that the GLSL
// compiler dropped as unused counts as not found too.
bool _warn_missing_uniforms = false;

namespace {

// One stage on its way through createProgram. The file name and source are borrowed, here from
// members of the ShaderProgram being built, so they must stay in place until the build ends. The
// id is 0 until glCreateShader gives one.
struct Stage {
    GLenum kind;
    const std::string* file;
    const std::string* source;
    GLuint id = 0;
};

// The driver's info log of a shader or program, cut at its first zero character.
std::string shaderInfoLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL counts the closing zero in the length, so 1 means an empty log just as 0 does.
    if (length <= 1) {
        return {};
    }
    std::string log(static_cast<std::size_t>(length), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log.substr(0, log.find('\0'));
}

std::string programInfoLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) {
        return {};
    }
    std::string log(static_cast<std::size_t>(length), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    return log.substr(0, log.find('\0'));
}

// Links the compiled stages. The link status is read whatever the log says: a failure with an
// empty log is still a failure; it is fatal, or with `failure` Throw a std::runtime_error.
GLuint linkProgram(const std::vector<Stage>& stages, ShaderBuildFailure failure) {
    const GLuint program = glCreateProgram();
    for (const Stage& stage : stages) {
        glAttachShader(program, stage.id);
    }
    glLinkProgram(program);
    // The log has to be fetched before the failure branch, since deleting the program discards it.
    const std::string log = programInfoLog(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        LogVerbose("Shader linking failed, log: {}", log);
        if (failure == ShaderBuildFailure::Throw) {
            // The caller never receives this id, so the program must be deleted here. That also
            // detaches the shaders, which createProgram then deletes.
            glDeleteProgram(program);
            throw std::runtime_error(fmt::format("Shader linking failed, log:\n{}", log));
        }
        ExitMsg(__FILE__, __LINE__, "Shader linking failed, log:\n{}", log);
    }
#ifdef BRV_VERBOSE_LOG
    std::string files;
    for (const Stage& stage : stages) {
        // The separator goes in only after some text: "a.vert" and "a.frag" give "a.vert +
        // a.frag", while the empty file names of a constructor's stages leave the label empty.
        files += (files.empty() ? "" : " + ") + *stage.file;
    }
    LogVerbose("[{}] {}", files, log);
    for (const Stage& stage : stages) {
        const char* heading = stage.kind == GL_VERTEX_SHADER     ? "Vert"
                              : stage.kind == GL_GEOMETRY_SHADER ? "Geom"
                              : stage.kind == GL_FRAGMENT_SHADER ? "Frag"
                                                                 : "Comp";
        LogVerbose("--- {} shader source:\n{}", heading, NumberSourceLines(*stage.source));
    }
#endif
    // Validation depends on the state at build time; its outcome is never acted on.
    glValidateProgram(program);
    return program;
}

// GL ignores an id of 0, so a stage that never got a shader does no harm here.
void deleteShaders(const std::vector<Stage>& stages) {
    for (const Stage& stage : stages) {
        glDeleteShader(stage.id);
    }
}

// Creates, compiles and links the stages in order and returns the program. A failure is fatal, or
// with `failure` Throw a std::runtime_error after every GL object made here is deleted again.
GLuint createProgram(std::vector<Stage> stages, ShaderBuildFailure failure) {
    // The stages were passed by value, so the ids go into this call's own list, where the loops
    // below find them.
    for (Stage& stage : stages) {
        stage.id = glCreateShader(stage.kind);
    }
    for (const Stage& stage : stages) {
        const char* text = stage.source->c_str();
        // GL copies the text during this call. The null length array tells it to read up to the
        // closing zero.
        glShaderSource(stage.id, 1, &text, nullptr);
    }
    GLuint program = 0;
    try {
        for (const Stage& stage : stages) {
            if (failure == ShaderBuildFailure::Throw) {
                TryCompileShader(stage.id, *stage.file, *stage.source);
            } else {
                CompileShader(stage.id, *stage.file, *stage.source);
            }
        }
        program = linkProgram(stages, failure);
    } catch (...) {
        // A failed link has already deleted its program, so the shaders are all that is left to
        // free, those not yet compiled included.
        deleteShaders(stages);
        throw;
    }
    // A shader that is still attached is only marked for deletion and lives on with the program.
    // Detached first, the shaders are really freed below, and the linked program works without
    // them.
    for (const Stage& stage : stages) {
        glDetachShader(program, stage.id);
    }
    deleteShaders(stages);
    return program;
}

// Pointers keep the braced list from copying each string.
void requireFileNames(std::initializer_list<const std::string*> names) {
    for (const std::string* name : names) {
        if (name->empty()) {
            ExitMsg(__FILE__, __LINE__, "Need to specify shader filenames!");
        }
    }
}

}  // namespace

// The other constructors delegate to this one, directly or in two steps. Once it has finished, the
// object counts as constructed, so an exception from a later Build still runs the destructor.
ShaderProgram::ShaderProgram() = default;

ShaderProgram::ShaderProgram(const std::string& vertexFile, const std::string& fragmentFile) : ShaderProgram() {
    requireFileNames({&vertexFile, &fragmentFile});
    _vertex_file = vertexFile;
    _fragment_file = fragmentFile;
    // Build and the method it picks branch on _type and _origin, so both must be set before the
    // call, as must the file names.
    _origin = ShaderOrigin::Files;
    _type = ShaderType::VertFrag;
    Build();
    Register(FileProgramName(vertexFile, fragmentFile));
}

ShaderProgram::ShaderProgram(const std::string& directory, const std::string& vertexFile,
                             const std::string& fragmentFile)
    : ShaderProgram() {
    // Checks the bare names, before the directory goes in front: "shaders/" joined to an empty
    // name would no longer be empty and would pass.
    requireFileNames({&vertexFile, &fragmentFile});
    _vertex_file = directory + vertexFile;
    _fragment_file = directory + fragmentFile;
    _origin = ShaderOrigin::Files;
    _type = ShaderType::VertFrag;
    Build();
    // The name leaves the directory out: "fx/", "a.vert" and "a.frag" load fx/a.vert and
    // fx/a.frag, but the program is called "a.vert / a.frag".
    Register(FileProgramName(vertexFile, fragmentFile));
}

ShaderProgram::ShaderProgram(const std::string& directory, const std::string& vertexFile,
                             const std::string& geometryFile, const std::string& fragmentFile)
    : ShaderProgram() {
    requireFileNames({&vertexFile, &geometryFile, &fragmentFile});
    _vertex_file = directory + vertexFile;
    _geometry_file = directory + geometryFile;
    _fragment_file = directory + fragmentFile;
    _origin = ShaderOrigin::Files;
    _type = ShaderType::VertGeomFrag;
    Build();
    // The geometry file is not part of the name, so programs that differ only in it share one.
    Register(FileProgramName(vertexFile, fragmentFile));
}

ShaderProgram::ShaderProgram(const std::shared_ptr<ShaderConstructor>& constructor)
    : ShaderProgram(constructor, ShaderBuildFailure::Fatal) {}

ShaderProgram::ShaderProgram(const std::shared_ptr<ShaderConstructor>& constructor, ShaderBuildFailure failure)
    : ShaderProgram() {
    // Must be stored before Build, which passes it to createProgram. It governs compiling and
    // linking only: a null constructor goes to ExitMsg in either mode.
    _failure = failure;
    if (!constructor) {
        ExitMsg(__FILE__, __LINE__, "Need to specify Shader Constructor!");
    }
    _constructor = constructor;
    _origin = ShaderOrigin::Constructor;
    // One geometry piece in any of the three lists switches the stage on, even a piece whose text
    // is empty, since the lists are tested and not their texts.
    const bool hasGeometry = !constructor->GetPiecesFromType(GeometryGlobals).empty() ||
                             !constructor->GetPiecesFromType(GeometryFunctions).empty() ||
                             !constructor->GetPiecesFromType(GeometryBody).empty();
    _type = hasGeometry ? ShaderType::VertGeomFrag : ShaderType::VertFrag;
    Build();
    Register(constructor->name());
}

ShaderProgram::ShaderProgram(const ComputeFile& computeFile) : ShaderProgram() {
    requireFileNames({&computeFile.path});
    _compute_file = computeFile.path;
    _origin = ShaderOrigin::Files;
    _type = ShaderType::Compute;
    Build();
    Register(computeFile.path);
}

// Also runs when a build has thrown. The program is then not in the list, and _program_id has not
// been assigned by createProgram, hence the two tests; UINT32_MAX marks that there is no GL
// program to delete.
ShaderProgram::~ShaderProgram() {
    const auto entry = std::find(_shader_programs.begin(), _shader_programs.end(), this);
    if (entry != _shader_programs.end()) {
        _shader_programs.erase(entry);
    }
    if (_program_id != UINT32_MAX) {
        glDeleteProgram(_program_id);
    }
}

void ShaderProgram::Register(std::string name) {
    _name = std::move(name);
    _shader_programs.push_back(this);
    // The place in the list at the time of registering, counted from 1. It stays the same when an
    // earlier program is destroyed and the later ones move up.
    _registry_number = static_cast<int32_t>(_shader_programs.size());
    log_made("shader program", _name);
}

void ShaderProgram::Build() {
    switch (_type) {
    case ShaderType::VertFrag: BuildVertFrag(); return;
    case ShaderType::Compute: BuildCompute(); return;
    case ShaderType::VertGeomFrag: BuildVertGeomFrag(); return;
    case ShaderType::None: break;
    }
    // Reached for None and for a number outside the enum. With no default label in the switch, a
    // compiler can warn about a new type that has no case.
    ExitMsg(__FILE__, __LINE__, "Unsupported shader type {}", static_cast<int32_t>(_type));
}

// Each build reads all its sources first and stores them only once they are complete, so an
// exception while loading leaves the program's sources as they were.
void ShaderProgram::BuildVertFrag() {
    std::string vertex;
    std::string fragment;
    if (_origin == ShaderOrigin::Files) {
        LogVerbose("  Compiling and linking GLSL files: {}, {}", _vertex_file, _fragment_file);
        vertex = LoadShaderSource(_vertex_file);
        fragment = LoadShaderSource(_fragment_file);
    } else if (_origin == ShaderOrigin::Constructor) {
        LogVerbose("  Compiling and linking constructor GLSL: {}", _constructor->name());
        // Generated text needs its placeholders resolved here; for files LoadShaderSource has done
        // it already.
        vertex = ResolveVertexAttribPlaceholders(_constructor->Generate(VertexGlobals));
        fragment = ResolveVertexAttribPlaceholders(_constructor->Generate(FragmentGlobals));
    } else {
        ExitMsg(__FILE__, __LINE__, "Unsupported shader origin!");
    }
    _vertex_source = std::move(vertex);
    _fragment_source = std::move(fragment);
    // The stages point at the members and not at the locals, which have been moved from by now.
    _program_id = createProgram({{GL_VERTEX_SHADER, &_vertex_file, &_vertex_source},
                                 {GL_FRAGMENT_SHADER, &_fragment_file, &_fragment_source}},
                                _failure);
}

void ShaderProgram::BuildVertGeomFrag() {
    std::string vertex;
    std::string geometry;
    std::string fragment;
    if (_origin == ShaderOrigin::Files) {
        LogVerbose("  Compiling and linking GLSL files: {}, {}, {}", _vertex_file, _geometry_file, _fragment_file);
        vertex = LoadShaderSource(_vertex_file);
        geometry = LoadShaderSource(_geometry_file);
        fragment = LoadShaderSource(_fragment_file);
    } else if (_origin == ShaderOrigin::Constructor) {
        LogVerbose("  Compiling and linking constructor GLSL: {}", _constructor->name());
        vertex = ResolveVertexAttribPlaceholders(_constructor->Generate(VertexGlobals));
        geometry = ResolveVertexAttribPlaceholders(_constructor->Generate(GeometryGlobals));
        fragment = ResolveVertexAttribPlaceholders(_constructor->Generate(FragmentGlobals));
    } else {
        ExitMsg(__FILE__, __LINE__, "Unsupported shader origin!");
    }
    _vertex_source = std::move(vertex);
    _geometry_source = std::move(geometry);
    _fragment_source = std::move(fragment);
    // GL links by the kind of each stage, not by its place in this list; the order only decides
    // which stage's compile error is met first.
    _program_id = createProgram({{GL_VERTEX_SHADER, &_vertex_file, &_vertex_source},
                                 {GL_GEOMETRY_SHADER, &_geometry_file, &_geometry_source},
                                 {GL_FRAGMENT_SHADER, &_fragment_file, &_fragment_source}},
                                _failure);
}

void ShaderProgram::BuildCompute() {
    if (_origin == ShaderOrigin::Constructor) {
        ExitMsg(__FILE__, __LINE__, "ShaderConstructor not supported for compute shaders yet");
    }
    if (_origin != ShaderOrigin::Files) {
        ExitMsg(__FILE__, __LINE__, "Unsupported shader origin!");
    }
    LogVerbose("  Compiling and linking GLSL compute file: {}", _compute_file);
    // With a single source no local is needed: when the load throws, the assignment does not
    // happen and the old text stays.
    _compute_source = LoadShaderSource(_compute_file);
    _program_id = createProgram({{GL_COMPUTE_SHADER, &_compute_file, &_compute_source}}, _failure);
}

// GL has one current program per context, so this replaces the one bound before. Binding another
// program does not reset _bound here, so the flag does not prove that this program is still
// current.
void ShaderProgram::Bind() {
    glUseProgram(_program_id);
    _bound = true;
}

int32_t ShaderProgram::GetUniformLocation(UniformName name) const {
    // The lookup names the program by its id, so it works whether or not the program is bound,
    // unlike the glUniform calls in the setters.
    const GLint location = glGetUniformLocation(_program_id, name.c_str());
    if (location == -1 && _warn_missing_uniforms) {
        LogVerbose("GetUniformLocation-{}-{}", _program_id, name.c_str());
    }
    return location;
}

// Like the setters below, does nothing when the uniform is missing, so callers may set values that
// a shader variant does not use. This is also the setter for samplers, whose texture unit GL takes
// as an integer.
void ShaderProgram::SetUniformInt(UniformName name, int value) const {
    const GLint location = GetUniformLocation(name);
    if (location >= 0) {
        glUniform1i(location, value);
    }
}

void ShaderProgram::SetUniformFloat(UniformName name, float value) const {
    const GLint location = GetUniformLocation(name);
    if (location >= 0) {
        glUniform1f(location, value);
    }
}

void ShaderProgram::SetUniformFloatArray(UniformName name, const std::vector<float>& values) const {
    const GLint location = GetUniformLocation(name);
    if (location < 0) {
        return;
    }
    // Tested after the location, so an empty vector throws only when the shader has the uniform;
    // otherwise the call has already returned.
    if (values.empty()) {
        throw std::out_of_range("invalid vector subscript");
    }
    // The location found by the array's plain name is that of element 0. GL ignores values past
    // the end of the shader's array.
    glUniform1fv(location, static_cast<GLsizei>(values.size()), values.data());
}

void ShaderProgram::SetUniform2f(UniformName name, float x, float y) const {
    const GLint location = GetUniformLocation(name);
    if (location >= 0) {
        glUniform2f(location, x, y);
    }
}

void ShaderProgram::SetUniform3f(UniformName name, float x, float y, float z) const {
    const GLint location = GetUniformLocation(name);
    if (location >= 0) {
        glUniform3f(location, x, y, z);
    }
}

void ShaderProgram::SetUniformVec3(UniformName name, const glm::vec3& value) const {
    SetUniform3f(name, value.x, value.y, value.z);
}

void ShaderProgram::SetUniformVec3Array(UniformName name, const std::vector<glm::vec3>& values) const {
    const GLint location = GetUniformLocation(name);
    if (location >= 0) {
        // The count is in vectors, not floats: two vectors are six floats in a row with a count of
        // 2. An empty vector is accepted here, and the null pointer avoids calling front() on it,
        // which would be undefined.
        glUniform3fv(location, static_cast<GLsizei>(values.size()),
                     values.empty() ? nullptr : glm::value_ptr(values.front()));
    }
}

void ShaderProgram::SetUniform4f(UniformName name, float x, float y, float z, float w) const {
    const GLint location = GetUniformLocation(name);
    if (location >= 0) {
        glUniform4f(location, x, y, z, w);
    }
}

void ShaderProgram::SetUniformVec4(UniformName name, const glm::vec4& value) const {
    SetUniform4f(name, value.x, value.y, value.z, value.w);
}

void ShaderProgram::SetUniformMat4(UniformName name, const glm::mat4& value) const {
    const GLint location = GetUniformLocation(name);
    if (location >= 0) {
        // GL_FALSE means no transposing: glm already stores a matrix column by column, as GL
        // expects.
        glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
    }
}

// Looks up and sets each element by its own name, such as "Bones[0]", then "Bones[1]". The first
// name not found ends the loop, so with four matrices and an array of three, the lookup of "[3]"
// fails and the first three stay set.
void ShaderProgram::SetUniformMat4Array(UniformName name, const std::vector<glm::mat4>& values) const {
    // Element names are formatted in room on the stack.
    fmt::basic_memory_buffer<char, 128> element;
    for (std::size_t i = 0; i < values.size(); ++i) {
        element.clear();
        fmt::format_to(std::back_inserter(element), "{}[{}]", name.c_str(), i);
        // format_to writes no closing zero, and the lookup needs a C string. A name too long for
        // the 128 characters moves the buffer to the heap and still works.
        element.push_back('\0');
        const GLint location = GetUniformLocation(element.data());
        if (location < 0) {
            return;
        }
        glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(values[i]));
    }
}

std::string FileProgramName(const std::string& vertexFile, const std::string& fragmentFile) {
    return vertexFile + " / " + fragmentFile;
}

std::string LoadShaderSource(const std::string& name) {
    // A name that FileExists accepts is used as it stands; any other is taken from the shared
    // folder, so "blur.frag" becomes "data/common/shaders/blur.frag".
    const std::string path = FileExists(name) ? name : "data/common/shaders/" + name;
    const std::vector<uint8_t> bytes = DataFile::load(path, "rt", true);
    // The text is the bytes up to the first zero (the load adds one at the end).
    std::string text;
    for (const uint8_t byte : bytes) {
        if (byte == 0) {
            break;
        }
        text += static_cast<char>(byte);
    }
    return ResolveVertexAttribPlaceholders(text);
}

// The compile status is read whatever the log length: a failure with an empty log is a failure.
void CompileShader(uint32_t shader, const std::string& fileName, const std::string& source) {
    try {
        TryCompileShader(shader, fileName, source);
    } catch (const std::runtime_error& error) {
        // The message goes in as an argument, not as the format string: a driver's log may quote
        // GLSL with braces, which fmt would read as fields.
        ExitMsg(__FILE__, __LINE__, "{}", error.what());
    }
}

// Compiles the text that glShaderSource gave the shader earlier; the source parameter serves the
// log alone, so both must be the same text. On failure the shader is left for the caller to
// delete.
void TryCompileShader(uint32_t shader, const std::string& fileName, const std::string& source) {
    glCompileShader(shader);
    const std::string log = shaderInfoLog(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        // The numbered source goes to the log only; the exception carries just the file name and
        // the driver's message.
        LogVerbose("Shader compilation failed ({}), log:\n{}--- Shader source:\n{}", fileName, log,
                   NumberSourceLines(source));
        throw std::runtime_error(fmt::format("Shader compilation failed ({}), log:\n{}", fileName, log));
    }
    // A log after a successful compile holds warnings or notes, so it is recorded and the build
    // goes on.
    if (!log.empty()) {
        LogVerbose("Shader compilation warnings ({}), log:\n{}", fileName, log);
        LogVerbose("--- Shader source:\n{}", NumberSourceLines(source));
    }
}

// Only logs: ending the program or throwing is left to the caller. A null program leaves just the
// message. Every stage is listed whatever the program's type, so a heading with no text under it
// means the program has no such stage.
void LogShaderFailure(const std::string& message, const ShaderProgram* program) {
    LogVerbose("{}", message);
    if (program == nullptr) {
        return;
    }
    LogVerbose("Shader from {}", program->name());
    LogVerbose("--- Compute");
    LogVerbose("{}", NumberSourceLines(program->compute_source()));
    LogVerbose("--- Vertex");
    LogVerbose("{}", NumberSourceLines(program->vertex_source()));
    LogVerbose("--- Geometry");
    LogVerbose("{}", NumberSourceLines(program->geometry_source()));
    LogVerbose("--- Fragment");
    LogVerbose("{}", NumberSourceLines(program->fragment_source()));
}
