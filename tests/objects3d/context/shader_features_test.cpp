// Feature selection, names and cache keys of the render context, without GL.
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "objects3d/context/feature_selection.h"
#include "objects3d/context/render_context_draw_mode.h"
#include "objects3d/context/shader_features.h"

namespace {

using Mode = RenderContextDrawMode;
// Values for the alpha_mode fact. The expectations below tie 0 to ALPHAMODE_MASK and 2 to
// ALPHAMODE_OPAQUE, while 1 enables neither of them.
constexpr int32_t kMask = 0;
constexpr int32_t kBlend = 1;
constexpr int32_t kOpaque = 2;

// Gathers only features that are on, so one written as false looks the same here as one never
// written. Tests that care about that difference ask IsPresent instead. Comparing whole sets of
// names catches an unexpected extra feature as well as a lost one.
std::set<std::string> enabledNames(const ShaderFeatures& features) {
    std::set<std::string> names;
    for (int32_t f = 0; f < kShaderFeatureCount; ++f) {
        if (features.IsEnabled(static_cast<ShaderFeature>(f))) {
            names.emplace(ShaderFeatureName(static_cast<ShaderFeature>(f)));
        }
    }
    return names;
}

// Features outside the list stay absent; they are not written as false.
ShaderFeatures only(std::initializer_list<ShaderFeature> enabled) {
    ShaderFeatures features;
    for (const ShaderFeature feature : enabled) {
        features.Set(feature, true);
    }
    return features;
}

// A starting point that each test then alters. One matrix keeps instancing off, and the fields not
// set here keep the defaults of DrawFacts.
DrawFacts litFacts(Mode mode) {
    DrawFacts facts;
    facts.mode = mode;
    facts.matrix_count = 1;
    facts.has_lights = true;
    facts.has_normals = true;
    return facts;
}

}  // namespace

TEST(DrawModeNames, NamesAndQualifiedNames) {
    const std::vector<std::pair<Mode, std::string>> table{
        {Mode::Normal, "Normal"},   {Mode::ShadowAmbient, "ShadowAmbient"},   {Mode::ShadowDepthWrite, "ShadowDepthWrite"},
        {Mode::ShadowLighting, "ShadowLighting"}, {Mode::Glow, "Glow"}, {Mode::Lighting, "Lighting"}};
    for (const auto& [mode, name] : table) {
        EXPECT_EQ(GetRenderContextDrawModeString(mode), name);
        EXPECT_EQ(GetRenderContextDrawModeQualifiedString(mode), "RenderContextDrawMode::" + name);
    }
    // The two functions part ways on values that are not real passes. The plain one still names
    // MAX but throws for numbers outside the enumeration, while the qualified one answers
    // "INVALID" for MAX and for -1 without throwing.
    EXPECT_EQ(GetRenderContextDrawModeString(Mode::MAX), "MAX");
    EXPECT_EQ(GetRenderContextDrawModeQualifiedString(Mode::MAX), "INVALID");
    EXPECT_EQ(GetRenderContextDrawModeQualifiedString(static_cast<Mode>(-1)), "INVALID");
    EXPECT_THROW(GetRenderContextDrawModeString(static_cast<Mode>(7)), std::runtime_error);
    EXPECT_THROW(GetRenderContextDrawModeString(static_cast<Mode>(-1)), std::runtime_error);
}

TEST(ShaderFeatureNames, EveryFeatureIsNamedAfterItsEnumerator) {
    EXPECT_EQ(ShaderFeatureName(CALC_SHADOW), "CALC_SHADOW");
    EXPECT_EQ(ShaderFeatureName(HAS_TARGET_POSITION7), "HAS_TARGET_POSITION7");
    EXPECT_EQ(ShaderFeatureName(USE_SKINNING), "USE_SKINNING");
    EXPECT_EQ(ShaderFeatureName(NUMBER_OF_SHADER_FEATURES), "NUMBER_OF_SHADER_FEATURES");
    // Adding or removing a feature means changing this number and the 61 below, which is one
    // higher because the loop also visits the end marker.
    EXPECT_EQ(kShaderFeatureCount, 60);
    // Two features sharing a name would collapse into one entry and make the set too small.
    std::set<std::string_view> unique;
    for (int32_t f = 0; f <= kShaderFeatureCount; ++f) {
        unique.insert(ShaderFeatureName(static_cast<ShaderFeature>(f)));
    }
    EXPECT_EQ(unique.size(), 61U);
}

