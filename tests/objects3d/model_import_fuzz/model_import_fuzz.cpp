// The fuzz run of the engine's readers of outside files: a fixed number of inputs, each a seeded
// mutation of one of the files of a kind (file_format.h) found under the given folders, read under
// the sanitizers with a time limit and a heap bound per input. A crash, a sanitizer report, a hang, a
// heap over the bound, a refusal that says only "Assert failed" or a non-zero exit without the
// engine's refusal fails the run; the failing input is kept and its path printed and listed in
// <out>/failures.txt.
//
//   model_import_fuzz --format gltf --inputs 6000 --seed 1 --out build/fuzz [--jobs 2] data tests
//   model_import_fuzz --format gltf --replay build/fuzz/failure-17.glb   # the same reading, in process
//
// Formats: gltf, fbx, music, als, midi, svg, track, pack. The data pack's seeds are packs the run
// makes of the small files under each folder. `--inject` puts in the faults
// that the runner's own tests check it against (Injected below).
//
// Processes: forking the runner once per input was most of a run's time (the sanitizers make every
// touched page costly to copy, and the runner's heap grows with the seeds and the quarantine). So a
// small fork server is split off before anything is loaded, and its worker reads one input after
// another, sent through a pipe. The engine's fatal exit is linked to a stand-in here (--wrap): during
// a worker's reading it logs the refusal as the engine does and unwinds the reading back to the
// worker's loop, which reports the refusal and goes on. A failure, a refusal that cannot unwind
// (through a noexcept frame: the worker then ends with the engine's exit code), or a reading that
// leaves the worker's heap grown past a bound ends the worker; the server then forks a fresh one
// from its own small image and reports how the last one ended. Two servers (--jobs) read side by
// side; input i is the same mutation whichever reads it.
//
// A failure in a worker that read other inputs before is read again by a fresh worker before it is
// reported, and the report says whether the fault came back there (when not, it depends on what ran
// before). The driver never waits without a limit: a worker that ended after it took an input but
// before it began reading it has the input sent again, and an input with no answer long after its
// time limit fails the run. A server that died is reported as such (its pipe's end is no signal).
//
// Heap bound: the peak of live heap bytes during one reading, the file's own bytes and the reader's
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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_format.h"
#include "file_mutator.h"
#include "model_mutator.h"
#include "read_outside_file.h"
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

// One input for the worker; small enough for one atomic pipe write.
struct Request {
    int64_t index = 0;
    uint64_t size = 0;
    FileFormat format = FileFormat::Gltf;
    uint8_t fresh = 0;  // to be read by a worker that read nothing before
    uint32_t timeoutSeconds = 0;
    char path[1024] = {};
    char log[1024] = {};
};
static_assert(sizeof(Request) <= PIPE_BUF);

// What the driver, the server and the worker share (an anonymous shared mapping made before the
// server is split off): the current reading's peak, which input the worker is reading, how many it
// read before, and an input a worker handed on to a fresh one.
struct Shared {
    std::atomic<int64_t> peak{0};        // live heap bytes above the reading's start
    std::atomic<int64_t> importing{-1};  // the input's index, -1 between inputs
    std::atomic<int64_t> readBefore{0};  // inputs the current worker finished before this one
    std::atomic<bool> handedOn{false};   // `pending` waits for the next worker
    std::atomic<bool> lostOnce{false};   // the injected loss happened
    Request pending;
};
Shared* g_shared = nullptr;

// Faults the runner's own tests put in (--inject): the worker that takes input `lost` ends before it
// reads it (once); input `stale` fails (a memory error's exit) in a worker that read others before;
// the worker that takes input `serverDies` ends its server and itself.
struct Injected {
    int64_t lost = -1;
    int64_t stale = -1;
    int64_t serverDies = -1;
};
Injected g_injected;

void InjectFaults(const Request& request, int64_t readBefore) {
    if (request.index == g_injected.lost && !g_shared->lostOnce.exchange(true))
        raise(SIGKILL);
    if (request.index == g_injected.serverDies) {
        kill(getppid(), SIGKILL);
        raise(SIGKILL);
    }
    if (request.index == g_injected.stale && readBefore > 0) {
        g_shared->importing = request.index;
        _exit(86);
    }
}

// The worker's count of its own live heap; the driver and the server never count.
std::atomic<int64_t> g_live{0};
bool g_counting = false;
int64_t g_base = 0;   // live bytes when the current reading began
int64_t g_bound = 0;  // 0: no reading under way

