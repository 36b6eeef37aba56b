// Shader programs on a real context: building from files and constructors, failures, uniforms,
// the registry and the stock binders.
#include <unistd.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/mat4x4.hpp>

#include "support/data_folder.h"
#include "support/gl_fixture.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/stock_shaders.h"

namespace {

// Builds shader programs on the fixture's real GL context and checks what each one leaves behind:
// name, type, sources, registry entry and uniform values. A test either writes shader files into
// the fixture's temporary folder and passes their paths, or fills a ShaderConstructor and needs no
// files. Programs are listed in the shared _shader_programs while they live, so tests compare its
// size with a count taken beforehand instead of a fixed number. A build that fails to compile or
// link ends the process, which the death tests watch, unless ShaderBuildFailure::Throw asks for an
// exception.
constexpr const char* kVertex =
    "#version 420\nlayout (location = {VertexAttribPosition}) in vec2 Position;\n"
    "void main() { gl_Position = vec4(Position, 0.0, 1.0); }\n";
// The fallback test searches the loaded source for "FragColor = Color", so a change to this body
// has to be followed there.
constexpr const char* kFragment =
    "#version 420\nuniform vec4 Color;\nout vec4 FragColor;\nvoid main() { FragColor = Color; }\n";
constexpr const char* kGeometry =
    "#version 420\nlayout(triangles) in;\nlayout(triangle_strip, max_vertices = 3) out;\n"
    "void main() { for (int i = 0; i < 3; ++i) { gl_Position = gl_in[i].gl_Position; EmitVertex(); } "
    "EndPrimitive(); }\n";

class ShaderProgramTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A fresh folder for each test keeps the files of one from being found by the next. Tests
        // give ShaderProgram the same relative paths that they passed to write().
        folder_ = std::make_unique<TempDataFolder>();
    }
    void TearDown() override { folder_.reset(); }

    // Valid only between SetUp() and TearDown(), because it dereferences the pointer.
    const TempDataFolder& folder() const { return *folder_; }

private:
    std::unique_ptr<TempDataFolder> folder_;
};

// The log goes to standard output; death tests read standard error.
void logToStderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

TEST_F(ShaderProgramTest, TwoFileProgramsAreNamedWithTheirFullPaths) {
    folder().write("data/effects/postproc/blur/blur.vert", kVertex);
    folder().write("data/effects/postproc/blur/blur.frag", kFragment);
    ShaderProgram program("data/effects/postproc/blur/blur.vert", "data/effects/postproc/blur/blur.frag");
    EXPECT_EQ(program.name(), "data/effects/postproc/blur/blur.vert / data/effects/postproc/blur/blur.frag");
    EXPECT_EQ(program.origin(), ShaderOrigin::Files);
    EXPECT_EQ(program.type(), ShaderType::VertFrag);
    EXPECT_NE(program.program_id(), UINT32_MAX);
    // The placeholder {VertexAttribPosition} of kVertex has become 0 here: vertex_source() returns
    // the text after substitution, not the text of the file.
    EXPECT_NE(program.vertex_source().find("layout (location = 0) in vec2 Position;"), std::string::npos);
    // Construction alone must not make the program current. After Bind(), the query of
    // GL_CURRENT_PROGRAM checks bound() against the context's own state.
    EXPECT_FALSE(program.bound());
    program.Bind();
    EXPECT_TRUE(program.bound());
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), program.program_id());
    // GL does not free a program while it is current, even after glDeleteProgram, so the context
    // is set back to no program before this one leaves scope.
    glUseProgram(0);
}

TEST_F(ShaderProgramTest, DirectoryProgramsReadUnderTheDirectoryAndAreNamedWithoutIt) {
    folder().write("data/effects/particle_emitter/particles.vert", kVertex);
    folder().write("data/effects/particle_emitter/particles.geom", kGeometry);
    folder().write("data/effects/particle_emitter/particles.frag", kFragment);
    // The directory brings its own trailing slash; the full path expected below is the directory
    // followed directly by the file name.
    ShaderProgram particles("data/effects/particle_emitter/", "particles.vert", "particles.geom", "particles.frag");
    // The geometry file adds nothing to the name, so this program and the two-stage one below
    // share a name. A name therefore does not identify a program.
    EXPECT_EQ(particles.name(), "particles.vert / particles.frag");
    EXPECT_EQ(particles.type(), ShaderType::VertGeomFrag);
    EXPECT_EQ(particles.geometry_file(), "data/effects/particle_emitter/particles.geom");
    EXPECT_NE(particles.geometry_source().find("EmitVertex"), std::string::npos);

    // With three strings the first is still the directory, and the other two are the vertex and
    // fragment files.
    ShaderProgram twoStages("data/effects/particle_emitter/", "particles.vert", "particles.frag");
    EXPECT_EQ(twoStages.name(), "particles.vert / particles.frag");
    EXPECT_EQ(twoStages.vertex_file(), "data/effects/particle_emitter/particles.vert");
}