// A feature has three states: absent, present but false, and present and true. IsEnabled is true
// for the last one only.
TEST(ShaderFeatureSet, AbsentAndFalseDifferOnlyInPresence) {
    ShaderFeatures features;
    EXPECT_FALSE(features.IsPresent(USE_IBL));
    features.Set(USE_IBL, false);
    EXPECT_TRUE(features.IsPresent(USE_IBL));
    EXPECT_FALSE(features.IsEnabled(USE_IBL));
    // Writing false leaves the key as it was, so a selection that spells out its disabled features
    // finds the same program as one that omits them.
    EXPECT_EQ(GetShaderCacheKey(features, 0), GetShaderCacheKey(ShaderFeatures{}, 0));
    features.Set(USE_PUNCTUAL, true);
    // Asked in both orders, so that an answer based on just one of the arguments would fail.
    EXPECT_TRUE(features.IsAnyEnabled(USE_IBL, USE_PUNCTUAL));
    EXPECT_TRUE(features.IsAnyEnabled(USE_PUNCTUAL, USE_IBL));
    EXPECT_FALSE(features.IsAnyEnabled(USE_IBL, CALC_SHADOW));
    // The end marker is not a feature: setting it is accepted but has no effect.
    features.Set(NUMBER_OF_SHADER_FEATURES, true);
    EXPECT_FALSE(features.IsEnabled(NUMBER_OF_SHADER_FEATURES));
}

// Exact values are pinned, so a change to how keys are computed shows up here even if the keys
// still differ from each other. The samples go from an empty set with no lights to a typical lit,
// opaque material with one light.
TEST(ShaderCacheKey, TheThreeKnownKeys) {
    EXPECT_EQ(GetShaderCacheKey(ShaderFeatures{}, 0), 0x0631064710564C73ULL);
    EXPECT_EQ(GetShaderCacheKey(only({DRAW_MODE_NORMAL, USE_TEX_LOD}), 1), 0x095961D8AC91FB88ULL);
    EXPECT_EQ(GetShaderCacheKey(only({ALPHAMODE_OPAQUE, DRAW_MODE_NORMAL, HAS_NORMALS, HAS_UV_SET1,
                                      MATERIAL_METALLICROUGHNESS, USE_IBL, USE_PUNCTUAL, USE_TEX_LOD}),
                                1),
              0x555D97BF78D00F30ULL);
}

TEST(ShaderCacheKey, LightsAndWeightsMakeOtherPrograms) {
    // The feature set stays fixed, so only the light count (second argument) or the weight count
    // (third) can move the key.
    const ShaderFeatures features = only({DRAW_MODE_NORMAL, USE_MORPHING});
    EXPECT_NE(GetShaderCacheKey(features, 1), GetShaderCacheKey(features, 2));
    // Without weights the program key is the plain key; every weight count is a program of its own.
    EXPECT_EQ(GetShaderCacheKey(features, 1, 0), GetShaderCacheKey(features, 1));
    EXPECT_NE(GetShaderCacheKey(features, 1, 1), GetShaderCacheKey(features, 1, 0));
    EXPECT_NE(GetShaderCacheKey(features, 1, 2), GetShaderCacheKey(features, 1, 1));
}