void OnMalloc(const volatile void* /*pointer*/, size_t size) {
    if (!g_counting)
        return;
    const int64_t live = g_live.fetch_add(static_cast<int64_t>(size)) + static_cast<int64_t>(size);
    if (g_bound == 0)
        return;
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
    if (!g_counting || pointer == nullptr)
        return;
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
    FileFormat format = FileFormat::Gltf;
    std::vector<uint8_t> bytes;
};

// Packs of the small files under each folder (a pack holds what a production loads: text, tracks,
// pictures), as the engine writes them.
std::vector<Seed> PackSeeds(const std::vector<std::string>& roots) {
    constexpr size_t kFilesPerPack = 24;
    constexpr uintmax_t kLargestFile = 64 << 10;
    std::vector<Seed> seeds;
    for (const std::string& root : roots) {
        std::vector<std::filesystem::path> paths;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_regular_file() && entry.file_size() <= kLargestFile)
                paths.push_back(entry.path());
        std::sort(paths.begin(), paths.end());
        std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
        for (size_t i = 0; i < paths.size() && files.size() < kFilesPerPack; i += 1 + paths.size() / kFilesPerPack)
            files.emplace_back(paths[i].string(), ReadBytes(paths[i]));
        if (files.empty())
            continue;
        seeds.push_back({root + " (packed)", FileFormat::DataPack, MakePack(files)});
    }
    return seeds;
}

std::vector<Seed> CollectSeeds(const std::vector<std::string>& roots, std::string_view run) {
    if (run == "pack")
        return PackSeeds(roots);
    std::vector<Seed> seeds;
    for (const std::string& root : roots) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file())
                continue;
            Seed seed;
            seed.path = entry.path().string();
            const std::string extension = entry.path().extension().string();
            // Only XML files need their bytes to tell their kind.
            if (extension != ".xml") {
                const std::optional<FileFormat> byName = FormatOfFile(seed.path, {});
                if (!byName || RunOf(*byName) != run)
                    continue;
            }
            seed.bytes = ReadBytes(entry.path());
            const std::optional<FileFormat> format = FormatOfFile(seed.path, seed.bytes);
            if (!format || RunOf(*format) != run)
                continue;
            seed.format = *format;
            if (seed.format == FileFormat::Gltf)
                seed.bytes = InlineGltfReferences(seed.bytes, entry.path().parent_path().string());
            seeds.push_back(std::move(seed));
        }
    }
    std::sort(seeds.begin(), seeds.end(), [](const Seed& a, const Seed& b) { return a.path < b.path; });
    return seeds;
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
    int64_t readBefore = 0;  // inputs the worker had read before this one
};

// The worker's answer, or the server's report of a worker that ended.
struct Reply {
    int64_t index = -1;  // the input being read, -1 when the worker ended between inputs
    int32_t ended = 0;
    int32_t status = 0;  // the worker's: 0 read, 1 refused; the server's: the ended worker's wait status
    int64_t readBefore = 0;
};

constexpr int kWorkerDone = 0;      // the request pipe closed: the run is over
constexpr int kWorkerRetired = 89;  // its heap kept too much from earlier inputs, or it handed one on
// Live bytes a worker may keep from its earlier readings before a fresh one takes over, so that
// what one reading leaves behind never piles up in front of the next.
constexpr int64_t kRetireBytes = int64_t{64} << 20;