TEST_F(ShaderProgramTest, AnEmptyDirectoryAndTheCommonFolderFallback) {
    folder().write("flat.vert", kVertex);
    // No flat/flat.frag exists at the requested path itself, so the build can succeed only by
    // looking under data/common/shaders/ as well.
    folder().write("data/common/shaders/flat/flat.frag", kFragment);
    ShaderProgram program("", "flat.vert", "flat/flat.frag");
    EXPECT_EQ(program.vertex_file(), "flat.vert");
    // The name keeps the path that was asked for, not the place where the fallback found the file.
    EXPECT_EQ(program.name(), "flat.vert / flat/flat.frag");
    EXPECT_NE(program.fragment_source().find("FragColor = Color"), std::string::npos);
}

TEST_F(ShaderProgramTest, ComputeProgramsFromAFile) {
    // Compute shaders entered GLSL with version 4.30, hence 430 here where the other sources
    // declare 420.
    folder().write("data/compute/fill.comp",
                   "#version 430\nlayout(local_size_x = 1) in;\nvoid main() {}\n");
    // The ComputeFile wrapper marks a single path as a compute stage. With one stage, the name is
    // that path with no separator.
    ShaderProgram program(ShaderProgram::ComputeFile{"data/compute/fill.comp"});
    EXPECT_EQ(program.type(), ShaderType::Compute);
    EXPECT_EQ(program.name(), "data/compute/fill.comp");
    EXPECT_NE(program.compute_source().find("local_size_x"), std::string::npos);
}

TEST_F(ShaderProgramTest, ConstructorProgramsGainAGeometryStageFromOneGeometryPiece) {
    auto constructor = MakeColor2DConstructor("Flat");
    ShaderProgram flat(constructor);
    EXPECT_EQ(flat.name(), "Flat");
    EXPECT_EQ(flat.origin(), ShaderOrigin::Constructor);
    EXPECT_EQ(flat.type(), ShaderType::VertFrag);
    // A generated stage has no file. This matches the empty parentheses that its compile failure
    // prints where a file stage prints its path.
    EXPECT_TRUE(flat.vertex_file().empty());

    // The same constructor is extended after flat was built from it. The next program is generated
    // from the pieces present at that moment, so it gains the geometry stage. Globals pieces stand
    // outside main(), while body pieces hold only the statements inside it.
    constructor->AddPiece(GeometryGlobals, ShaderPieceKind::Inline,
                          "layout(triangles) in;\nlayout(triangle_strip, max_vertices = 3) out;");
    constructor->AddPiece(GeometryBody, ShaderPieceKind::Inline,
                          "\tfor (int i = 0; i < 3; ++i) { gl_Position = gl_in[i].gl_Position; EmitVertex(); }");
    ShaderProgram withGeometry(constructor);
    EXPECT_EQ(withGeometry.type(), ShaderType::VertGeomFrag);
    EXPECT_NE(withGeometry.geometry_source().find("EmitVertex"), std::string::npos);
}

TEST_F(ShaderProgramTest, TheRegistryListsLiveProgramsInOrderOfConstruction) {
    // Stock programs built by an earlier test may still be registered, so every expectation below
    // is relative to this count.
    const std::size_t before = _shader_programs.size();
    auto first = std::make_unique<ShaderProgram>(MakeColor2DConstructor("first"));
    auto second = std::make_unique<ShaderProgram>(MakeColor2DConstructor("second"));
    auto third = std::make_unique<ShaderProgram>(MakeColor2DConstructor("third"));
    // Registry numbers start at 1, not 0: with an empty list the three programs get 1, 2 and 3.
    EXPECT_EQ(first->registry_number(), static_cast<int32_t>(before + 1));
    EXPECT_EQ(third->registry_number(), static_cast<int32_t>(before + 3));
    // Removing the middle program closes the gap: third moves from index before + 2 to before + 1,
    // and the order of the remaining ones is kept.
    second.reset();
    ASSERT_EQ(_shader_programs.size(), before + 2);
    EXPECT_EQ(_shader_programs[before], first.get());
    EXPECT_EQ(_shader_programs[before + 1], third.get());
    first.reset();
    third.reset();
    EXPECT_EQ(_shader_programs.size(), before);
}

