// Damaged binary files: every truncation point class, flipped bytes and lying chunk lengths must
// end in a clean import or a clean refusal, never in a memory error.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "gltf_test_files.h"
#include "support/fatal_exit.h"
#include "objects3d/gltf_loader/gltf_loader.h"
#include "objects3d/gltf_loader/gltf_unfold_budget.h"
#include "objects3d/model_data.h"
#include "util/light/light.h"

namespace {

bool CleanEnd(int status) {
    return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
}

void ExpectCleanImportOrRefusal(const std::filesystem::path& path) {
    EXPECT_EXIT(
        {
            ModelData model;
            model.AddMasterNode();
            GLTF_Loader(path.string(), model, true, 0);
            std::exit(0);
        },
        CleanEnd, testing::Not(testing::ContainsRegex("Sanitizer|runtime error")));
}

// The triangle file with `from` replaced by `to` in its JSON (which must hold `from`).
std::string Bent(std::string json, const std::string& from, const std::string& to) {
    const size_t at = json.find(from);
    if (at == std::string::npos) throw std::invalid_argument("no " + from);
    return json.replace(at, from.size(), to);
}

// n morph targets that each move `what` by the triangle's own positions.
std::string Targets(size_t n, const std::string& what) {
    std::string list;
    for (size_t k = 0; k < n; ++k) list += fmt::format(R"({}{{"{}": 0}})", k == 0 ? "" : ", ", what);
    return fmt::format(R"(, "targets": [{}])", list);
}

struct HostileFile {
    const char* name;
    std::string json;
    const char* message;  // what the refusal must say (the file's name is checked as well)
};

void ExpectRefusal(const std::string& path, const testing::Matcher<const std::string&>& message) {
    EXPECT_EXIT(DieWithStdoutOnStderr([&] {
                    ModelData model;
                    model.AddMasterNode();
                    GLTF_Loader(path, model, true, 0);
                }),
                testing::ExitedWithCode(1), message);
}

void ExpectRefusals(const std::string& dirName, const std::vector<HostileFile>& files) {
    const auto dir = GltfTestDir(dirName);
    for (const HostileFile& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = (dir / file.name).string();
        WriteBytes(path, GlbBytes(file.json, TriangleBlob().bytes));
        ExpectRefusal(path, testing::AllOf(testing::HasSubstr(file.message), testing::HasSubstr(file.name)));
    }
}

}  // namespace

TEST(GltfLoaderFaultsDeathTest, MoreMorphTargetsThanTheRendererHoldsAreRefused) {
    const std::string tangents = Bent(TriangleJson("", "", ""), R"("POSITION": 0})", R"("POSITION": 0, "TANGENT": 0})");
    ExpectRefusals("morphs", {
        {"tangents5.glb", Bent(tangents, R"("material": 1)", R"("material": 1)" + Targets(5, "TANGENT")),
         "mesh Tri has 5 morph targets, at most 4 are supported"},
        {"positions17.glb", TriangleJson("", "", "", Targets(17, "POSITION")),
         "mesh Tri has 17 morph targets, at most 4 are supported"},
    });
}

TEST(GltfLoaderFaultsDeathTest, AccessorsOutsideTheirViewOrShortOfTheVerticesAreRefused) {
    const std::string json = TriangleJson("", "", "");
    const std::string emptyAccessor = Bent(json, R"("count": 2, "type": "SCALAR"}])",
                                           R"("count": 2, "type": "SCALAR"}, {"bufferView": 2, "componentType": 5126, "count": 0, "type": "VEC2"}])");
    ExpectRefusals("accessors", {
        // An offset 8 bytes short of 2^64: a range check in unsigned sums wraps and lets it pass.
        {"wrap.glb", Bent(json, R"({"bufferView": 0, )", R"({"bufferView": 0, "byteOffset": 18446744073709551608, )"),
         "accessor 0 (3 elements) lies outside its buffer view"},
        // No element to read, but the address of the first is taken all the same.
        {"empty.glb", Bent(Bent(emptyAccessor, R"("count": 0)", R"("byteOffset": 9223372036854775808, "count": 0)"),
                           R"("POSITION": 0})", R"("POSITION": 0, "TEXCOORD_0": 3})"),
         "accessor 3 (0 elements) lies outside its buffer view"},
        {"texcoords0.glb", Bent(emptyAccessor, R"("POSITION": 0})", R"("POSITION": 0, "TEXCOORD_0": 3})"),
         "attribute TEXCOORD_0 has 0 elements for 3 vertices"},
        {"normals1.glb", Bent(json, R"("POSITION": 0})", R"("POSITION": 0, "NORMAL": 2})"),
         "attribute NORMAL has 2 elements for 3 vertices"},
    });
}

