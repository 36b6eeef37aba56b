#include "util/log/first_use.h"

#include <array>

#include "util/log/log.h"

namespace {

int32_t g_frame = -1;
int32_t g_scene = -1;
int32_t g_preparing = 0;

// Names of shader variants span several comment lines; the log keeps one line per thing made.
// Cut at a fixed length so that logging allocates nothing.
constexpr std::size_t kNameLength = 480;

std::string_view oneLine(std::string_view name, std::array<char, kNameLength>& buffer) {
    std::size_t length = 0;
    bool space = false;
    for (std::size_t k = 0; k < name.size(); ++k) {
        if (length == buffer.size()) break;
        const char c = name[k];
        // Line breaks, runs of blanks and the "//" of comment lines become one space.
        const bool comment = c == '/' && ((k + 1 < name.size() && name[k + 1] == '/') || (k > 0 && name[k - 1] == '/'));
        const bool blank = c == '\n' || c == '\r' || c == '\t' || c == ' ' || comment;
        if (blank) {
            space = length > 0;
            continue;
        }
        if (space && length + 1 < buffer.size()) buffer[length++] = ' ';
        space = false;
        buffer[length++] = c;
    }
    return {buffer.data(), length};
}

}  // namespace

void set_drawing_scene(int32_t frame, int32_t scene) noexcept {
    g_frame = frame;
    g_scene = scene;
}

int32_t drawing_frame() noexcept { return g_frame; }

int32_t drawing_scene() noexcept { return g_scene; }

void log_made(std::string_view kind, std::string_view name) {
    std::array<char, kNameLength> buffer{};
    const std::string_view line = oneLine(name, buffer);
    if (g_frame < 0) {
        LogDetail("Prepared {}: {}", kind, line);
    } else if (g_preparing > 0) {
        LogDetail("Frame {} prepared: scene {} {}: {}", g_frame, g_scene, kind, line);
    } else {
        LogDetail("Frame {} made at first use: scene {} {}: {}", g_frame, g_scene, kind, line);
    }
}

void log_grown(std::string_view kind, std::string_view name) {
    if (g_frame < 0) return;
    std::array<char, kNameLength> buffer{};
    LogDetail("Frame {} grew: scene {} {}: {}", g_frame, g_scene, kind, oneLine(name, buffer));
}

PreparationScope::PreparationScope() noexcept { ++g_preparing; }

PreparationScope::~PreparationScope() { --g_preparing; }