// The pass rules: which mode, lighting and alpha features each pass writes, lit and unlit.
TEST(FeatureSelection, PassesTimesAlphaModesTimesUnlit) {
    // One row gives the facts that vary and the full set of names that must come out.
    struct Case {
        Mode mode;
        int32_t alpha;
        bool unlit;
        bool lights;
        std::set<std::string> expected;  // enabled, besides HAS_NORMALS and HAS_UV_SET1
    };
    // Being unlit does not act alike in every pass. In the normal pass it removes the
    // metallic-roughness, USE_IBL and USE_PUNCTUAL features, but the lighting pass keeps all three
    // beside MATERIAL_UNLIT. The ambient pass has no USE_PUNCTUAL even with lights present, the
    // depth pass carries just its mode and alpha features, and glow ignores both alpha and unlit.
    // MAX matches no pass, which leaves the alpha feature alone.
    const std::vector<Case> cases{
        {Mode::Normal, kOpaque, false, true,
         {"DRAW_MODE_NORMAL", "ALPHAMODE_OPAQUE", "MATERIAL_METALLICROUGHNESS", "USE_IBL", "USE_PUNCTUAL", "USE_TEX_LOD"}},
        {Mode::Normal, kMask, false, false,
         {"DRAW_MODE_NORMAL", "ALPHAMODE_MASK", "MATERIAL_METALLICROUGHNESS", "USE_IBL", "USE_TEX_LOD"}},
        {Mode::Normal, kBlend, true, true, {"DRAW_MODE_NORMAL", "MATERIAL_UNLIT", "USE_TEX_LOD"}},
        {Mode::ShadowAmbient, kOpaque, false, true,
         {"DRAW_MODE_AMBIENT", "ALPHAMODE_OPAQUE", "MATERIAL_METALLICROUGHNESS", "USE_IBL", "USE_TEX_LOD"}},
        {Mode::ShadowAmbient, kMask, true, true, {"DRAW_MODE_AMBIENT", "ALPHAMODE_MASK", "MATERIAL_UNLIT", "USE_TEX_LOD"}},
        {Mode::ShadowDepthWrite, kOpaque, false, true, {"DRAW_MODE_DEPTH_WRITE", "ALPHAMODE_OPAQUE"}},
        {Mode::ShadowLighting, kBlend, false, true,
         {"DRAW_MODE_LIGHTING", "CALC_SHADOW", "MATERIAL_METALLICROUGHNESS", "USE_IBL", "USE_PUNCTUAL", "USE_TEX_LOD"}},
        {Mode::Lighting, kOpaque, true, true,
         {"DRAW_MODE_LIGHTING", "ALPHAMODE_OPAQUE", "MATERIAL_UNLIT", "MATERIAL_METALLICROUGHNESS", "USE_IBL",
          "USE_PUNCTUAL", "USE_TEX_LOD"}},
        {Mode::Lighting, kMask, false, false,
         {"DRAW_MODE_LIGHTING", "ALPHAMODE_MASK", "MATERIAL_METALLICROUGHNESS", "USE_IBL", "USE_TEX_LOD"}},
        {Mode::Glow, kMask, true, true, {"DRAW_MODE_GLOW"}},
        {Mode::MAX, kOpaque, false, true, {"ALPHAMODE_OPAQUE"}},
    };
    for (const Case& c : cases) {
        DrawFacts facts = litFacts(c.mode);
        facts.alpha_mode = c.alpha;
        facts.unlit = c.unlit;
        facts.has_lights = c.lights;
        std::set<std::string> expected = c.expected;
        // litFacts turns normals on, which accounts for HAS_NORMALS. HAS_UV_SET1 is expected
        // although no fact here asks for it.
        expected.insert({"HAS_NORMALS", "HAS_UV_SET1"});
        const ShaderFeatures features = SelectShaderFeatures(facts);
        EXPECT_EQ(enabledNames(features), expected) << GetRenderContextDrawModeString(c.mode) << " alpha " << c.alpha
                                                    << (c.unlit ? " unlit" : "");
        // Written false, not left out: the debug views, the constants, the colour switches.
        for (const ShaderFeature written : {DEBUG_OUTPUT, DEBUG_ALPHA, HAS_DIFFUSE_MAP, HAS_UV_SET2, USE_HDR,
                                            HAS_VERTEX_COLOR_VEC3, HAS_TANGENTS, ALPHAMODE_MASK, MATERIAL_UNLIT}) {
            // Presence is checked, not the value, because ALPHAMODE_MASK and MATERIAL_UNLIT are
            // true in some rows. In the glow row they must be present and yet off, although its
            // facts are mask and unlit.
            EXPECT_TRUE(features.IsPresent(written)) << ShaderFeatureName(written);
        }
    }
}