TEST(GltfLoaderFaultsDeathTest, ImagesInViewsOutsideTheirBufferAreRefusedBeforeDecoding) {
    const std::string views = R"({"buffer": 0, "byteOffset": 40, "byteLength": 8}])";
    const std::string image = R"(, "images": [{"bufferView": 3, "mimeType": "image/png"}])";
    const std::string oneByte = R"(, "buffers": [{"byteLength": 48}, {"byteLength": 1, "uri": "data:application/octet-stream;base64,AA=="}])";
    ExpectRefusals("images", {
        {"far.glb", Bent(TriangleJson("", "", image), views,
                         R"({"buffer": 0, "byteOffset": 40, "byteLength": 8}, {"buffer": 0, "byteOffset": 4294967296, "byteLength": 67}])"),
         "image 0 lies in buffer view 3 (67 bytes at offset 4294967296), outside its buffer of 48 bytes"},
        {"short.glb", Bent(Bent(TriangleJson("", "", image), views,
                                R"({"buffer": 0, "byteOffset": 40, "byteLength": 8}, {"buffer": 1, "byteOffset": 0, "byteLength": 67}])"),
                           R"("buffers": [{"byteLength": 48}],)", oneByte.substr(2) + ","),
         "image 0 lies in buffer view 3 (67 bytes at offset 0), outside its buffer of 1 bytes"},
        // The parser takes the address of a view's first byte: at 2^63 that address wraps.
        {"half.glb", Bent(TriangleJson("", "", image), views,
                          R"({"buffer": 0, "byteOffset": 40, "byteLength": 8}, {"buffer": 0, "byteOffset": 9223372036854775808, "byteLength": 67}])"),
         "image 0 lies in buffer view 3 (67 bytes at offset 9223372036854775808), outside its buffer of 48 bytes"},
        // JSON may spell a member's name with escapes; the check reads it as the parser does.
        {"escaped.glb", Bent(Bent(TriangleJson("", "", image), views,
                                  R"({"buffer": 0, "byteOffset": 40, "byteLength": 8}, {"buffer": 0, "byteOffset": 9223372036854775808, "byteLength": 67}])"),
                             R"("images")", R"("im\u0061ges")"),
         "image 0 lies in buffer view 3 (67 bytes at offset 9223372036854775808), outside its buffer of 48 bytes"},
        // The parser skips a byte order mark before the JSON; the check reads past it too.
        {"mark.glb", "\xEF\xBB\xBF" + Bent(TriangleJson("", "", image), views,
                                            R"({"buffer": 0, "byteOffset": 40, "byteLength": 8}, {"buffer": 0, "byteOffset": 9223372036854775808, "byteLength": 67}])"),
         "image 0 lies in buffer view 3 (67 bytes at offset 9223372036854775808), outside its buffer of 48 bytes"},
    });
}