TEST_F(ShaderProgramTest, MissingUniformsAreSkippedWithoutAGlError) {
    ShaderProgram program(MakeColor2DConstructor("Flat"));
    program.Bind();
    // glGetError() hands out one recorded error per call, so it is repeated until none is left.
    // Otherwise an older error would be blamed on the setters below.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The switch is shared by all programs, so it is put back to false after the setters, before
    // other tests can be affected.
    _warn_missing_uniforms = true;
    EXPECT_EQ(program.GetUniformLocation("Missing"), -1);
    program.SetUniformInt("Missing", 1);
    program.SetUniformFloat("Missing", 1.0f);
    // An empty list does not throw for a missing name, though it does for an existing one in the
    // next test. The location must therefore be checked before the first element is touched.
    program.SetUniformFloatArray("Missing", {});
    program.SetUniform2f("Missing", 1, 2);
    program.SetUniform3f("Missing", 1, 2, 3);
    program.SetUniformVec3("Missing", glm::vec3(1));
    program.SetUniformVec3Array("Missing", {glm::vec3(1)});
    program.SetUniform4f("Missing", 1, 2, 3, 4);
    program.SetUniformVec4("Missing", glm::vec4(1));
    program.SetUniformMat4("Missing", glm::mat4(1));
    program.SetUniformMat4Array("Missing", {glm::mat4(1)});
    _warn_missing_uniforms = false;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Color exists in the same program, so reading it back shows that a setter does write when the
    // name is found. The four values are exact in binary, which allows comparison with ==.
    program.SetUniformVec4("Color", glm::vec4(0.25f, 0.5f, 0.75f, 1.0f));
    std::array<float, 4> color{};
    glGetUniformfv(program.program_id(), program.GetUniformLocation("Color"), color.data());
    EXPECT_EQ(color, (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glUseProgram(0);
}

TEST_F(ShaderProgramTest, ArraySettersAndTheirEdges) {
    auto constructor = std::make_shared<ShaderConstructor>("Arrays", 420);
    constructor->AddPiece(VertexGlobals, ShaderPieceKind::Inline, "uniform mat4 Bones[2];");
    constructor->AddPiece(VertexGlobals, ShaderPieceKind::Inline, "uniform float Weights[3];");
    constructor->AddPiece(VertexGlobals, ShaderPieceKind::Inline, "uniform vec3 Offsets[2];");
    // The body reads every array element because a linker may drop uniforms that go unused or
    // shorten their arrays. The lookups of Bones[1] and Weights[2] below could then give -1.
    constructor->AddPiece(VertexBody, ShaderPieceKind::Inline,
                          "\tgl_Position = Bones[0] * Bones[1] * vec4(Offsets[0] + Offsets[1], Weights[0] + "
                          "Weights[1] + Weights[2]);");
    constructor->AddPiece(FragmentGlobals, ShaderPieceKind::Inline, "out vec4 FragColor;");
    constructor->AddPiece(FragmentBody, ShaderPieceKind::Inline, "\tFragColor = vec4(1.0);");
    ShaderProgram program(constructor);
    program.Bind();

    // Four matrices for an array of two: two are set, the rest is not tried.
    const glm::mat4 scale = glm::mat4(2.0f);
    program.SetUniformMat4Array("Bones", {scale, scale * 2.0f, scale * 3.0f, scale * 4.0f});
    std::array<float, 16> element{};
    glGetUniformfv(program.program_id(), program.GetUniformLocation("Bones[1]"), element.data());
    // The first diagonal entry of the second matrix is 2 x 2 = 4; the third matrix would have
    // shown 6 and the fourth 8.
    EXPECT_EQ(element[0], 4.0f);

    program.SetUniformFloatArray("Weights", {1.0f, 2.0f, 3.0f});
    float weight = 0;
    glGetUniformfv(program.program_id(), program.GetUniformLocation("Weights[2]"), &weight);
    EXPECT_EQ(weight, 3.0f);
    // For a uniform that exists, an empty float list throws, whereas the vec3 setter below accepts
    // an empty list and raises no GL error.
    EXPECT_THROW(program.SetUniformFloatArray("Weights", {}), std::out_of_range);

    program.SetUniformVec3Array("Offsets", {});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glUseProgram(0);
}

TEST_F(ShaderProgramTest, StockBindersBuildTheirProgramOnceAndSetBothUniforms) {
    BindDefaultTexture2DShader();
    // Counted after the first call, which may have built the program or found it built by an
    // earlier test. Either way the second call must add nothing.
    const std::size_t registered = _shader_programs.size();
    GLint first = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &first);
    // With the binding cleared, the second query can match the first only if the binder binds
    // again, not merely because the program was still current.
    glUseProgram(0);
    BindDefaultTexture2DShader();
    GLint second = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(_shader_programs.size(), registered);

    std::array<float, 16> projection{};
    glGetUniformfv(static_cast<GLuint>(second), glGetUniformLocation(static_cast<GLuint>(second), "ProjectionMatrix"),
                   projection.data());
    // The matrix is stored by columns: 0, 5 and 10 lie on the diagonal, 12 and 13 hold the
    // translation. Both x and y map to 2v - 1, so 0 becomes -1 and 1 becomes 1, and the unit
    // square fills the viewport.
    EXPECT_EQ(projection[0], 2.0f);
    EXPECT_EQ(projection[5], 2.0f);
    EXPECT_EQ(projection[10], -1.0f);
    EXPECT_EQ(projection[12], -1.0f);
    EXPECT_EQ(projection[13], -1.0f);

    BindDefaultTexture2DMultiplyAlphaShader();
    GLint multiply = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &multiply);
    EXPECT_NE(multiply, second);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glUseProgram(0);
}

