// The model importers' fuzz run: a fixed number of inputs, each a seeded mutation of one of the
// test and stand-in models, imported in a forked child under the sanitizers with a time limit and a
// heap bound. A crash, a sanitizer report, a hang, a heap over the bound, a refusal that says only
// "Assert failed" or a non-zero exit without the engine's refusal fails the run; the failing input
// is kept and its path printed and listed in <out>/failures.txt.
//
//   model_import_fuzz --format gltf --inputs 6000 --seed 1 --out build/fuzz data tests
//   model_import_fuzz --format gltf --replay build/fuzz/failure-17.glb   # the same import, in process
//
// Heap bound: the peak of live heap bytes during one import, the file's own bytes and the reader's
// copies included, stays under 256 x the file's size + 192 MiB. The constant is room for what the
// importers may unfold from few bytes (images, accessors read again, inflated arrays, triangle
// corners, the glTF parser's model of lists: at most 64 x the file + 64 MiB each).
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "import_without_gl.h"
#include "model_mutator.h"
#include "util/data/data.h"

// The sanitizer runtime's heap hooks (GCC ships the runtime but not this header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* pointer);

extern "C" const char* __asan_default_options() {  // NOLINT: sanitizer hook
    // Its own exit code, apart from the engine's refusal (1); a single huge request is a report.
    return "exitcode=86:max_allocation_size_mb=1024:allocator_may_return_null=0:detect_leaks=0";
}
extern "C" const char* __ubsan_default_options() {  // NOLINT: sanitizer hook
    return "exitcode=87:halt_on_error=1:print_stacktrace=1";
}

namespace {

constexpr uint64_t kBoundFactor = 256;
constexpr uint64_t kBoundConstant = uint64_t{192} << 20;

uint64_t HeapBound(uint64_t size) {
    return kBoundFactor * size + kBoundConstant;
}
constexpr int kExitOverBound = 88;

// The importing child's count; only its peak lies in memory shared with the parent.
std::atomic<int64_t> g_live{0};
int64_t g_bound = 0;  // 0: not counting (the parent never counts)
std::atomic<int64_t>* g_peak = nullptr;

void OnMalloc(const volatile void* /*pointer*/, size_t size) {
    if (g_bound == 0) return;
    const int64_t live = g_live.fetch_add(static_cast<int64_t>(size)) + static_cast<int64_t>(size);
    int64_t peak = g_peak->load();
    while (live > peak && !g_peak->compare_exchange_weak(peak, live)) {
    }
    if (live > g_bound) {
        static const char message[] = "model_import_fuzz: live heap over the bound\n";
        (void)!write(STDERR_FILENO, message, sizeof(message) - 1);
        _exit(kExitOverBound);
    }
}

void OnFree(const volatile void* pointer) {
    if (g_bound == 0 || pointer == nullptr) return;
    g_live.fetch_sub(static_cast<int64_t>(__sanitizer_get_allocated_size(pointer)));
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Seed {
    std::string path;
    ModelFormat format = ModelFormat::Gltf;
    std::vector<uint8_t> bytes;
};

bool Wanted(ModelFormat format, bool fbx) { return fbx == (format == ModelFormat::Fbx); }

std::vector<Seed> CollectSeeds(const std::vector<std::string>& roots, bool fbx) {
    std::vector<Seed> seeds;
    for (const std::string& root : roots) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            Seed seed;
            if (!entry.is_regular_file() || !FormatOfPath(entry.path().string(), seed.format) || !Wanted(seed.format, fbx))
                continue;
            seed.path = entry.path().string();
            seed.bytes = ReadBytes(entry.path());
            if (seed.format == ModelFormat::Gltf)
                seed.bytes = InlineGltfReferences(seed.bytes, entry.path().parent_path().string());
            seeds.push_back(std::move(seed));
        }
    }
    std::sort(seeds.begin(), seeds.end(), [](const Seed& a, const Seed& b) { return a.path < b.path; });
    return seeds;
}

const char* Extension(ModelFormat format) {
    switch (format) {
    case ModelFormat::Gltf: return ".gltf";
    case ModelFormat::Glb: return ".glb";
    case ModelFormat::Fbx: return ".fbx";
    }
    return "";
}

std::string Tail(const std::filesystem::path& path, size_t bytes) {
    const std::vector<uint8_t> all = ReadBytes(path);
    const size_t from = all.size() > bytes ? all.size() - bytes : 0;
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
}

enum class Outcome { Accepted, Refused, Failed };

struct Result {
    Outcome outcome = Outcome::Failed;
    std::string reason;
    int64_t peak = 0;
};