TEST(GltfLoaderFaultsDeathTest, RefusalsSayWhatIsWrongInTheFile) {
    const std::string json = TriangleJson("", "", "");
    const std::string animation = R"(, "animations": [{"name": "Spin", "samplers": [{"input": 0, "output": 2}],
        "channels": [{"sampler": 0, "target": {"node": 1, "path": "weights"}}]}])";
    ExpectRefusals("reasons", {
        {"translation.glb", TriangleJson("", "", "", "", R"(, {"name": "Arm", "translation": [1, 2]})"),
         "GLTF node Arm has a translation of 2 numbers"},
        {"sampler.glb", Bent(TriangleJson("", "", animation), R"("sampler": 0, "target")", R"("sampler": 3, "target")"),
         "GLTF animation Spin channel names sampler 3, but the animation has 1 samplers"},
        {"times.glb", TriangleJson("", "", animation), "GLTF animation Spin has key times of 3 components (accessor 0)"},
        {"color.glb", TriangleJson("", "", R"(, "extensions": {"KHR_lights_punctual": {"lights": [{"name": "Lamp", "type": "point", "color": [1, 1]}]}})"),
         "GLTF light Lamp has a colour of 2 numbers"},
        // Valid files the engine does not read say what it reads, after the refusal's own words.
        {"unindexed.glb", Bent(json, R"("indices": 1, )", ""),
         "GLTF Primitive indices is less than 0, don't know what to do\n"
         "this engine reads indexed triangle primitives only; re-export mesh Tri with indices"},
        {"absent.glb", Bent(TriangleJson("", "", R"(, "textures": [{"source": 0}], "images": [{"uri": "absent.png"}])"),
                            R"("metallicFactor": 0.25)", R"("metallicFactor": 0.25, "baseColorTexture": {"index": 0})"),
         "Unexpected zero data size for image\nthis engine reads a texture's image from the glTF file or from a file "
         "beside it in its data tree; copy image 0 ('absent.png') there or embed it"},
    });
}

// Files the engine cannot read whole are refused by name before anything is imported: a glTF 1.0
// file imported as an empty scene, and a file that needs an extension did so or failed later with
// a message about its accessors.
TEST(GltfLoaderFaultsDeathTest, OtherVersionsAndRequiredExtensionsAreRefusedByName) {
    const std::string json = TriangleJson("", "", "");
    ExpectRefusals("unsupported", {
        {"version1.glb", Bent(json, R"("version": "2.0")", R"("version": "1.0")"),
         "GLTF asset version '1.0' is not 2.x: this engine reads glTF 2.0 files only"},
        {"version3.glb", Bent(json, R"("version": "2.0")", R"("version": "3.0")"), "GLTF asset version '3.0' is not 2.x"},
        {"number.glb", Bent(json, R"("version": "2.0")", R"("version": 1.0)"), "GLTF asset version '1.0' is not 2.x"},
        // The member's name spelled with an escape is the same member.
        {"escaped.glb", Bent(json, R"("version": "2.0")", R"("vers\u0069on": "1.1")"), "GLTF asset version '1.1' is not 2.x"},
        {"mark.glb", "\xEF\xBB\xBF" + Bent(json, R"("version": "2.0")", R"("version": "1.0")"),
         "GLTF asset version '1.0' is not 2.x"},
        {"draco.glb", TriangleJson("", "", R"(, "extensionsUsed": ["KHR_draco_mesh_compression"],
             "extensionsRequired": ["KHR_lights_punctual", "KHR_draco_mesh_compression"])"),
         "GLTF file requires extension KHR_draco_mesh_compression, which this engine does not read"},
    });
}