class ShaderProgramDeathTest : public ShaderProgramTest {
protected:
    void SetUp() override {
        // In this style the child starts the test binary anew and runs this test up to its death
        // statement, so it creates its own GL context instead of inheriting a forked copy. SetUp()
        // and the file writes are repeated there.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ShaderProgramTest::SetUp();
    }
};

TEST_F(ShaderProgramDeathTest, AGeneratedStageThatFailsToCompileDiesWithEmptyParentheses) {
    auto constructor = MakeColor2DConstructor("Broken");
    constructor->AddPiece(FragmentBody, ShaderPieceKind::Inline, "\tthis is not glsl;");
    // The redirection is inside the statement, so only the child's standard output changes. The
    // pattern leaves the source line number open, escapes the literal parentheses and, with its
    // final .+, demands a driver log that is not empty.
    EXPECT_EXIT(
        {
            logToStderr();
            ShaderProgram program(constructor);
        },
        testing::ExitedWithCode(1),
        "Error in file src/util/shaderprogram/shaderprogram\\.cpp:[0-9]+:\nShader compilation failed \\(\\), log:\n.+");
}

TEST_F(ShaderProgramDeathTest, AFileStageThatFailsToCompileNamesItsFile) {
    folder().write("data/bad.vert", "#version 420\nvoid main() { gl_Position = undefinedThing; }\n");
    // This stage compiles, so the failure can only come from bad.vert.
    folder().write("data/good.frag", kFragment);
    EXPECT_EXIT(
        {
            logToStderr();
            ShaderProgram program("data/bad.vert", "data/good.frag");
        },
        testing::ExitedWithCode(1), "Shader compilation failed \\(data/bad\\.vert\\), log:\n");
}

TEST_F(ShaderProgramDeathTest, AnUnresolvedPlaceholderFailsToCompile) {
    // VertexAttribMax has no substitution, so its braces reach the GLSL compiler as written. The
    // failure is a compile error, not one from the placeholder step.
    folder().write("data/max.vert", "#version 420\nlayout (location = {VertexAttribMax}) in vec2 P;\n"
                                    "void main() { gl_Position = vec4(P, 0.0, 1.0); }\n");
    folder().write("data/good.frag", kFragment);
    EXPECT_EXIT(
        {
            logToStderr();
            ShaderProgram program("data/max.vert", "data/good.frag");
        },
        testing::ExitedWithCode(1), "Shader compilation failed \\(data/max\\.vert\\)");
}