TEST(FeatureSelection, NormalPassWithoutLightsLeavesPunctualOut) {
    DrawFacts facts = litFacts(Mode::Normal);
    facts.has_lights = false;
    // A lit normal pass without lights never writes the feature. Once unlit is set it is written,
    // lights or not; the unlit normal row in the table above shows that it is then off.
    EXPECT_FALSE(SelectShaderFeatures(facts).IsPresent(USE_PUNCTUAL));
    facts.unlit = true;
    EXPECT_TRUE(SelectShaderFeatures(facts).IsPresent(USE_PUNCTUAL));
    EXPECT_FALSE(SelectShaderFeatures(facts).IsPresent(CALC_SHADOW));
}

TEST(FeatureSelection, GlowKeepsTextureFeatures) {
    DrawFacts facts = litFacts(Mode::Glow);
    facts.has_emissive_map = true;
    facts.has_base_color_map = true;
    const ShaderFeatures features = SelectShaderFeatures(facts);
    // Map features follow the facts whatever the pass, while USE_IBL is not even written as false
    // for glow.
    EXPECT_TRUE(features.IsEnabled(HAS_EMISSIVE_MAP));
    EXPECT_TRUE(features.IsEnabled(HAS_BASE_COLOR_MAP));
    EXPECT_FALSE(features.IsPresent(USE_IBL));
}

TEST(FeatureSelection, InstancingNeedsTwoMatrices) {
    struct Case {
        std::size_t matrices;
        bool colors;
        std::vector<ShaderFeature> enabled;
    };
    // The first two rows supply instance colours without enough matrices, and the colours must
    // then be ignored. The third has instancing without colours, which shows that the colour
    // features do not simply follow DRAW_INSTANCED.
    const std::vector<Case> cases{
        {0, true, {}},
        {1, true, {}},
        {2, false, {DRAW_INSTANCED}},
        {3, true, {DRAW_INSTANCED, HAS_INSTANCED_BASE_COLOR, HAS_INSTANCED_EMISSION_COLOR}},
    };
    for (const Case& c : cases) {
        DrawFacts facts = litFacts(Mode::Normal);
        facts.matrix_count = c.matrices;
        facts.has_instance_base_colors = c.colors;
        facts.has_instance_emission_colors = c.colors;
        const ShaderFeatures features = SelectShaderFeatures(facts);
        // All three features are checked in each row, so one that is on by mistake fails too.
        for (const ShaderFeature feature : {DRAW_INSTANCED, HAS_INSTANCED_BASE_COLOR, HAS_INSTANCED_EMISSION_COLOR}) {
            const bool expected = std::find(c.enabled.begin(), c.enabled.end(), feature) != c.enabled.end();
            EXPECT_EQ(features.IsEnabled(feature), expected) << c.matrices << " " << ShaderFeatureName(feature);
        }
        // Below two matrices the feature must be missing, which is stricter than being false.
        if (c.matrices < 2) {
            EXPECT_FALSE(features.IsPresent(DRAW_INSTANCED));
        }
    }
}

