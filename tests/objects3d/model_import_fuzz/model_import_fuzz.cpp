// The model importers' fuzz run: a fixed number of inputs, each a seeded mutation of one of the
// test and stand-in models, imported under the sanitizers with a time limit and a heap bound per
// input. A crash, a sanitizer report, a hang, a heap over the bound, a refusal that says only
// "Assert failed" or a non-zero exit without the engine's refusal fails the run; the failing input
// is kept and its path printed and listed in <out>/failures.txt.
//
//   model_import_fuzz --format gltf --inputs 6000 --seed 1 --out build/fuzz [--jobs 2] data tests
//   model_import_fuzz --format gltf --replay build/fuzz/failure-17.glb   # the same import, in process
//
// Processes: forking the runner once per input was most of a run's time (the sanitizers make every
// touched page costly to copy, and the runner's heap grows with the seeds and the quarantine). So a
// small fork server is split off before anything is loaded, and its worker imports one input after
// another, read from a pipe. The engine's fatal exit is linked to a stand-in here (--wrap): during a
// worker's import it logs the refusal as the engine does and unwinds the import back to the
// worker's loop, which reports the refusal and goes on. A failure, a refusal that cannot unwind
// (through a noexcept frame: the worker then ends with the engine's exit code), or an import that
// leaves the worker's heap grown past a bound ends the worker; the server then forks a fresh one
// from its own small image and reports how the last one ended. Two servers (--jobs) import side by
// side; input i is the same mutation whichever imports it.
//
// Heap bound: the peak of live heap bytes during one import, the file's own bytes and the reader's
// copies included, stays under 256 x the file's size + 192 MiB. The constant is room for what the
// importers may unfold from few bytes (images, accessors read again, inflated arrays, triangle
// corners, the glTF parser's model of lists: at most 64 x the file + 64 MiB each).
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "import_without_gl.h"
#include "model_mutator.h"
#include "util/data/data.h"
#include "util/log/exit_msg.h"

// The sanitizer runtime's heap hooks (GCC ships the runtime but not this header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* pointer);

extern "C" const char* __asan_default_options() {  // NOLINT: sanitizer hook
    // Its own exit code, apart from the engine's refusal (1); a single huge request is a report.
    // Eight frames of each allocation's stack are enough to name the allocating code in a report
    // and cost a quarter less than the default thirty on every allocation of thousands of imports.
    return "exitcode=86:max_allocation_size_mb=1024:allocator_may_return_null=0:detect_leaks=0:malloc_context_size=8";
}
extern "C" const char* __ubsan_default_options() {  // NOLINT: sanitizer hook
    return "exitcode=87:halt_on_error=1:print_stacktrace=1";
}

namespace {

// The engine's refusal in a worker's import, on its way back to the worker's loop.
struct ImportRefused {};
bool g_inImport = false;  // the worker is importing: a fatal exit unwinds

}  // namespace

// The engine's fatal exit, ExitMsg(file, line, message), as the linker calls it from the engine's code
// (the build wraps the symbol), and the engine's own.
[[noreturn]] void RealExitMsg(std::string_view file, int32_t line, std::string_view message) __asm__(
    "__real__Z7ExitMsgSt17basic_string_viewIcSt11char_traitsIcEEiS2_");
[[noreturn]] void WrappedExitMsg(std::string_view file, int32_t line, std::string_view message) __asm__(
    "__wrap__Z7ExitMsgSt17basic_string_viewIcSt11char_traitsIcEEiS2_");

[[noreturn]] void WrappedExitMsg(std::string_view file, int32_t line, std::string_view message) {
    if (!g_inImport) RealExitMsg(file, line, message);
    // The engine's text (what the run reads as a refusal), without its desktop and message box.
    const std::string text = FatalErrorText(file, line, message);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    throw ImportRefused{};
}

