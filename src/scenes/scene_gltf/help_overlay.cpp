/*
 * Supplies the viewer's help text line by line, together with the figures for laying it out. An
 * index below helpLineCount selects a line in helpLine; lines with live values are formatted into
 * a buffer the caller lends, and fixed ones are views of string literals, so no text is owned
 * here.
 */
#include "scenes/scene_gltf/help_overlay.h"

#include <iterator>
#include <utility>

namespace {

const char* onOff(bool value) {
    return value ? "Enabled" : "Disabled";
}

// The returned view points into `line` and is valid only until that buffer is changed or
// destroyed, so a caller sharing one buffer must use each line before asking for the next. No
// terminating zero is written.
template <typename... Args>
std::string_view formatLine(fmt::memory_buffer& line, fmt::format_string<Args...> format, Args&&... args) {
    line.clear();
    fmt::format_to(std::back_inserter(line), format, std::forward<Args>(args)...);
    return {line.data(), line.size()};
}

// The line of the model list's keys, which only plain-file mode has.
constexpr int32_t kCycleLine = 17;
// One more than the last case in helpLine. Adding a line changes both, and adding it ahead of the
// cycle line moves kCycleLine too.
constexpr int32_t kLineCount = 21;

}  // namespace

int32_t helpLineCount(bool plainFiles) {
    return plainFiles ? kLineCount : kLineCount - 1;
}

std::string_view helpLine(const HelpOverlayValues& values, int32_t index, fmt::memory_buffer& line) {
    // Closes the gap left by the omitted line: 16 stays the mouse lock, 17 becomes 18 (reload) and
    // 19 becomes 20 (toggle help).
    if (!values.plainFiles && index >= kCycleLine) {
        ++index;
    }
    const ViewerSwitches& switches = values.switches;
    switch (index) {
    case 0:
        return formatLine(line, "Camera {}:  yfov {:.2f}, pos [{:.2f}, {:.2f}, {:.2f}], viewdir [{:.2f}, {:.2f}, {:.2f}]",
                          values.cameraIndex, values.fovY, values.position.x, values.position.y, values.position.z,
                          values.viewDirection.x, values.viewDirection.y, values.viewDirection.z);
    case 1:
        return formatLine(line, "Bounding box:  [{:.2f},{:.2f},{:.2f}] - [{:.2f},{:.2f},{:.2f}]", values.boxMin.x,
                          values.boxMin.y, values.boxMin.z, values.boxMax.x, values.boxMax.y, values.boxMax.z);
    case 2: return formatLine(line, "[K]           toggle shadows [{}]", onOff(switches.shadows));
    case 3: return "[Ctrl+Y]      reload skybox";
    case 4: return formatLine(line, "[Y]           toggle skybox [{}]", onOff(switches.skyBox));
    case 5: return formatLine(line, "[F]           toggle added floor [{}]", onOff(switches.floor));
    case 6: return formatLine(line, "[B]           toggle visible bounding box [{}]", onOff(switches.boundingBox));
    case 7: return formatLine(line, "[L]           toggle lighting [{}]", onOff(switches.lighting));
    case 8: return "[Shift+T]     disable texture debug";
    case 9: return formatLine(line, "[T]           texture debug mode [{}]", switches.textureDebug);
    case 10: return "[NumPad dirs] rotate object";
    case 11: return "[Q/E]         tilt camera";
    case 12: return "[W/A/S/D/Z/X] move";
    case 13: return "[Arrow keys]  look around";
    case 14: return "[Mouse]       look around with lock or RMB pressed";
    case 15: return "[Shift/Ctrl]  move/rotation speed modifiers";
    case 16: return formatLine(line, "[F12]         toggle mouse lock [{}]", onOff(values.mouseLocked));
    case kCycleLine: return "[PGUP/PGDN]   cycle scenes";
    case 18: return "[Ctrl+O]      reload current .glb";
    case 19: return "[O]           open new .glb";
    case 20: return "[H]           toggle help";
    default: return {};
    }
}

float helpFirstBaseline(int32_t height, float ascenderPixels) {
    const float top = static_cast<float>(height);
    // With y counted upwards, height 1000 and ascender 20 give 1000 - 10 - 20 = 970.
    return top - top * 0.01f - ascenderPixels;
}

float helpLineStep(int32_t height) {
    // At height 1080 the step is 28.8 pixels, so 21 lines take about 605.
    return static_cast<float>(height) * 0.026666667f;
}