TEST(FeatureSelection, VertexColoursTangentsAndMaps) {
    DrawFacts facts = litFacts(Mode::Normal);
    // The stride is the number of components per vertex colour: 3 selects the VEC3 feature and 4
    // the VEC4 one, never both.
    facts.colors_stride = 3;
    facts.has_tangents = true;
    facts.has_normal_map = facts.has_occlusion_map = facts.has_metallic_roughness_map = true;
    ShaderFeatures features = SelectShaderFeatures(facts);
    EXPECT_TRUE(features.IsEnabled(HAS_VERTEX_COLOR_VEC3));
    EXPECT_FALSE(features.IsEnabled(HAS_VERTEX_COLOR_VEC4));
    for (const ShaderFeature f : {HAS_TANGENTS, HAS_NORMAL_MAP, HAS_OCCLUSION_MAP, HAS_METALLIC_ROUGHNESS_MAP}) {
        EXPECT_TRUE(features.IsEnabled(f)) << ShaderFeatureName(f);
    }
    // Only the stride changes, and the selection is made afresh, so the earlier VEC3 choice must
    // not linger.
    facts.colors_stride = 4;
    features = SelectShaderFeatures(facts);
    EXPECT_FALSE(features.IsEnabled(HAS_VERTEX_COLOR_VEC3));
    EXPECT_TRUE(features.IsEnabled(HAS_VERTEX_COLOR_VEC4));
}

TEST(FeatureSelection, MorphTargetsEnableTheirOwnDigits) {
    DrawFacts facts = litFacts(Mode::Normal);
    facts.morph_target_count = 4;
    // Positions are set on each target, but normals only on index 2 and tangents only on index 3.
    // A digit taken from the wrong target would therefore show up in one of the two lists below.
    for (auto& target : facts.morph_targets) {
        target.positions = true;
    }
    facts.morph_targets[2].normals = true;
    facts.morph_targets[3].tangents = true;
    const ShaderFeatures features = SelectShaderFeatures(facts);
    const std::set<std::string> names = enabledNames(features);
    for (const char* name : {"USE_MORPHING", "HAS_TARGET_POSITION0", "HAS_TARGET_POSITION1", "HAS_TARGET_POSITION2",
                             "HAS_TARGET_POSITION3", "HAS_TARGET_NORMAL2", "HAS_TARGET_TANGENT3"}) {
        EXPECT_TRUE(names.count(name)) << name;
    }
    // HAS_TARGET_POSITION4 lies just past the count of 4, and the normal and tangent names belong
    // to targets that lack those attributes.
    for (const char* name : {"HAS_TARGET_POSITION4", "HAS_TARGET_NORMAL0", "HAS_TARGET_TANGENT2", "USE_SKINNING"}) {
        EXPECT_FALSE(names.count(name)) << name;
    }
    // The flags of the targets are still set, so this shows that the count alone decides whether
    // morphing is written.
    facts.morph_target_count = 0;
    EXPECT_FALSE(SelectShaderFeatures(facts).IsPresent(USE_MORPHING));
}

TEST(FeatureSelection, DebugViewsAreExclusive) {
    DrawFacts facts = litFacts(Mode::Normal);
    facts.debug_output = DebugOutput::Roughness;
    // One debug view turns on two features: the general DEBUG_OUTPUT switch and the one for the
    // chosen view.
    const std::set<std::string> names = enabledNames(SelectShaderFeatures(facts));
    EXPECT_TRUE(names.count("DEBUG_OUTPUT"));
    EXPECT_TRUE(names.count("DEBUG_ROUGHNESS"));
    EXPECT_FALSE(names.count("DEBUG_NORMAL"));
}

TEST(FeatureSelectionDeathTest, UnknownColourStrideAndAFifthTargetAreFatal) {
    DrawFacts facts = litFacts(Mode::Normal);
    facts.colors_stride = 2;
    // The selection ends the process, so EXPECT_EXIT runs it in a child process and matches the
    // exit code and the error output there; the test itself carries on.
    EXPECT_EXIT(SelectShaderFeatures(facts), testing::ExitedWithCode(1), "We're just not ready for _colors_stride 2");
    // The stride goes back to a valid value first, so that the second exit can only come from the
    // target count, the fifth target being one over the limit.
    facts.colors_stride = 0;
    facts.morph_target_count = 5;
    EXPECT_EXIT(SelectShaderFeatures(facts), testing::ExitedWithCode(1), "Maximum 4 morph targets supported as of now!");
}