namespace {

constexpr uint64_t kBoundFactor = 256;
constexpr uint64_t kBoundConstant = uint64_t{192} << 20;

uint64_t HeapBound(uint64_t size) {
    return kBoundFactor * size + kBoundConstant;
}
constexpr int kExitOverBound = 88;

// What the driver, the server and the worker share (an anonymous shared mapping made before the
// server is split off): the current import's peak, and which input the worker is importing.
struct Shared {
    std::atomic<int64_t> peak{0};        // live heap bytes above the import's start
    std::atomic<int64_t> importing{-1};  // the input's index, -1 between inputs
};
Shared* g_shared = nullptr;

// The worker's count of its own live heap; the driver and the server never count.
std::atomic<int64_t> g_live{0};
bool g_counting = false;
int64_t g_base = 0;   // live bytes when the current import began
int64_t g_bound = 0;  // 0: no import under way

void OnMalloc(const volatile void* /*pointer*/, size_t size) {
    if (!g_counting) return;
    const int64_t live = g_live.fetch_add(static_cast<int64_t>(size)) + static_cast<int64_t>(size);
    if (g_bound == 0) return;
    const int64_t grown = live - g_base;
    int64_t peak = g_shared->peak.load();
    while (grown > peak && !g_shared->peak.compare_exchange_weak(peak, grown)) {
    }
    if (grown > g_bound) {
        static const char message[] = "model_import_fuzz: live heap over the bound\n";
        (void)!write(STDERR_FILENO, message, sizeof(message) - 1);
        _exit(kExitOverBound);
    }
}

void OnFree(const volatile void* pointer) {
    if (!g_counting || pointer == nullptr) return;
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

// One input for the worker; small enough for one atomic pipe write.
struct Request {
    int64_t index = 0;
    uint64_t size = 0;
    ModelFormat format = ModelFormat::Gltf;
    uint32_t timeoutSeconds = 0;
    char path[1024] = {};
    char log[1024] = {};
};
static_assert(sizeof(Request) <= PIPE_BUF);

// From the worker after an import that returned or was refused, or from the server after a worker
// ended.
struct Reply {
    int64_t index = -1;  // the input being imported, -1 when the worker ended between inputs
    int32_t ended = 0;
    int32_t status = 0;  // the worker's: 0 imported, 1 refused; the server's: the ended worker's wait status
};

constexpr int kWorkerDone = 0;      // the request pipe closed: the run is over
constexpr int kWorkerRetired = 89;  // its heap kept too much from earlier inputs
// Live bytes a worker may keep from its earlier imports before a fresh one takes over, so that
// what one import leaves behind never piles up in front of the next.
constexpr int64_t kRetireBytes = int64_t{64} << 20;

bool ReadAll(int fd, void* to, size_t size) {
    auto* bytes = static_cast<char*>(to);
    while (size > 0) {
        const ssize_t got = read(fd, bytes, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const void* from, size_t size) {
    const ssize_t wrote = write(fd, from, size);  // at most PIPE_BUF: whole or not at all
    return wrote == static_cast<ssize_t>(size);
}

// The engine's refusal ends the process through std::exit; the worker ends at once instead, with
// the same code, skipping the teardown of every global that the sanitizers make slow.
void EndAtOnce(int status, void* /*unused*/) {
    std::fflush(nullptr);
    _exit(status);
}

// A refusal that met a noexcept frame on its way back ends the worker as the engine would.
[[noreturn]] void OnTerminate() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const ImportRefused&) {
        EndAtOnce(1, nullptr);
    } catch (...) {
    }
    std::abort();
}

[[noreturn]] void Worker(int requests, int replies) {
    g_counting = true;
    const int64_t start = g_live.load();
    on_exit(EndAtOnce, nullptr);
    std::set_terminate(OnTerminate);
    Request request;
    while (ReadAll(requests, &request, sizeof(request))) {
        const int fd = open(request.log, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        close(fd);
        g_shared->peak = 0;
        g_shared->importing = request.index;
        alarm(request.timeoutSeconds);
        // The file's own size is the measure: the bound covers every copy the import makes.
        g_base = g_live.load();
        g_bound = static_cast<int64_t>(HeapBound(request.size));
        bool refused = false;
        g_inImport = true;
        try {
            ImportWithoutGL(request.path, request.format);
        } catch (const ImportRefused&) {
            refused = true;
        }
        g_inImport = false;
        g_bound = 0;
        alarm(0);
        std::fflush(stdout);
        std::fflush(stderr);
        g_shared->importing = -1;
        Reply reply;
        reply.index = request.index;
        reply.status = refused ? 1 : 0;
        if (!WriteAll(replies, &reply, sizeof(reply))) _exit(kWorkerDone);
        if (g_live.load() - start > kRetireBytes) _exit(kWorkerRetired);
    }
    _exit(kWorkerDone);
}

// Forks workers from its own image, which holds nothing of the run, and reports each one that ends
// otherwise than by the run's end or by retiring.
[[noreturn]] void ServeWorkers(int requests, int replies) {
    for (;;) {
        const pid_t worker = fork();
        if (worker == 0) Worker(requests, replies);
        int status = 0;
        if (worker < 0 || waitpid(worker, &status, 0) != worker) _exit(2);
        const int64_t importing = g_shared->importing.exchange(-1);
        if (importing < 0 && WIFEXITED(status) && WEXITSTATUS(status) == kWorkerDone) _exit(0);
        if (importing < 0 && WIFEXITED(status) && WEXITSTATUS(status) == kWorkerRetired) continue;
        Reply reply;
        reply.index = importing;
        reply.ended = 1;
        reply.status = status;
        if (!WriteAll(replies, &reply, sizeof(reply))) _exit(0);
    }
}

// The driver's ends of a server's pipes, and what its workers share with the driver.
struct ForkServer {
    pid_t pid = -1;
    int requests = -1;
    int replies = -1;
    Shared* shared = nullptr;
};

// `others`: the driver's ends of the servers started before, which this one must not keep open (a
// worker ends when the driver closes its request pipe).
ForkServer StartServer(Shared* shared, const std::vector<ForkServer>& others) {
    int requests[2];
    int replies[2];
    if (pipe(requests) != 0) return {};
    if (pipe(replies) != 0) {
        close(requests[0]);
        close(requests[1]);
        return {};
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        g_shared = shared;
        for (const ForkServer& other : others) {
            close(other.requests);
            close(other.replies);
        }
        close(requests[1]);
        close(replies[0]);
        ServeWorkers(requests[0], replies[1]);
    }
    close(requests[0]);
    close(replies[1]);
    return {pid, requests[1], replies[0], shared};
}

void StopServer(const ForkServer& server) {
    close(server.requests);
    close(server.replies);
    waitpid(server.pid, nullptr, 0);
}

// Hands the input to the server's worker.
bool Submit(const ForkServer& server, int64_t index, const std::filesystem::path& input, ModelFormat format,
            uint64_t size, unsigned timeoutSeconds, const std::filesystem::path& log) {
    Request request;
    request.index = index;
    request.size = size;
    request.format = format;
    request.timeoutSeconds = timeoutSeconds;
    if (input.string().size() >= sizeof(request.path) || log.string().size() >= sizeof(request.log)) return false;
    std::strcpy(request.path, input.c_str());
    std::strcpy(request.log, log.c_str());
    return WriteAll(server.requests, &request, sizeof(request));
}

// Waits for the end of the import of that input.
Result Collect(const ForkServer& server, int64_t index, const std::filesystem::path& log) {
    Result result;
    Reply reply;
    do {  // a worker that ended between inputs (killed from outside) is no input's fault
        if (!ReadAll(server.replies, &reply, sizeof(reply))) {
            result.reason = "fork server gone";
            return result;
        }
    } while (reply.index != index);
    result.peak = server.shared->peak.load();
    const int status = reply.status;
    const auto logHas = [&](const char* text) { return Tail(log, SIZE_MAX).find(text) != std::string::npos; };
    // The worker's own refusal (unwound) or a worker ended with the engine's exit code.
    const bool refusal = reply.ended == 0 ? status == 1 : WIFEXITED(status) && WEXITSTATUS(status) == 1;
    if (reply.ended == 0 && status == 0) {
        result.outcome = Outcome::Accepted;
    } else if (refusal && logHas("Assert failed")) {
        result.reason = "refused with \"Assert failed\" instead of what is wrong in which object";
    } else if (refusal && logHas("Error in file")) {
        result.outcome = Outcome::Refused;
    } else if (reply.ended == 0) {
        result.reason = "a refusal without the engine's message";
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

// One server and the input its worker is importing.
struct Lane {
    ForkServer server;
    std::string name;  // "input-<lane>": the input file's stem and the log's
    int64_t index = -1;  // -1: idle
    const Seed* from = nullptr;
    size_t size = 0;
};

int Usage() {
    std::fprintf(stderr,
                 "usage: model_import_fuzz --format gltf|fbx --inputs N --seed S --out DIR [--timeout SECONDS] "
                 "[--jobs N] SEED_DIR...\n       model_import_fuzz --format gltf|fbx --replay FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string formatName;
    uint64_t inputs = 0;
    uint64_t seed = 1;
    unsigned timeout = 20;
    uint64_t jobs = 2;  // parallel imports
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
        else if (arg == "--jobs" && hasValue) jobs = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--out" && hasValue) out = argv[++i];
        else if (arg == "--replay" && hasValue) replay = argv[++i];
        else if (arg.rfind("--", 0) == 0) return Usage();
        else roots.push_back(arg);
    }
    if (formatName != "gltf" && formatName != "fbx") return Usage();
    const bool fbx = formatName == "fbx";
    g_dataFileMode = 0;  // plain files, from the project root
    if (jobs == 0 || jobs > 64) return Usage();
    void* shared = mmap(nullptr, sizeof(Shared) * jobs, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return 2;
    g_shared = new (shared) Shared[jobs];
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    if (!replay.empty()) {
        ModelFormat format{};
        if (!FormatOfPath(replay, format)) return Usage();
        const auto size = static_cast<uint64_t>(std::filesystem::file_size(replay));
        g_counting = true;
        g_base = g_live.load();
        g_bound = static_cast<int64_t>(HeapBound(size));
        ImportWithoutGL(replay, format);
        std::printf("imported; peak heap %lld bytes for %llu bytes of file\n", static_cast<long long>(g_shared->peak.load()),
                    static_cast<unsigned long long>(size));
        return 0;
    }
    if (out.empty() || roots.empty() || inputs == 0) return Usage();
    // Before anything is loaded, so that the servers' images, which every worker copies, stay small.
    std::vector<Lane> lanes(jobs);
    std::vector<ForkServer> servers;
    for (uint64_t lane = 0; lane < jobs; ++lane) {
        lanes[lane].server = StartServer(&g_shared[lane], servers);
        lanes[lane].name = "input-" + std::to_string(lane);
        if (lanes[lane].server.pid < 0) return 2;  // the started servers end with the request pipes
        servers.push_back(lanes[lane].server);
    }
    const auto stopServers = [&lanes] {
        for (const Lane& lane : lanes) StopServer(lane.server);
    };

    const std::vector<Seed> seeds = CollectSeeds(roots, fbx);
    if (seeds.empty()) {
        std::fprintf(stderr, "no %s seed files under the given folders\n", formatName.c_str());
        stopServers();
        return 2;
    }
    const std::filesystem::path dir(out);
    std::filesystem::create_directories(dir);
    std::ofstream failures(dir / "failures.txt", std::ios::trunc);
    const auto start = std::chrono::steady_clock::now();
    uint64_t next = 0;
    uint64_t accepted = 0;
    uint64_t refused = 0;
    uint64_t failed = 0;
    int64_t highestPeak = 0;
    size_t highestPeakSize = 0;
    const auto inputPath = [&dir](const Lane& lane) { return dir / (lane.name + Extension(lane.from->format)); };
    const auto logPath = [&dir](const Lane& lane) { return dir / (lane.name + ".log"); };
    // Input i is the same mutation whichever lane imports it and whenever.
    const auto submitNext = [&](Lane& lane) {
        lane.index = -1;
        if (next >= inputs || failed >= 10) return;
        const uint64_t i = next++;
        FuzzRandom random(seed * 0x100000001b3ULL + i);
        lane.from = &seeds[random.Below(seeds.size())];
        const std::vector<uint8_t> bytes = MutateModel(lane.from->bytes, lane.from->format, random);
        lane.size = bytes.size();
        WriteFile(inputPath(lane), bytes);
        if (!Submit(lane.server, static_cast<int64_t>(i), inputPath(lane), lane.from->format, bytes.size(), timeout,
                    logPath(lane))) {
            std::fprintf(stderr, "the fork server is gone or the output folder's path is too long\n");
            std::exit(2);
        }
        lane.index = static_cast<int64_t>(i);
    };
    const auto finish = [&](Lane& lane) {
        const Result result = Collect(lane.server, lane.index, logPath(lane));
        if (result.outcome == Outcome::Accepted) ++accepted;
        if (result.outcome == Outcome::Refused) ++refused;
        if (result.peak > highestPeak) {
            highestPeak = result.peak;
            highestPeakSize = lane.size;
        }
        if (result.outcome != Outcome::Failed) return;
        ++failed;
        const std::filesystem::path kept = dir / ("failure-" + std::to_string(lane.index) + Extension(lane.from->format));
        std::filesystem::copy_file(inputPath(lane), kept, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(logPath(lane), kept.string() + ".log", std::filesystem::copy_options::overwrite_existing);
        failures << kept.string() << '\n' << std::flush;
        std::printf("FAILED input %lld (mutated from %s): %s\n  input: %s\n  log: %s.log\n%s\n",
                    static_cast<long long>(lane.index), lane.from->path.c_str(), result.reason.c_str(), kept.c_str(),
                    kept.c_str(), Tail(logPath(lane), 3000).c_str());
    };
    for (Lane& lane : lanes) submitNext(lane);
    for (;;) {
        std::vector<pollfd> busy;
        std::vector<Lane*> busyLanes;
        for (Lane& lane : lanes) {
            if (lane.index < 0) continue;
            busy.push_back({lane.server.replies, POLLIN, 0});
            busyLanes.push_back(&lane);
        }
        if (busy.empty()) break;
        if (poll(busy.data(), busy.size(), -1) < 0 && errno != EINTR) return 2;
        for (size_t k = 0; k < busy.size(); ++k) {
            if (busy[k].revents == 0) continue;
            finish(*busyLanes[k]);
            submitNext(*busyLanes[k]);
        }
    }
    stopServers();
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