// A member the checks read, given twice: the parser reads the first, so a check that read the
// last would pass a glTF 1.0 file as 2.0 (or an image view it never saw).
TEST(GltfLoaderFaultsDeathTest, MembersTheChecksReadGivenTwiceAreRefusedByName) {
    const std::string json = TriangleJson("", "", "");
    const std::string image = R"(, "images": [{"bufferView": 2, "mimeType": "image/png"}])";
    ExpectRefusals("twice", {
        {"asset.glb", Bent(json, R"("asset": {"version": "2.0"},)", R"("asset": {"version": "1.0"}, "asset": {"version": "2.0"},)"),
         R"(GLTF JSON gives "asset" twice in the top object)"},
        {"version.glb", Bent(json, R"("version": "2.0")", R"("version": "1.0", "version": "2.0")"),
         R"(GLTF JSON gives "version" twice in "asset")"},
        {"escaped.glb", Bent(json, R"("version": "2.0")", R"("version": "2.0", "\u0076ersion": "1.0")"),
         R"(GLTF JSON gives "version" twice in "asset")"},
        {"view.glb", TriangleJson("", "", R"(, "images": [{"bufferView": 2, "bufferView": 0, "mimeType": "image/png"}])"),
         R"(GLTF JSON gives "bufferView" twice in image 0)"},
        {"length.glb", Bent(TriangleJson("", "", image), R"("byteOffset": 40, "byteLength": 8})",
                            R"("byteOffset": 40, "byteLength": 8, "byteLength": 4})"),
         R"(GLTF JSON gives "byteLength" twice in buffer view 2)"},
        {"buffers.glb", Bent(json, R"("buffers": [{"byteLength": 48}],)", R"("buffers": [{"byteLength": 48}], "buffers": [],)"),
         R"(GLTF JSON gives "buffers" twice in the top object)"},
    });
}

namespace {

// `levels` arrays (or objects under "a") nested in one another.
std::string Nested(size_t levels, bool objects) {
    std::string text;
    text.reserve(levels * 6 + 2);
    for (size_t i = 0; i < levels; ++i) text += objects ? R"({"a":)" : "[";
    text += objects ? "{}" : "[]";
    for (size_t i = 0; i < levels; ++i) text += objects ? "}" : "]";
    return text;
}

}  // namespace

// The parser recurses through the JSON's nesting: a few hundred kilobytes of brackets would end
// the process on its stack. The file is refused before the parser runs, naming the depth.
TEST(GltfLoaderFaultsDeathTest, JsonNestedDeeperThanTheBoundIsRefusedByDepth) {
    const auto dir = GltfTestDir("nesting");
    WriteBytes(dir / "tri.bin", TriangleBlob().bytes);
    const auto text = [&](const std::string& name, const std::string& json) {
        WriteBytes(dir / name, std::vector<uint8_t>(json.begin(), json.end()));
    };
    // The top object is the first level, "extras" the second.
    text("arrays.gltf", TriangleJson("tri.bin", "", R"(, "extras": )" + Nested(99999, false)));
    WriteBytes(dir / "objects.glb", GlbBytes(TriangleJson("", "", R"(, "extras": )" + Nested(99999, true)), TriangleBlob().bytes));
    WriteBytes(dir / "bound.glb", GlbBytes(TriangleJson("", "", R"(, "extras": )" + Nested(255, true)), TriangleBlob().bytes));
    // Unclosed brackets are no JSON at all, but the parser would recurse through them before it knew.
    text("open.gltf", R"({"asset": {"version": "2.0"}, "extras": )" + std::string(1000, '['));
    const std::pair<const char*, const char*> cases[] = {
        {"arrays.gltf", "Failed to load GLTF: .*arrays\\.gltf\nErr: JSON nested 100001 levels deep, deeper than the 256 "
                        "levels this engine reads\n"},
        {"objects.glb", "Failed to load GLB: .*objects\\.glb\nErr: JSON nested 100001 levels deep, deeper than the 256 "
                        "levels this engine reads\n"},
        {"bound.glb", "Failed to load GLB: .*bound\\.glb\nErr: JSON nested 257 levels deep"},
        {"open.gltf", "Failed to load GLTF: .*open\\.gltf\nErr: JSON nested 1001 levels deep"},
    };
    for (const auto& [name, pattern] : cases) {
        SCOPED_TRACE(name);
        ExpectRefusal((dir / name).string(), testing::ContainsRegex(pattern));
    }
}

TEST(GltfLoaderFaults, JsonNestedToTheBoundImports) {
    const auto dir = GltfTestDir("nested");
    const auto path = dir / "deep.glb";
    WriteBytes(path, GlbBytes(TriangleJson("", "", R"(, "extras": )" + Nested(254, true)), TriangleBlob().bytes));
    ModelData model;
    GLTF_Loader(path.string(), model, true, 0);
    EXPECT_EQ(model.meshes.size(), 1u);
}

