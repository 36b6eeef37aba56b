// Absolute Windows asset names mapped into the data tree, in every data-file mode, and the stems
// that name imported files.
#include "util/data/data_name.h"

#include <string>

#include <gtest/gtest.h>

#include "util/data/data.h"
#include "util/data/data_fixture.h"

namespace {

constexpr const char* kWindowsName = "C:\\code\\demo\\data\\scenes\\props\\duck.glb";

TEST(DataName, AbsoluteWindowsNamesTakeTheirPlaceUnderData) {
    const struct {
        const char* name;
        const char* mapped;
    } rows[] = {
        {kWindowsName, "data/scenes/props/duck.glb"},
        {"d:/work/data/x.png", "data/x.png"},
        {"C:\\a\\metadata\\data\\b\\data\\c.glb", "data/b/data/c.glb"},  // the first "data" folder
        {"C:\\code\\database\\x.glb", "C:\\code\\database\\x.glb"},      // no "data" folder: unchanged
        {"C:\\code\\data", "C:\\code\\data"},                            // a "data" with nothing under it
        {"data\\scenes\\x.glb", "data\\scenes\\x.glb"},                  // relative names stay as written
        {"data/scenes/x.glb", "data/scenes/x.glb"},
        {"C:data\\x.glb", "C:data\\x.glb"},                              // drive-relative: not absolute
        {"1:\\data\\x.glb", "1:\\data\\x.glb"},
        {"", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(data_name(row.name), row.mapped) << row.name;
    }
}

TEST(NameStem, LastComponentWithoutItsLastExtension) {
    const struct {
        const char* path;
        const char* stem;
    } rows[] = {
        {"data/scenes/earth/earth.glb", "earth"},
        {"model.tar.gz", "model.tar"},
        {"data\\models\\probe.fbx", "probe"},  // a backslash separates as well
        {"data/models\\mixed/rocket.gltf", "rocket"},
        {kWindowsName, "duck"},
        {"noextension", "noextension"},
        {"data/.hidden", ".hidden"},
        {"data/dir/", ""},
        {"", ""},
        {"data/..", ".."},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(name_stem(row.path), row.stem) << row.path;
    }
}

TEST_F(DataFileTest, AWindowsNameLoadsItsDataFileInEveryMode) {
    write_file("data/scenes/props/duck.glb", "quack");
    for (const int32_t mode : {0, 2}) {
        DataFile::reset();
        g_dataFileMode = mode;
        EXPECT_TRUE(FileExists(kWindowsName)) << mode;
        EXPECT_EQ(DataFile::load(kWindowsName, "rb", false), bytes_of("quack")) << mode;
    }
    // The recording holds the data-tree name, which a pack then answers for the Windows name.
    ASSERT_EQ(DataFile::entries().size(), 1u);
    EXPECT_EQ(DataFile::entries()[0].name, "data/scenes/props/duck.glb");
    const DataFileEntry recorded = DataFile::entries()[0];
    DataFile::reset();
    g_dataFileMode = 1;
    DataFile::add_entry(recorded);
    EXPECT_TRUE(FileExists(kWindowsName));
    EXPECT_EQ(DataFile::load(kWindowsName, "rb", false), bytes_of("quack"));
    EXPECT_EQ(DataFile::load("data/scenes/props/duck.glb", "rb", false), bytes_of("quack"));
}

}  // namespace
