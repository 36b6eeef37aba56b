/*
 * Turns the configuration and the system's display modes into the contents of a set-up window, and
 * that window's commands back into configuration values. show_setup_dialog() builds a SetupDialog
 * on the running program's SystemConfig and hands it to the platform's window code. Sizes and
 * sample counts travel as the text of list entries: layout() writes them and command() parses them
 * back, so the two must change together. The configuration is the state they share; the dialog
 * keeps no choices of its own.
 */
#include "system/setup_dialog.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include <fmt/format.h>

#include "brumsystem.h"
#include "util/data/data.h"
#include "util/log/exit_msg.h"
#include "util/log/log.h"

namespace {

// anti_aliasing_index() returns positions in this table, and command() reads an entry back as
// "None" or as digits followed by an x. A new entry must keep that form and needs its own case in
// anti_aliasing_index().
constexpr const char* kAntiAliasingEntries[] = {"None", "2x", "4x"};

// Control indices in the layout, in the order the window reports them.
constexpr size_t kResolutionChoice = 0;
constexpr size_t kAntiAliasingChoice = 1;
constexpr size_t kFullscreenToggle = 0;
constexpr size_t kVsyncToggle = 1;

// Leading decimal digits of text as a number; 0 when there are none.
int32_t leading_number(std::string_view text) {
    // from_chars leaves value alone when it finds no digits or the number does not fit, so both
    // give 0. "1920x1080" stops at the x and gives 1920.
    int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

std::vector<platform::DisplayMode> unique_sorted_modes(const std::vector<platform::DisplayMode>& modes) {
    std::vector<platform::DisplayMode> unique;
    for (const platform::DisplayMode& mode : modes) {
        // Only the size is compared: of several modes with the same size, the first in the input
        // is kept.
        const bool known = std::any_of(unique.begin(), unique.end(), [&](const platform::DisplayMode& other) {
            return other.width == mode.width && other.height == mode.height;
        });
        if (!known) {
            unique.push_back(mode);
        }
    }
    // initial_mode_index() takes the last entry as the largest, which rests on this order:
    // 1280x720, 1280x1024, 1920x1080.
    std::sort(unique.begin(), unique.end(), [](const platform::DisplayMode& a, const platform::DisplayMode& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
    return unique;
}

std::string format_display_mode(const platform::DisplayMode& mode) {
    return fmt::format("{}x{}", mode.width, mode.height);
}

int initial_mode_index(const std::vector<platform::DisplayMode>& sortedModes, int32_t width, int32_t height) {
    if (sortedModes.empty()) {
        return 0;
    }
    if (width == -1 || height == -1) {
        return static_cast<int>(sortedModes.size()) - 1;
    }
    for (size_t index = 0; index < sortedModes.size(); ++index) {
        // Widened to 64 bits so that a negative configured size cannot turn into a large unsigned
        // one in the comparison.
        if (static_cast<int64_t>(sortedModes[index].width) == width &&
            static_cast<int64_t>(sortedModes[index].height) == height) {
            return static_cast<int>(index);
        }
    }
    return 0;
}

int anti_aliasing_index(int32_t samples) {
    switch (samples) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    default:
        LogVerbose("Unrecognized number of default samples {}, going for 4x", samples);
        return 2;
    }
}

SetupDialog::SetupDialog(SystemConfig& config, const std::vector<platform::DisplayMode>& systemModes,
                         ExportMusic exportMusic)
    : config_(config), modes_(unique_sorted_modes(systemModes)), exportMusic_(exportMusic) {
    // layout() fills the resolution list from these modes, so an empty list ends the program here.
    // config_ is a reference: the configuration must outlive the dialog.
    if (modes_.empty()) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
}

platform::SetupDialogLayout SetupDialog::layout() {
    platform::SetupDialogLayout layout;
    layout.title = config_.title;

    platform::SetupDialogChoice resolution{kResolutionList, "Choose resolution", {}, 0};
    for (const platform::DisplayMode& mode : modes_) {
        resolution.entries.push_back(format_display_mode(mode));
    }
    resolution.selected = initial_mode_index(modes_, config_.width, config_.height);
    platform::SetupDialogChoice antiAliasing{kAntiAliasingList, "Anti-aliasing",
                                             {std::begin(kAntiAliasingEntries), std::end(kAntiAliasingEntries)},
                                             anti_aliasing_index(config_.samples)};
    // kResolutionChoice and kAntiAliasingChoice index the reported entries by these positions, so
    // reordering the lists means changing the constants too.
    layout.choices = {resolution, antiAliasing};

    // This build has no aspect-ratio list, sync-client box or host field: the aspect ratio is the
    // production's and the sync client stays off.
    layout.buttons = {{kSetupRun, "_Run", true, true},
                      {kGetAviButton, "Get _avi", false, false},
                      {kSetupQuit, "_Quit", true, false},
                      {kGetMp3Button, "Get _mp3", true, false}};
    layout.toggles = {{kFullscreenBox, "_Fullscreen", config_.fullscreen != 0},
                      {kVsyncBox, "_Vsync enable", config_.vsync != 0}};
    return layout;
}

std::vector<int> SetupDialog::initial_commands() {
    // Writes what every control shows into the configuration, so that Run without a change uses it.
    return {kResolutionList, kAntiAliasingList, kFullscreenBox, kVsyncBox, kAspectList, kSyncClientBox};
}

// A returned number is one of the dialog results; nullopt means that the command has been dealt
// with and gives no result.
std::optional<int> SetupDialog::command(int id, int notification, const platform::SetupDialogControls& controls) {
    switch (id) {
    case kSetupRun:
    case kSetupQuit: return id;
    case kResolutionList:
        if (notification == platform::kSelectionChanged && controls.selectedEntries.size() > kResolutionChoice) {
            const std::string& text = controls.selectedEntries[kResolutionChoice];
            // For "1920x1080" the x is at index 4: the width is read from the start as 1920, the
            // height from index 5 as 1080. Without an x the height becomes 0.
            const size_t separator = text.find('x');
            config_.width = leading_number(text);
            config_.height = separator == std::string::npos ? 0 : leading_number(std::string_view(text).substr(separator + 1));
        }
        return std::nullopt;
    case kAntiAliasingList:
        if (notification == platform::kSelectionChanged && controls.selectedEntries.size() > kAntiAliasingChoice) {
            const std::string& text = controls.selectedEntries[kAntiAliasingChoice];
            if (text == "None") {
                config_.samples = 1;
            } else {
                int32_t samples = 0;
                const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), samples);
                // For "4x", samples becomes 4 and end points at the x. Text without leading
                // digits, or with nothing or another character after them, is fatal. The end check
                // stands before *end so that nothing past the text is read.
                if (error != std::errc() || end == text.data() + text.size() || *end != 'x') {
                    ExitMsg(__FILE__, __LINE__, "Assert failed");
                }
                config_.samples = samples;
            }
        }
        return std::nullopt;
    case kFullscreenBox:
        // A toggle missing from the report counts as unchecked.
        config_.fullscreen = controls.checked.size() > kFullscreenToggle && controls.checked[kFullscreenToggle] ? 1 : 0;
        return std::nullopt;
    case kVsyncBox:
        config_.vsync = controls.checked.size() > kVsyncToggle && controls.checked[kVsyncToggle] ? 1 : 0;
        return std::nullopt;
    case kGetMp3Button:
        exportMusic_(config_);
        return std::nullopt;
    case kGetAviButton:
        config_.aviCapture = true;
        return kSetupGetAvi;
    case kSyncClientBox:
        // The box does not exist in this build: it reads unchecked.
        config_.syncClient = 0;
        return std::nullopt;
    // kAspectList from initial_commands() has no case above, so it arrives here: it is logged and
    // changes nothing.
    default:
        LogVerbose("Unrecognized command {}, HIWORD {}, LOWORD {}", id, notification, id);
        return std::nullopt;
    }
}

void export_music_from_pack(const SystemConfig& config) {
    g_dataFileMode = config.dataFileMode;
    DataFile::read("data.brv");
    DataFile::export_mp3();
}

int show_setup_dialog() {
    const std::string videoFailure = platform::video_failure();
    // Asked before the modes are listed, because an empty list would end in the constructor with
    // no more than "Assert failed".
    if (!videoFailure.empty()) {
        ExitMsg(__FILE__, __LINE__,
                "No X display is available ({}). The program shows its set-up dialog and plays in a window on "
                "an X display that you see: run it in a desktop session, or with DISPLAY set to such a display. "
                "Without one, scripts/capture.sh records a production into AVI files on a virtual display of its "
                "own, pressing Run in the dialog itself.",
                videoFailure);
    }
    SystemConfig& config = *getSystemGlobals().config;
    SetupDialog dialog(config, platform::display_modes(), &export_music_from_pack);
    return platform::run_setup_dialog(dialog);
}