TEST(GltfLoaderFaults, ARequiredExtensionTheEngineReadsImports) {
    const auto dir = GltfTestDir("required");
    const auto path = dir / "lights.glb";
    WriteBytes(path, GlbBytes(TriangleJson("", "", R"(, "extensionsRequired": ["KHR_lights_punctual"],
        "extensions": {"KHR_lights_punctual": {"lights": [{"type": "point"}]}})"), TriangleBlob().bytes));
    ModelData model;
    GLTF_Loader(path.string(), model, true, 0);
    EXPECT_EQ(model.lights.size(), 1u);
    EXPECT_EQ(model.meshes.size(), 1u);
}

namespace {

// How far the process's resident size rose over `before` (its high-water mark restarted then).
uint64_t ResidentRise(uint64_t before) {
    std::ifstream status("/proc/self/status");
    std::string line;
    uint64_t peak = 0;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) peak = std::stoull(line.substr(6)) * 1024;
    return peak > before ? peak - before : 0;
}

uint64_t Resident() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

uint64_t g_residentBefore = 0;

}  // namespace

// A third of a megabyte of empty materials: the parser alone would take over 200 MB for them. The
// file is refused before the parser runs, and the import's peak stays within what an import may
// take (64 x the bytes read + 64 MiB).
TEST(GltfLoaderFaultsDeathTest, ListsTheFileCannotJustifyAreRefusedBeforeTheParserRuns) {
    std::string materials = "{}";
    for (int i = 1; i < 100000; ++i) materials += ",{}";
    const std::string json = Bent(TriangleJson("", "", ""), R"("materials": [)", R"("materials": [)" + materials + ",");
    const auto dir = GltfTestDir("materials");
    const std::string path = (dir / "materials.glb").string();
    const std::vector<uint8_t> bytes = GlbBytes(json, TriangleBlob().bytes);
    WriteBytes(path, bytes);
    const uint64_t allowed = GltfUnfoldBudget(bytes.size()).Allowed();
    const auto withinBound = [allowed](const std::string& output) {
        const size_t at = output.find("peak rise ");
        return at != std::string::npos && std::stoull(output.substr(at + 10)) <= allowed;
    };
    EXPECT_EXIT(DieWithStdoutOnStderr([&] {
                    std::ofstream("/proc/self/clear_refs") << "5";
                    g_residentBefore = Resident();
                    std::atexit([] { std::fprintf(stderr, "peak rise %llu\n", static_cast<unsigned long long>(ResidentRise(g_residentBefore))); });
                    ModelData model;
                    GLTF_Loader(path, model, true, 0);
                }),
                testing::ExitedWithCode(1),
                testing::AllOf(testing::HasSubstr("GLTF materials list of 100003 entries would unfold the file past"),
                               testing::HasSubstr("materials.glb"), testing::Truly(withinBound)));
}

// A file of a quarter megabyte whose one accessor 400 primitives name: reading it for each would
// take 100 MiB, over the 64 x 256 KiB + 64 MiB an import may unfold.
TEST(GltfLoaderFaultsDeathTest, AnAccessorNamedOverAndOverIsRefusedBeforeMemoryRunsOut) {
    GltfBlob blob;
    blob.Add(std::vector<float>(3 * 21845, 0.5f));
    const size_t indices = blob.Add(std::vector<uint8_t>{0, 1, 2});
    std::string primitives;
    for (int i = 0; i < 400; ++i) primitives += fmt::format(R"({}{{"attributes": {{"POSITION": 0}}, "indices": 1}})", i ? "," : "");
    const std::string json = fmt::format(R"({{"asset": {{"version": "2.0"}}, "buffers": [{{"byteLength": {}}}],
 "bufferViews": [{{"buffer": 0, "byteLength": 262140}}, {{"buffer": 0, "byteOffset": {}, "byteLength": 3}}],
 "accessors": [{{"bufferView": 0, "componentType": 5126, "count": 21845, "type": "VEC3"}},
               {{"bufferView": 1, "componentType": 5121, "count": 3, "type": "SCALAR"}}],
 "meshes": [{{"name": "Many", "primitives": [{}]}}], "nodes": [{{"mesh": 0}}]}})",
                                         blob.bytes.size(), indices, primitives);
    const auto dir = GltfTestDir("unfold");
    const std::string path = (dir / "many.glb").string();
    WriteBytes(path, GlbBytes(json, blob.bytes));
    ExpectRefusal(path, testing::AllOf(testing::HasSubstr("GLTF accessor 0 would unfold the file past"),
                                       testing::HasSubstr("many.glb")));
}

