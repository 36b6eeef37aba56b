/*
 * Tests two sets of rules for cube maps: which six face files are picked for a base path, and how
 * mip levels are counted and prefiltered. The file tests register names in the DataFile store,
 * then ask the lookup for a complete set. That store and g_dataFileMode are global, so the fixture
 * resets them around its tests. The mip tests are plain arithmetic and need neither the fixture
 * nor GL.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/data/data.h"
#include "util/texture/cube_face_files.h"
#include "util/texture/cube_mip_chain.h"

namespace {

// Face files as entries of the data pack's store, so the test touches no folder.
class CubeFaceFilesTest : public testing::Test {
protected:
    // Entries left by an earlier test could complete a set by accident, so the store is emptied
    // before the mode is switched.
    void SetUp() override {
        DataFile::reset();
        g_dataFileMode = 1;
    }
    void TearDown() override {
        DataFile::reset();
        g_dataFileMode = 0;
    }
    // The three bytes are filler: the lookup tests check names, not image contents.
    static void AddFiles(const std::vector<std::string>& names) {
        for (const std::string& name : names) DataFile::add_entry(DataFileEntry{name, {1, 2, 3}, false});
    }
    // Names come from CubeFaceFileNames itself, so the lookup tests depend on the naming test
    // below for the spelling.
    static void AddScheme(const std::string& base, const std::string& extension, int scheme) {
        const CubeFaceNames names = CubeFaceFileNames(base, extension, scheme);
        AddFiles(std::vector<std::string>(names.begin(), names.end()));
    }
};

// Faces run -x, +x, -y, +y, -z, +z. Index 2 is therefore the down face and index 3 the up face,
// which the checks by index rely on.
TEST_F(CubeFaceFilesTest, NamesFollowTheSchemeInFaceOrder) {
    EXPECT_EQ(CubeFaceFileNames("sky/a_", "png", 0),
              (CubeFaceNames{"sky/a_negx.png", "sky/a_posx.png", "sky/a_negy.png", "sky/a_posy.png",
                             "sky/a_negz.png", "sky/a_posz.png"}));
    EXPECT_EQ(CubeFaceFileNames("e_", "hdr", 4)[3], "e_top_0.hdr");
    EXPECT_EQ(CubeFaceFileNames("e_", "jpg", 2)[2], "e_down.jpg");
}

// Scheme 1 is added first, yet the names of scheme 0 come back: the scheme number decides, not the
// order in which files were added.
TEST_F(CubeFaceFilesTest, TheFirstCompleteSchemeWins) {
    AddScheme("data/sky/", "png", 1);
    AddScheme("data/sky/", "png", 0);
    const auto found = FindCubeFaceFiles("data/sky/", "png");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ((*found)[0], "data/sky/negx.png");
}

TEST_F(CubeFaceFilesTest, SchemeFourIsUsedWhenSchemeThreeLacksItsDownFace) {
    // Scheme 3 shares left, right, back and front with scheme 4 and has its up face too.
    AddScheme("s_", "jpg", 3);
    AddFiles({"s_up.jpg", "s_negx.jpg", "s_nx.jpg"});
    const auto found = FindCubeFaceFiles("s_", "jpg");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ((*found)[2], "s_bottom.jpg");
    EXPECT_EQ((*found)[3], "s_top.jpg");
}

// Five of six faces are not enough; a partial set yields an empty optional.
TEST_F(CubeFaceFilesTest, IncompleteSchemesFindNothingAndTheMessageNamesThePath) {
    AddFiles({"x_negx.png", "x_posx.png", "x_negy.png", "x_posy.png", "x_negz.png"});  // no posz
    EXPECT_FALSE(FindCubeFaceFiles("x_", "png").has_value());
    EXPECT_FALSE(FindCubeFaceFiles("x_", "jpg").has_value());  // the extension counts
    EXPECT_EQ(MissingCubeFacesMessage("x_", "png"), "Could not find cubemap files with path x_[negx|left].png");
}

TEST_F(CubeFaceFilesTest, AllFilesExistStopsAtTheFirstMissingOne) {
    AddFiles({"a", "c"});
    // An empty list counts as complete, since no file in it is missing.
    EXPECT_TRUE(all_files_exist({}));
    EXPECT_TRUE(all_files_exist({"a", "c"}));
    EXPECT_FALSE(all_files_exist({"a", "b", "c"}));
}

TEST(CubeMipChain, CountsLevelsDownToOneTexel) {
    // The chain 512, 256, ... 1 has ten levels; without mipmaps there is just the base level.
    EXPECT_EQ(CubeMipCount(512, 512, true), 10);
    EXPECT_EQ(CubeMipCount(512, 512, false), 1);
    // Odd sizes round down: 6, 3, 1.
    EXPECT_EQ(CubeMipCount(6, 6, true), 3);
    EXPECT_EQ(CubeMipCount(1, 1, true), 1);
    // The longer side sets the count: 1024 needs eleven levels.
    EXPECT_EQ(CubeMipCount(256, 1024, true), 11);
}

// Roughness is 0.85 * level / level count. Level 2 of 3 gets 1.7 / 3, and the last of ten gets
// 0.85 * 9 / 10 = 0.765, so 0.85 itself is not reached.
TEST(CubeMipChain, PrefilterLevelsHalveWithGrowingRoughness) {
    const auto four = PrefilterLevels(4, 4, true);
    ASSERT_EQ(four.size(), 3u);
    EXPECT_EQ(four[1].width, 2);
    EXPECT_EQ(four[2].height, 1);
    EXPECT_FLOAT_EQ(four[0].roughness, 0.0f);
    EXPECT_FLOAT_EQ(four[1].roughness, 0.85f / 3.0f);
    EXPECT_FLOAT_EQ(four[2].roughness, 1.7f / 3.0f);

    const auto six = PrefilterLevels(6, 6, true);
    ASSERT_EQ(six.size(), 3u);
    EXPECT_EQ(six[1].width, 3);
    EXPECT_EQ(six[2].width, 1);

    const auto large = PrefilterLevels(512, 512, true);
    ASSERT_EQ(large.size(), 10u);
    EXPECT_EQ(large.back().width, 1);
    EXPECT_NEAR(large.back().roughness, 0.765f, 1e-6f);
}

// The last argument is bits per texel: 24 and 32 pass, 8 and 48 don't. Size 5 fails as odd, 4 x 8
// as not square.
TEST(CubeMipChain, PrefilteringNeedsSquareEvenFacesOfThreeOrFourBytes) {
    EXPECT_TRUE(CanPrefilter(4, 4, 24));
    EXPECT_TRUE(CanPrefilter(512, 512, 32));
    EXPECT_FALSE(CanPrefilter(5, 5, 24));
    EXPECT_FALSE(CanPrefilter(4, 8, 24));
    EXPECT_FALSE(CanPrefilter(4, 4, 8));
    EXPECT_FALSE(CanPrefilter(4, 4, 48));
}

}  // namespace