Result RunOne(const std::filesystem::path& input, ModelFormat format, uint64_t size, unsigned timeoutSeconds,
              const std::filesystem::path& log) {
    *g_peak = 0;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        close(fd);
        alarm(timeoutSeconds);
        // The file's own size is the measure: the bound covers every copy the import makes.
        g_bound = static_cast<int64_t>(HeapBound(size));
        ImportWithoutGL(input.string(), format);
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    Result result;
    result.peak = g_peak->load();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        result.outcome = Outcome::Accepted;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 1 && Tail(log, SIZE_MAX).find("Assert failed") != std::string::npos) {
        result.reason = "refused with \"Assert failed\" instead of what is wrong in which object";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 1 && Tail(log, SIZE_MAX).find("Error in file") != std::string::npos) {
        result.outcome = Outcome::Refused;
    } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
        result.reason = "no end within the time limit (a hang)";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == kExitOverBound) {
        result.reason = "live heap over the bound";
    } else if (WIFEXITED(status)) {
        result.reason = "exit code " + std::to_string(WEXITSTATUS(status)) + " (86: memory error, 87: undefined behaviour)";
    } else {
        result.reason = "signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
    return result;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: model_import_fuzz --format gltf|fbx --inputs N --seed S --out DIR [--timeout SECONDS] "
                 "SEED_DIR...\n       model_import_fuzz --format gltf|fbx --replay FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string formatName;
    uint64_t inputs = 0;
    uint64_t seed = 1;
    unsigned timeout = 20;
    std::string out;
    std::string replay;
    std::vector<std::string> roots;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--format" && hasValue) formatName = argv[++i];
        else if (arg == "--inputs" && hasValue) inputs = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--seed" && hasValue) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--timeout" && hasValue) timeout = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--out" && hasValue) out = argv[++i];
        else if (arg == "--replay" && hasValue) replay = argv[++i];
        else if (arg.rfind("--", 0) == 0) return Usage();
        else roots.push_back(arg);
    }
    if (formatName != "gltf" && formatName != "fbx") return Usage();
    const bool fbx = formatName == "fbx";
    g_dataFileMode = 0;  // plain files, from the project root
    void* shared = mmap(nullptr, sizeof(std::atomic<int64_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return 2;
    g_peak = new (shared) std::atomic<int64_t>(0);
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    if (!replay.empty()) {
        ModelFormat format{};
        if (!FormatOfPath(replay, format)) return Usage();
        const auto size = static_cast<uint64_t>(std::filesystem::file_size(replay));
        g_bound = static_cast<int64_t>(HeapBound(size));
        ImportWithoutGL(replay, format);
        std::printf("imported; peak heap %lld bytes for %llu bytes of file\n", static_cast<long long>(g_peak->load()),
                    static_cast<unsigned long long>(size));
        return 0;
    }
    if (out.empty() || roots.empty() || inputs == 0) return Usage();

    const std::vector<Seed> seeds = CollectSeeds(roots, fbx);
    if (seeds.empty()) {
        std::fprintf(stderr, "no %s seed files under the given folders\n", formatName.c_str());
        return 2;
    }
    const std::filesystem::path dir(out);
    std::filesystem::create_directories(dir);
    std::ofstream failures(dir / "failures.txt", std::ios::trunc);
    const auto start = std::chrono::steady_clock::now();
    uint64_t accepted = 0;
    uint64_t refused = 0;
    uint64_t failed = 0;
    int64_t highestPeak = 0;
    size_t highestPeakSize = 0;
    for (uint64_t i = 0; i < inputs; ++i) {
        FuzzRandom random(seed * 0x100000001b3ULL + i);
        const Seed& from = seeds[random.Below(seeds.size())];
        std::vector<uint8_t> bytes = MutateModel(from.bytes, from.format, random);
        const std::filesystem::path input = dir / (std::string("input") + Extension(from.format));
        WriteFile(input, bytes);
        const Result result = RunOne(input, from.format, bytes.size(), timeout, dir / "input.log");
        if (result.outcome == Outcome::Accepted) ++accepted;
        if (result.outcome == Outcome::Refused) ++refused;
        if (result.peak > highestPeak) {
            highestPeak = result.peak;
            highestPeakSize = bytes.size();
        }
        if (result.outcome != Outcome::Failed) continue;
        ++failed;
        const std::filesystem::path kept = dir / ("failure-" + std::to_string(i) + Extension(from.format));
        std::filesystem::copy_file(input, kept, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(dir / "input.log", kept.string() + ".log", std::filesystem::copy_options::overwrite_existing);
        failures << kept.string() << '\n' << std::flush;
        std::printf("FAILED input %llu (mutated from %s): %s\n  input: %s\n  log: %s.log\n%s\n",
                    static_cast<unsigned long long>(i), from.path.c_str(), result.reason.c_str(), kept.c_str(),
                    kept.c_str(), Tail(dir / "input.log", 3000).c_str());
        if (failed >= 10) break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s fuzz: %zu seed files, %llu inputs (seed %llu) in %.1f s: %llu imported, %llu refused, %llu failed; "
                "highest peak heap %.1f MiB for an input of %zu bytes; bound %llu x size + %llu MiB\n",
                formatName.c_str(), seeds.size(), static_cast<unsigned long long>(accepted + refused + failed),
                static_cast<unsigned long long>(seed), seconds, static_cast<unsigned long long>(accepted),
                static_cast<unsigned long long>(refused), static_cast<unsigned long long>(failed),
                static_cast<double>(highestPeak) / (1 << 20), highestPeakSize, static_cast<unsigned long long>(kBoundFactor),
                static_cast<unsigned long long>(kBoundConstant >> 20));
    return failed == 0 ? 0 : 1;
}