TEST_F(ShaderProgramDeathTest, StagesThatDoNotLinkAreFatal) {
    // The fragment stage reads an input the vertex stage never writes.
    auto constructor = std::make_shared<ShaderConstructor>("Mismatch", 420);
    constructor->AddPiece(VertexBody, ShaderPieceKind::Inline, "\tgl_Position = vec4(0.0);");
    constructor->AddPiece(FragmentGlobals, ShaderPieceKind::Inline, "in vec4 Missing;\nout vec4 FragColor;");
    // helper() is declared and called but has no body. GLSL accepts that when compiling and
    // rejects it when linking, which gives the link a second reason to fail.
    constructor->AddPiece(FragmentFunctions, ShaderPieceKind::Inline, "void helper();");
    constructor->AddPiece(FragmentBody, ShaderPieceKind::Inline, "\thelper();\n\tFragColor = Missing;");
    EXPECT_EXIT(
        {
            logToStderr();
            ShaderProgram program(constructor);
        },
        testing::ExitedWithCode(1), "Shader linking failed, log:\n");
}

TEST_F(ShaderProgramDeathTest, MissingNamesAndConstructorsAreFatal) {
    // None of these files exists, yet the message concerns the names, so empty names are refused
    // before anything is read. An empty geometry name in the four-string form is refused too, not
    // taken as a two-stage program.
    EXPECT_EXIT(ShaderProgram("", "x.frag"), testing::ExitedWithCode(1), "Need to specify shader filenames!");
    EXPECT_EXIT(ShaderProgram("dir/", "x.vert", "", "x.frag"), testing::ExitedWithCode(1),
                "Need to specify shader filenames!");
    EXPECT_EXIT(ShaderProgram(std::shared_ptr<ShaderConstructor>()), testing::ExitedWithCode(1),
                "Need to specify Shader Constructor!");
}

TEST_F(ShaderProgramTest, AFileMissingEverywhereFailsInTheDataLayerAndLeavesNoRegistryEntry) {
    folder().write("data/good.frag", kFragment);
    const std::size_t before = _shader_programs.size();
    // A missing file is reported by an exception even in the form that exits on a compile failure,
    // so no death test is needed. The message names the fallback location: data/common/shaders/
    // followed by the whole requested path.
    try {
        ShaderProgram program("data/none.vert", "data/good.frag");
        ADD_FAILURE() << "a missing file built a program";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("data/common/shaders/data/none.vert"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(_shader_programs.size(), before);
}

// Generated programs built to throw: compile and link failures come back as exceptions with the
// driver's log, leave nothing registered and no GL object behind, and a good program still builds.
TEST_F(ShaderProgramTest, ThrowingBuildsReportCompileAndLinkFailures) {
    auto broken = MakeColor2DConstructor("Broken");
    broken->AddPiece(FragmentBody, ShaderPieceKind::Inline, "\tthis is not glsl;");
    auto unlinked = std::make_shared<ShaderConstructor>("Mismatch", 420);
    unlinked->AddPiece(VertexBody, ShaderPieceKind::Inline, "\tgl_Position = vec4(0.0);");
    unlinked->AddPiece(FragmentGlobals, ShaderPieceKind::Inline, "in vec4 Missing;\nout vec4 FragColor;");
    // Missing is read here but written by no vertex output. Each stage compiles by itself, and
    // only the link can fail.
    unlinked->AddPiece(FragmentBody, ShaderPieceKind::Inline, "\tFragColor = Missing;");

    const std::size_t before = _shader_programs.size();
    const std::array<std::pair<std::shared_ptr<ShaderConstructor>, const char*>, 2> cases{{
        {broken, "Shader compilation failed (), log:\n"},
        {unlinked, "Shader linking failed, log:\n"},
    }};
    for (const auto& [constructor, message] : cases) {
        try {
            ShaderProgram program(constructor, ShaderBuildFailure::Throw);
            ADD_FAILURE() << constructor->name() << " built";
        } catch (const std::runtime_error& error) {
            // rfind() with position 0 can match only at the very start, so this tests for a
            // prefix. The size check then makes sure that a log follows it.
            EXPECT_EQ(std::string(error.what()).rfind(message, 0), 0U) << error.what();
            EXPECT_GT(std::string(error.what()).size(), std::string(message).size());
        }
        EXPECT_EQ(_shader_programs.size(), before);
    }
    ShaderProgram good(MakeColor2DConstructor("Good"), ShaderBuildFailure::Throw);
    EXPECT_NE(good.program_id(), 0U);
    EXPECT_EQ(_shader_programs.size(), before + 1);
    // Failed compiles and links are reported through status queries, not as GL errors, so the flag
    // must be clear even after both failures.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