// The light extension makes the colour optional (white); such a file was refused as if damaged.
TEST(GltfLoaderFaults, ALightWithoutAColourIsWhite) {
    const auto dir = GltfTestDir("white");
    const auto path = dir / "white.glb";
    WriteBytes(path, GlbBytes(TriangleJson("", "", R"(, "extensions": {"KHR_lights_punctual": {"lights": [{"type": "point"}]}})"),
                              TriangleBlob().bytes));
    ModelData model;
    GLTF_Loader(path.string(), model, true, 0);
    ASSERT_EQ(model.lights.size(), 1u);
    EXPECT_EQ(model.lights[0]->color, glm::vec3(1.0f));
}

TEST(GltfLoaderFaultsDeathTest, UnreadableFilesAreRefusedWithTheParsersOwnWords) {
    const auto dir = GltfTestDir("unreadable");
    const std::vector<uint8_t> glb = GlbBytes(TriangleJson("", "", ""), TriangleBlob().bytes);
    const std::string json = TriangleJson("", "", "");
    WriteBytes(dir / "cut.glb", std::vector<uint8_t>(glb.begin(), glb.begin() + 40));
    WriteBytes(dir / "cut.gltf", std::vector<uint8_t>(json.begin(), json.begin() + 100));
    // A buffer file that is not there, and data URIs the parser does not decode (it looks for one of
    // another kind as a file), were refused as names outside the model's folder.
    const auto text = [&](const std::string& name, const std::string& uri) {
        const std::string missing = TriangleJson(uri, "", "");
        WriteBytes(dir / name, std::vector<uint8_t>(missing.begin(), missing.end()));
    };
    text("missing.gltf", "BoxTextured0.bin");
    text("plain.gltf", "data:text/plain;base64,AAAA");
    text("short.gltf", "data:application/octet-stream;base64,AAAA");
    WriteBytes(dir / "external.glb", GlbBytes(Bent(TriangleJson("", "", ""), R"("byteLength": 48)",
                                                   R"("uri": "gone.bin", "byteLength": 48)"), {}));
    const std::pair<const char*, const char*> cases[] = {
        {"cut.glb", "Failed to load GLB: .*cut\\.glb\nErr: .*[A-Za-z]"},
        {"cut.gltf", "Failed to load GLTF: .*cut\\.gltf\nErr: .*[A-Za-z]"},
        {"missing.gltf", "Failed to load GLTF: .*missing\\.gltf\nErr: buffer file BoxTextured0\\.bin not found beside "
                         ".*/missing\\.gltf\n"},
        {"plain.gltf", "Failed to load GLTF: .*plain\\.gltf\nErr: buffer file data:text/plain;base64,AAAA not found beside "
                       ".*/plain\\.gltf\n"},
        {"short.gltf", "Failed to load GLTF: .*short\\.gltf\nErr: buffer file data:application/octet-stream;base64,AAAA "
                       "not found beside .*/short\\.gltf\n"},
        {"external.glb", "Failed to load GLB: .*external\\.glb\nErr: buffer file gone\\.bin not found beside "
                         ".*/external\\.glb\n"},
    };
    for (const auto& [name, pattern] : cases) {
        SCOPED_TRACE(name);
        ExpectRefusal((dir / name).string(), testing::ContainsRegex(pattern));
    }
}

