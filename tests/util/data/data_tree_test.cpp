// The files a model may name: anywhere inside its data tree, never outside it.
#include "util/data/data_tree.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// The root keeps whatever precedes the chosen folder: "demo/data/scenes/a" gives "demo/data". The
// name must match as a whole component, which is why "database" does not count. Without a "data"
// folder, a relative path is bounded by its first named folder and an absolute one by the model's
// own folder.
TEST(DataTree, TheTreeIsTheFirstDataFolderElseTheFirstFolderElseTheModelsOwn) {
    const struct {
        const char* folder;
        const char* root;
    } rows[] = {
        {"data/scenes/a", "data"},
        {"demo/data/scenes/a", "demo/data"},
        {"/home/me/demo/data/scenes/a", "/home/me/demo/data"},
        {"/home/me/database/a", "/home/me/database/a"},  // no "data" folder: the model's own
        {"tests/models/a", "tests"},
        {"data", "data"},
        {"", ""},
        // A folder that climbs is bounded by what it names after climbing, not by where it climbs to.
        {"../assets/models", "../assets"},
        {"../../assets/models", "../../assets"},
        {"../data/scenes/a", "../data"},
        {"..", ".."},
        {"./models", "models"},
    };
    for (const auto& row : rows) {
        // Compared as text, so the spelling matters too: "./models" must come back as "models".
        EXPECT_EQ(data_tree_root(row.folder).string(), row.root) << row.folder;
    }
}

// The reference is joined to the folder and resolved before it is judged, with backslashes read as
// separators. From "data/scenes/a", three steps up leave "data", but "../../../data/x.png" ends
// inside it and is accepted. Under "../assets/models" the root is "../assets", so
// "../../etc/passwd" resolves to "../etc/passwd" and is refused.
TEST(DataTree, NamesInsideTheTreeAreAcceptedWhereverTheyPointAndOthersRefused) {
    const struct {
        const char* folder;
        const char* reference;
        // In each row exactly one of path and refusal is empty, and both are compared, so a
        // refused reference must not return a path.
        const char* path;     // "" when refused
        const char* refusal;  // "" when accepted
    } rows[] = {
        {"data/scenes/a", "tex/x.png", "data/scenes/a/tex/x.png", ""},
        {"data/scenes/a", "../textures/x.png", "data/scenes/textures/x.png", ""},
        {"data/scenes/a", "..\\..\\models\\x.bin", "data/models/x.bin", ""},
        {"data/scenes/a", "./x/../y.png", "data/scenes/a/y.png", ""},
        {"data/scenes/a", "../../../x.png", "", "leaves the data tree"},
        {"data/scenes/a", "../../../data/x.png", "data/x.png", ""},  // out and back in: the same place
        {"data/scenes/a", "/etc/passwd", "", "is an absolute path"},
        {"data/scenes/a", "\\\\server\\share\\x.png", "", "is an absolute path"},
        {"data/scenes/a", "C:\\Users\\me\\x.png", "", "names a drive"},
        {"data/scenes/a", "c:x.png", "", "names a drive"},
        {"/tmp/demo/data/scenes/a", "../../models/x.png", "/tmp/demo/data/models/x.png", ""},
        {"/tmp/demo/data/scenes/a", "../../../x.png", "", "leaves the data tree"},
        {"/tmp/models", "../x.png", "", "leaves the data tree"},
        {"/tmp/models", "sub/x.png", "/tmp/models/sub/x.png", ""},
        {"", "x.png", "x.png", ""},
        {"", "../x.png", "", "leaves the data tree"},
        {"../assets/models", "../../etc/passwd", "", "leaves the data tree"},
        {"../assets/models", "../textures/x.png", "../assets/textures/x.png", ""},
        {"../../assets/models", "../../x.png", "", "leaves the data tree"},
        {"..", "../x.png", "", "leaves the data tree"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.folder) + " + " + row.reference);
        const DataTreeFile file = data_tree_file(row.folder, row.reference);
        EXPECT_EQ(file.path.string(), row.path);
        EXPECT_EQ(file.refusal, row.refusal);
    }
    // The explicit length of 6 carries the zero byte into the call; a plain C string would end
    // after "x".
    EXPECT_EQ(data_tree_file("data/a", std::string_view("x\0.png", 6)).refusal, "holds a zero byte");
}

}  // namespace
