/*
 * Makes FBX input for the importer tests, as text or as binary records, and runs actions in a
 * child process to see how they end. The text helpers return strings that carry their own tabs and
 * line ends, so larger pieces are made by joining smaller ones, up to a whole document. The binary
 * helpers add to a writer the caller owns and close each record they open, so they can be called
 * one after another. The fatal-exit check builds on the forked run, whose output passes through a
 * temporary file.
 */
#include "fbx_test_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <fstream>
#include <iterator>
#include <sstream>

#include "objects3d/model_data.h"
#include "objects3d/scene_node.h"
#include "util/texture/texture.h"

namespace fbxtest {

std::string Properties(const std::string& lines) { return "\t\tProperties70:  {\n" + lines + "\t\t}\n"; }

std::string P(const std::string& name, const std::string& type, const std::string& values) {
    // Values go in unquoted after a comma of their own: "UpAxis", "int" and "1" end as `"int", "",
    // "",1`, while empty values leave no trailing comma.
    return "\t\t\tP: \"" + name + "\", \"" + type + "\", \"\", \"\"" + (values.empty() ? "" : "," + values) + "\n";
}

std::string Translation(const std::string& xyz) {
    return "\t\t\tP: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\"," + xyz + "\n";
}

std::string Document(const Settings& s, const std::string& objects, const std::string& connections) {
    const std::string settings =
        "GlobalSettings:  {\n\tVersion: 1000\n" +
        Properties(P("UpAxis", "int", std::to_string(s.upAxis)) + P("UpAxisSign", "int", std::to_string(s.upAxisSign)) +
                   P("CoordAxis", "int", std::to_string(s.coordAxis)) + P("UnitScaleFactor", "double", s.unitScale)) +
        "}\n";
    return "FBXHeaderExtension:  {\n\tFBXVersion: 7400\n}\n" + settings + "Objects:  {\n" + objects +
           "}\nConnections:  {\n" + connections + "}\n";
}

std::string Model(uint64_t id, const std::string& name, const std::string& kind, const std::string& body) {
    return "\tModel: " + std::to_string(id) + ", \"Model::" + name + "\", \"" + kind + "\" {\n" + body + "\t}\n";
}

// Both counts are written as given, not checked against the lists. `polygonCount` counts index
// entries, not polygons: one triangle "0,1,-3" needs 3, its last corner being stored as ~2 to end
// the polygon, and 9 for `vertexFloats`.
std::string MeshDocument(const Settings& s, const std::string& vertices, int vertexFloats, const std::string& polygons,
                         int polygonCount, const std::string& modelProperties) {
    const std::string objects = Model(1, "shape", "Mesh", modelProperties) +
                                "\tGeometry: 2, \"Geometry::g\", \"Mesh\" {\n\t\tVertices: *" +
                                std::to_string(vertexFloats) + " {\n\t\t\ta: " + vertices +
                                "\n\t\t}\n\t\tPolygonVertexIndex: *" + std::to_string(polygonCount) +
                                " {\n\t\t\ta: " + polygons + "\n\t\t}\n\t}\n";
    return Document(s, objects, "\tC: \"OO\",1,0\n\tC: \"OO\",2,1\n");
}

fbx::TextureFactory KeepBytesFactory() {
    return {[](const std::string& name, const std::vector<uint8_t>& bytes) {
                auto texture = std::make_shared<Texture>();
                texture->name = name;
                texture->imageData = bytes;
                return texture;
            },
            [](Material&) {}};
}

std::string TextureBytes(const std::shared_ptr<Texture>& texture) {
    // A null texture and one without bytes both give an empty string.
    return texture ? std::string(texture->imageData.begin(), texture->imageData.end()) : std::string();
}

std::string Files::Write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path path = _dir.path() / name;
    std::filesystem::create_directories(path.parent_path());
    // The unnamed stream is destroyed at the end of this statement, so the bytes are flushed and
    // the file closed before the path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

const SceneNode* FindNode(const ModelData& model, const std::string& name) {
    for (const auto& node : model.nodes) {
        if (node->name == name || node->name == "Model::" + name) return node.get();
    }
    return nullptr;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Outcome RunForked(const std::function<void()>& action) {
    // A writable array, since mkstemp replaces the X's in place; the resulting name is needed
    // again to read and remove the file.
    char name[] = "/tmp/brv_fbx_outcome_XXXXXX";
    const int capture = mkstemp(name);
    if (capture < 0) return {-2, "no capture file"};
    // Text still buffered here would be copied into the child and turn up in its captured output
    // too.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(capture, STDOUT_FILENO);
        dup2(capture, STDERR_FILENO);
        // The fatal exit leaves the import's memory behind by design: the child ends with the exit
        // handlers registered before it (the leak scan among them, most of a child's time) skipped.
        // Memory errors still end it at once with the sanitizer's own exit code.
        std::atexit([] {
            // _Exit does not flush stdio, so without this a buffered message would never reach the
            // capture file.
            std::fflush(nullptr);
            std::_Exit(1);
        });
        action();
        std::fflush(nullptr);
        // Ends the child here; returning would let it carry on with the rest of the test run as a
        // second process.
        std::_Exit(1);
    }
    int status = 0;
    Outcome outcome;
    // -2 means that no result was obtained (fork or wait failed), -1 that a signal ended the
    // child; an abort gives -1, for example.
    outcome.code = child > 0 && waitpid(child, &status, 0) == child ? (WIFEXITED(status) ? WEXITSTATUS(status) : -1) : -2;
    close(capture);
    // Opened anew by name, so reading starts at the first byte; `capture` shares its offset with
    // the child's writes and stands after them.
    outcome.output = ReadFile(name);
    std::remove(name);
    return outcome;
}

void ExpectFatal(const std::function<void()>& action, const std::string& pattern) {
    const Outcome outcome = RunForked(action);
    // An action that simply returns also gives 1, so it is the pattern that shows the fatal exit
    // was reached.
    EXPECT_EQ(outcome.code, 1) << outcome.output;
    EXPECT_THAT(outcome.output, testing::ContainsRegex(pattern));
}

void Setting(BinaryWriter& w, const std::string& name, const std::string& type,
             const std::function<void(BinaryWriter&)>& value) {
    w.Open("P");
    w.String(name);
    w.String(type);
    w.String("");
    w.String("");
    value(w);
    w.EndProperties();
    w.Close(false);
}

void WriteGlobalSettings(BinaryWriter& w, double unitScale) {
    w.Open("GlobalSettings");
    w.EndProperties();
    w.Open("Properties70");
    // Needed even with no properties: the end mark starts at 0, and Close takes the list length
    // from it.
    w.EndProperties();
    Setting(w, "UpAxis", "int", [](BinaryWriter& b) { b.Int(1); });
    Setting(w, "UpAxisSign", "int", [](BinaryWriter& b) { b.Int(1); });
    Setting(w, "CoordAxis", "int", [](BinaryWriter& b) { b.Int(0); });
    Setting(w, "UnitScaleFactor", "double", [unitScale](BinaryWriter& b) { b.Double(unitScale); });
    w.Close(true);
    w.Close(true);
}

void WriteConnections(BinaryWriter& w, const std::vector<std::pair<int64_t, int64_t>>& links) {
    w.Open("Connections");
    w.EndProperties();
    for (const auto& [from, to] : links) {
        w.Open("C");
        w.String("OO");
        w.Long(from);
        w.Long(to);
        w.EndProperties();
        w.Close(false);
    }
    w.Close(true);
}

}  // namespace fbxtest