bool ReadAll(int fd, void* to, size_t size) {
    auto* bytes = static_cast<char*>(to);
    while (size > 0) {
        const ssize_t got = read(fd, bytes, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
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

// Reads one input with the heap bound and the time limit; true when the engine refused it.
bool ReadInput(const Request& request) {
    const int fd = open(request.log, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    close(fd);
    g_shared->peak = 0;
    g_shared->importing = request.index;
    alarm(request.timeoutSeconds);
    // The file's own size is the measure: the bound covers every copy the reading makes.
    g_base = g_live.load();
    g_bound = static_cast<int64_t>(HeapBound(request.size));
    bool refused = false;
    g_inImport = true;
    try {
        ReadOutsideFile(request.path, request.format);
    } catch (const ImportRefused&) {
        refused = true;
    }
    g_inImport = false;
    g_bound = 0;
    alarm(0);
    std::fflush(stdout);
    std::fflush(stderr);
    g_shared->importing = -1;
    return refused;
}

[[noreturn]] void Worker(int requests, int replies) {
    g_counting = true;
    const int64_t start = g_live.load();
    on_exit(EndAtOnce, nullptr);
    std::set_terminate(OnTerminate);
    int64_t readBefore = 0;
    g_shared->readBefore = 0;
    Request request;
    for (;;) {
        if (g_shared->handedOn.exchange(false)) {
            request = g_shared->pending;
        } else if (!ReadAll(requests, &request, sizeof(request))) {
            break;
        }
        if (request.fresh != 0 && readBefore > 0) {
            // Read by a worker that read nothing before: this one hands the input on and ends.
            g_shared->pending = request;
            g_shared->handedOn = true;
            _exit(kWorkerRetired);
        }
        InjectFaults(request, readBefore);
        const bool refused = ReadInput(request);
        Reply reply;
        reply.index = request.index;
        reply.status = refused ? 1 : 0;
        reply.readBefore = readBefore;
        g_shared->readBefore = ++readBefore;
        if (!WriteAll(replies, &reply, sizeof(reply)))
            _exit(kWorkerDone);
        if (g_live.load() - start > kRetireBytes)
            _exit(kWorkerRetired);
    }
    _exit(kWorkerDone);
}

// Forks workers from its own image, which holds nothing of the run, and reports each one that ends
// otherwise than by the run's end or by retiring.
[[noreturn]] void ServeWorkers(int requests, int replies) {
    for (;;) {
        const pid_t worker = fork();
        if (worker == 0)
            Worker(requests, replies);
        int status = 0;
        if (worker < 0 || waitpid(worker, &status, 0) != worker)
            _exit(2);
        const int64_t importing = g_shared->importing.exchange(-1);
        if (importing < 0 && WIFEXITED(status) && WEXITSTATUS(status) == kWorkerDone)
            _exit(0);
        if (importing < 0 && WIFEXITED(status) && WEXITSTATUS(status) == kWorkerRetired)
            continue;
        Reply reply;
        reply.index = importing;
        reply.ended = 1;
        reply.status = status;
        reply.readBefore = g_shared->readBefore.load();
        if (!WriteAll(replies, &reply, sizeof(reply)))
            _exit(0);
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
    if (pipe(requests) != 0)
        return {};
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

// How a server that stopped answering ended (it is not waited for when it still runs).
std::string ServerEnd(const ForkServer& server) {
    int status = 0;
    if (waitpid(server.pid, &status, WNOHANG) != server.pid)
        return "still running";
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return "ended with exit code " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

// Hands the input to the server's worker; false when the server is gone.
bool Submit(const ForkServer& server, const Request& request) {
    return WriteAll(server.requests, &request, sizeof(request));
}

// What the reply says about the input (a reply for an input read before is none of its business).
Result Judge(const Reply& reply, const Shared& shared, const std::filesystem::path& log) {
    Result result;
    result.peak = shared.peak.load();
    result.readBefore = reply.readBefore;
    const int status = reply.status;
    const std::string text = Tail(log, SIZE_MAX);
    const auto logHas = [&](const char* part) { return text.find(part) != std::string::npos; };
    // The refusal's message is "Assert failed" and nothing after it says what was wrong.
    const size_t bare = text.rfind(":\nAssert failed\n");
    const bool bareAssert =
        bare != std::string::npos &&
        text.find_first_not_of(" \n", bare + std::strlen(":\nAssert failed\n")) == std::string::npos;
    // The worker's own refusal (unwound) or a worker ended with the engine's exit code.
    const bool refusal = reply.ended == 0 ? status == 1 : WIFEXITED(status) && WEXITSTATUS(status) == 1;
    if (reply.ended == 0 && status == 0) {
        result.outcome = Outcome::Accepted;
    } else if (refusal && bareAssert) {
        result.reason = "refused with \"Assert failed\" alone instead of what is wrong in which object";
    } else if (refusal && logHas("Error in file")) {
        result.outcome = Outcome::Refused;
    } else if (reply.ended == 0) {
        result.reason = "a refusal without the engine's message";
    } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
        result.reason = "no end within the time limit (a hang)";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == kExitOverBound) {
        result.reason = "live heap over the bound";
    } else if (WIFEXITED(status)) {
        result.reason =
            "exit code " + std::to_string(WEXITSTATUS(status)) + " (86: memory error, 87: undefined behaviour)";
    } else {
        result.reason = "signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
    return result;
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: model_import_fuzz --format gltf|fbx|music|als|midi|svg|track|pack --inputs N --seed S --out DIR\n"
        "           [--timeout SECONDS] [--jobs N] [--inject lost|stale|server-dies:N]\n"
        "           SEED_DIR...\n"
        "       model_import_fuzz --format FORMAT --replay FILE\n");
    return 2;
}

struct Options {
    std::string run;
    uint64_t inputs = 0;
    uint64_t seed = 1;
    unsigned timeout = 20;
    uint64_t jobs = 2;  // parallel readings
    std::string out;
    std::string replay;
    std::vector<std::string> roots;
};

// "lost:N", "stale:N" or "server-dies:N".
bool ParseInjection(const std::string& text) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    const std::string kind = text.substr(0, colon);
    const int64_t input = std::strtoll(text.c_str() + colon + 1, nullptr, 10);
    if (kind == "lost") g_injected.lost = input;
    else if (kind == "stale") g_injected.stale = input;
    else if (kind == "server-dies") g_injected.serverDies = input;
    else return false;
    return true;
}

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--format" && hasValue)
            options.run = argv[++i];
        else if (arg == "--inputs" && hasValue)
            options.inputs = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--seed" && hasValue)
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--timeout" && hasValue)
            options.timeout = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--jobs" && hasValue)
            options.jobs = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--out" && hasValue)
            options.out = argv[++i];
        else if (arg == "--replay" && hasValue)
            options.replay = argv[++i];
        else if (arg == "--inject" && hasValue) {
            if (!ParseInjection(argv[++i])) return std::nullopt;
        }
        else if (arg.rfind("--", 0) == 0)
            return std::nullopt;
        else
            options.roots.push_back(arg);
    }
    if (!IsFuzzRun(options.run) || options.jobs == 0 || options.jobs > 64)
        return std::nullopt;
    if (options.replay.empty() && (options.out.empty() || options.roots.empty() || options.inputs == 0))
        return std::nullopt;
    return options;
}

// The same reading as a worker's, in this process, with the heap bound.
int Replay(const std::string& path) {
    const std::optional<FileFormat> format = FormatOfFile(path, ReadBytes(path));
    if (!format)
        return Usage();
    const auto size = static_cast<uint64_t>(std::filesystem::file_size(path));
    g_counting = true;
    g_base = g_live.load();
    g_bound = static_cast<int64_t>(HeapBound(size));
    ReadOutsideFile(path, *format);
    std::printf("read; peak heap %lld bytes for %llu bytes of file\n", static_cast<long long>(g_shared->peak.load()),
                static_cast<unsigned long long>(size));
    return 0;
}

// One server and the input its worker is reading.
struct Lane {
    ForkServer server;
    std::string name;    // "input-<lane>": the input file's stem and the log's
    int64_t index = -1;  // -1: idle
    const Seed* from = nullptr;
    size_t size = 0;
    bool replaying = false;  // the input failed and is being read again by a fresh worker
    Result first;            // the failure that the replay checks
    int32_t sentAgain = 0;   // times the input went to a worker that ended before reading it
    std::chrono::steady_clock::time_point sent;
    bool gone = false;  // its server died
};

// The run over the inputs: lanes of servers and workers, the counts and the kept failures.
class FuzzRun {
public:
    FuzzRun(const Options& options, std::vector<Lane>& lanes) : options_(options), lanes_(lanes), dir_(options.out) {}

    int Run();

private:
    std::filesystem::path InputPath(const Lane& lane) const {
        return dir_ / (lane.name + Extension(lane.from->format));
    }
    std::filesystem::path LogPath(const Lane& lane) const { return dir_ / (lane.name + ".log"); }
    Request RequestFor(const Lane& lane, bool fresh) const;
    bool Send(Lane& lane, bool fresh);
    void SubmitNext(Lane& lane);
    void Finish(Lane& lane);
    void Count(Lane& lane, const Result& result);
    void Report(const Lane& lane, const Result& result, const std::string& replayNote);
    void ServerGone(Lane& lane, const std::string& what);
    void Summary() const;

    const Options& options_;
    std::vector<Lane>& lanes_;
    std::filesystem::path dir_;
    std::vector<Seed> seeds_;
    std::ofstream failures_;
    std::chrono::steady_clock::time_point start_;
    uint64_t next_ = 0;
    uint64_t accepted_ = 0;
    uint64_t refused_ = 0;
    uint64_t failed_ = 0;
    int64_t highestPeak_ = 0;
    size_t highestPeakSize_ = 0;
};

Request FuzzRun::RequestFor(const Lane& lane, bool fresh) const {
    Request request;
    request.index = lane.index;
    request.size = lane.size;
    request.format = lane.from->format;
    request.fresh = fresh ? 1 : 0;
    request.timeoutSeconds = options_.timeout;
    const std::string input = InputPath(lane).string();
    const std::string log = LogPath(lane).string();
    if (input.size() >= sizeof(request.path) || log.size() >= sizeof(request.log)) {
        std::fprintf(stderr, "the output folder's path is too long\n");
        std::exit(2);
    }
    std::strcpy(request.path, input.c_str());
    std::strcpy(request.log, log.c_str());
    return request;
}

bool FuzzRun::Send(Lane& lane, bool fresh) {
    lane.sent = std::chrono::steady_clock::now();
    if (Submit(lane.server, RequestFor(lane, fresh)))
        return true;
    ServerGone(lane, "its request pipe is closed");
    return false;
}

// Input i is the same mutation whichever lane reads it and whenever.
void FuzzRun::SubmitNext(Lane& lane) {
    lane.index = -1;
    lane.replaying = false;
    lane.sentAgain = 0;
    if (lane.gone || next_ >= options_.inputs || failed_ >= 10)
        return;
    const uint64_t i = next_++;
    FuzzRandom random(options_.seed * 0x100000001b3ULL + i);
    lane.from = &seeds_[random.Below(seeds_.size())];
    const std::vector<uint8_t> bytes = MutateFile(lane.from->bytes, lane.from->format, random);
    lane.size = bytes.size();
    lane.index = static_cast<int64_t>(i);
    WriteFile(InputPath(lane), bytes);
    Send(lane, false);
}

void FuzzRun::ServerGone(Lane& lane, const std::string& what) {
    lane.gone = true;
    Result result;
    result.reason = "the fork server is gone (" + what + "; " + ServerEnd(lane.server) + ")";
    if (lane.index >= 0) {
        Report(lane, result, "");
    } else {
        ++failed_;
        std::printf("FAILED: fork server %s: %s\n", lane.name.c_str(), result.reason.c_str());
    }
    lane.index = -1;
}

void FuzzRun::Count(Lane& lane, const Result& result) {
    if (result.outcome == Outcome::Accepted)
        ++accepted_;
    if (result.outcome == Outcome::Refused)
        ++refused_;
    if (result.peak > highestPeak_) {
        highestPeak_ = result.peak;
        highestPeakSize_ = lane.size;
    }
}

void FuzzRun::Report(const Lane& lane, const Result& result, const std::string& replayNote) {
    ++failed_;
    const std::filesystem::path kept = dir_ / ("failure-" + std::to_string(lane.index) + Extension(lane.from->format));
    std::filesystem::copy_file(InputPath(lane), kept, std::filesystem::copy_options::overwrite_existing);
    if (std::filesystem::exists(LogPath(lane)))
        std::filesystem::copy_file(LogPath(lane), kept.string() + ".log",
                                   std::filesystem::copy_options::overwrite_existing);
    failures_ << kept.string() << '\n' << std::flush;
    std::printf("FAILED input %lld (mutated from %s): %s%s\n  input: %s\n  log: %s.log\n%s\n",
                static_cast<long long>(lane.index), lane.from->path.c_str(), result.reason.c_str(), replayNote.c_str(),
                kept.c_str(), kept.c_str(), Tail(LogPath(lane), 3000).c_str());
}

// Reads the server's next reply and acts on it; the lane stays busy until its input is judged.
void FuzzRun::Finish(Lane& lane) {
    Reply reply;
    if (!ReadAll(lane.server.replies, &reply, sizeof(reply))) {
        ServerGone(lane, "its reply pipe closed");
        return;
    }
    if (reply.index < 0 && reply.ended != 0) {
        // A worker ended between inputs: when it had taken this lane's input, no one reads it.
        if (++lane.sentAgain > 2) {
            Result result;
            result.reason =
                "the worker ended before reading the input, three times (status " + std::to_string(reply.status) + ")";
            Report(lane, result, "");
            SubmitNext(lane);
        } else if (Send(lane, lane.replaying)) {
            std::printf("input %lld sent again: a worker ended (status %d) after taking it and before reading it\n",
                        static_cast<long long>(lane.index), reply.status);
        }
        return;
    }
    if (reply.index != lane.index)
        return;  // a reply for an input sent twice, already judged
    const Result result = Judge(reply, *lane.server.shared, LogPath(lane));
    if (lane.replaying) {
        const std::string note = result.outcome == Outcome::Failed
                                     ? " (made again by a fresh worker)"
                                     : " -- but a fresh worker reads it without fault (" +
                                           std::string(result.outcome == Outcome::Accepted ? "read" : "refused") +
                                           "): the fault depends on the " + std::to_string(lane.first.readBefore) +
                                           " inputs the worker read before";
        Report(lane, lane.first, note);
        SubmitNext(lane);
        return;
    }
    Count(lane, result);
    if (result.outcome == Outcome::Failed && result.readBefore > 0) {
        lane.replaying = true;
        lane.first = result;
        Send(lane, true);
        return;
    }
    if (result.outcome == Outcome::Failed)
        Report(lane, result, " (in a fresh worker)");
    SubmitNext(lane);
}

void FuzzRun::Summary() const {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::printf(
        "%s fuzz: %zu seed files, %llu inputs (seed %llu) in %.1f s: %llu read, %llu refused, %llu failed; "
        "highest peak heap %.1f MiB for an input of %zu bytes; bound %llu x size + %llu MiB\n",
        options_.run.c_str(), seeds_.size(), static_cast<unsigned long long>(next_),
        static_cast<unsigned long long>(options_.seed), seconds, static_cast<unsigned long long>(accepted_),
        static_cast<unsigned long long>(refused_), static_cast<unsigned long long>(failed_),
        static_cast<double>(highestPeak_) / (1 << 20), highestPeakSize_, static_cast<unsigned long long>(kBoundFactor),
        static_cast<unsigned long long>(kBoundConstant >> 20));
}

int FuzzRun::Run() {
    seeds_ = CollectSeeds(options_.roots, options_.run);
    if (seeds_.empty()) {
        std::fprintf(stderr, "no %s seed files under the given folders\n", options_.run.c_str());
        return 2;
    }
    std::filesystem::create_directories(dir_);
    failures_.open(dir_ / "failures.txt", std::ios::trunc);
    start_ = std::chrono::steady_clock::now();
    for (Lane& lane : lanes_) SubmitNext(lane);
    // Far beyond the time limit a worker's alarm sets: an input without any answer by then is lost.
    const auto patience = std::chrono::seconds(2 * options_.timeout + 30);
    for (;;) {
        std::vector<pollfd> busy;
        std::vector<Lane*> busyLanes;
        for (Lane& lane : lanes_) {
            if (lane.index < 0)
                continue;
            busy.push_back({lane.server.replies, POLLIN, 0});
            busyLanes.push_back(&lane);
        }
        if (busy.empty())
            break;
        if (poll(busy.data(), busy.size(), 1000) < 0 && errno != EINTR)
            return 2;
        for (size_t k = 0; k < busy.size(); ++k) {
            Lane& lane = *busyLanes[k];
            if (busy[k].revents != 0) {
                Finish(lane);
            } else if (std::chrono::steady_clock::now() - lane.sent > patience) {
                Result result;
                result.reason = "no answer from the worker or its server within " +
                                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(patience).count()) +
                                " s";
                Report(lane, result, "");
                // The server may be stuck with the input: it is given up.
                kill(lane.server.pid, SIGKILL);
                lane.gone = true;
                lane.index = -1;
            }
        }
    }
    Summary();
    return failed_ == 0 ? 0 : 1;
}

int RunInputs(const Options& options) {
    // Before anything is loaded, so that the servers' images, which every worker copies, stay small.
    std::vector<Lane> lanes(options.jobs);
    std::vector<ForkServer> servers;
    for (uint64_t lane = 0; lane < options.jobs; ++lane) {
        lanes[lane].server = StartServer(&g_shared[lane], servers);
        lanes[lane].name = "input-" + std::to_string(lane);
        if (lanes[lane].server.pid < 0)
            return 2;  // the started servers end with the request pipes
        servers.push_back(lanes[lane].server);
    }
    const int status = FuzzRun(options, lanes).Run();
    for (const Lane& lane : lanes) StopServer(lane.server);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options)
        return Usage();
    // A server that died leaves its request pipe without a reader: writing to it must fail, not end the run.
    std::signal(SIGPIPE, SIG_IGN);
    g_dataFileMode = 0;  // plain files, from the project root
    void* shared =
        mmap(nullptr, sizeof(Shared) * options->jobs, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        return 2;
    g_shared = new (shared) Shared[options->jobs];
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    return options->replay.empty() ? RunInputs(*options) : Replay(options->replay);
}