TEST(GltfLoaderFaultsDeathTest, DamagedGlbEndsCleanly) {
    const auto dir = GltfTestDir("faults");
    const std::vector<uint8_t> good = GlbBytes(TriangleJson("", "Body", ""), TriangleBlob().bytes);
    std::vector<std::vector<uint8_t>> variants;
    for (size_t size : {size_t{0}, size_t{11}, size_t{12}, size_t{19}, size_t{20}, good.size() / 2, good.size() - 30,
                        good.size() - 1})
        variants.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    for (size_t at : {size_t{8}, size_t{12}, size_t{16}, size_t{40}, good.size() - 52, good.size() - 48})
        for (uint8_t flip : {uint8_t{0x80}, uint8_t{0xFF}}) {
            variants.push_back(good);
            variants.back()[at] ^= flip;
        }
    // The JSON chunk length and the binary chunk length claiming far more than the file holds.
    for (size_t at : {size_t{12}, good.size() - 48 - 8}) {
        variants.push_back(good);
        variants.back()[at + 3] = 0x7F;
    }
    for (size_t i = 0; i < variants.size(); ++i) {
        SCOPED_TRACE(i);
        const auto path = dir / fmt::format("v{}.glb", i);
        WriteBytes(path, variants[i]);
        ExpectCleanImportOrRefusal(path);
    }
}

TEST(GltfLoaderFaultsDeathTest, LyingJsonCountsEndCleanly) {
    const auto dir = GltfTestDir("jsonfaults");
    const std::string base = TriangleJson("", "Body", "");
    const std::pair<std::string, std::string> lies[] = {
        {R"("byteLength": 48)", R"("byteLength": 4294967295)"},
        {R"("byteOffset": 36, "byteLength": 3)", R"("byteOffset": 4294967290, "byteLength": 3)"},
        {R"("count": 3, "type": "SCALAR")", R"("count": 2147483647, "type": "SCALAR")"},
        {R"("count": 3, "type": "VEC3")", R"("count": 18446744073709551615, "type": "VEC3")"},
        {R"("indices": 1)", R"("indices": -7)"},
        {R"("bufferView": 1,)", R"("bufferView": 99,)"},
        {R"("material": 1)", R"("material": 2000000000)"},
        {R"("children": [1])", R"("children": [-1])"},
    };
    for (size_t i = 0; i < std::size(lies); ++i) {
        std::string json = base;
        const size_t at = json.find(lies[i].first);
        ASSERT_NE(at, std::string::npos) << lies[i].first;
        json.replace(at, lies[i].first.size(), lies[i].second);
        const auto path = dir / fmt::format("j{}.glb", i);
        WriteBytes(path, GlbBytes(json, TriangleBlob().bytes));
        SCOPED_TRACE(lies[i].second);
        ExpectCleanImportOrRefusal(path);
    }
}

TEST(GltfLoaderFaultsDeathTest, DamagedExportedModelEndsCleanly) {
    // The model written by Blender: its binary chunk starts at byte 3096, with 16-bit indices at
    // 908, key times at 980 and rotation keys at 988 of the chunk.
    std::ifstream file(GltfFixture("crate.glb"), std::ios::binary);
    const std::vector<uint8_t> good{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_EQ(good.size(), 4116u);
    const auto dir = GltfTestDir("exported");
    std::vector<std::vector<uint8_t>> variants;
    for (size_t size : {size_t{3088}, size_t{3600}})
        variants.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    for (size_t at : {size_t{600}, size_t{3096 + 909}, size_t{3096 + 983}, size_t{3096 + 991}}) {
        variants.push_back(good);
        variants.back()[at] ^= 0xFF;
    }
    for (size_t i = 0; i < variants.size(); ++i) {
        SCOPED_TRACE(i);
        const auto path = dir / fmt::format("crate{}.glb", i);
        WriteBytes(path, variants[i]);
        ExpectCleanImportOrRefusal(path);
    }
}
