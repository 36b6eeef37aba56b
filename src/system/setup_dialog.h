// The set-up dialog: display mode, anti-aliasing, full screen and vsync, then Run, Quit, or export
// the music file from the data pack. Every choice is written straight into SystemConfig.
//
// SetupDialog is the dialog's logic (what each control holds and what each command does); the
// window itself is the platform's. show_setup_dialog() runs both.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/setup_dialog/setup_dialog_window.h"
#include "platform/window/window.h"

struct SystemConfig;

// Dialog results.
inline constexpr int kSetupRun = 1;
inline constexpr int kSetupQuit = 2;
inline constexpr int kSetupGetAvi = 106;
inline constexpr int kSetupFailed = -1;

// Control ids.
inline constexpr int kResolutionList = 100;
inline constexpr int kFullscreenBox = 101;
inline constexpr int kAntiAliasingList = 102;
inline constexpr int kVsyncBox = 103;
inline constexpr int kAspectList = 104;
inline constexpr int kGetMp3Button = 105;
inline constexpr int kGetAviButton = 106;
inline constexpr int kSyncClientBox = 107;
inline constexpr int kSyncHostField = 108;

// The distinct (width, height) pairs, sorted by width and then height.
std::vector<platform::DisplayMode> unique_sorted_modes(const std::vector<platform::DisplayMode>& modes);

// "1920x1080".
std::string format_display_mode(const platform::DisplayMode& mode);

// The entry to select for the configured size: the matching mode, else the first; the last (the
// largest) when width or height is -1.
int initial_mode_index(const std::vector<platform::DisplayMode>& sortedModes, int32_t width, int32_t height);

// The anti-aliasing entry ("None", "2x", "4x") for a sample count; 4x for any other count.
int anti_aliasing_index(int32_t samples);

class SetupDialog : public platform::SetupDialogController {
public:
    using ExportMusic = void (*)(const SystemConfig&);

    // Fatal ("Assert failed") when the system lists no display mode.
    SetupDialog(SystemConfig& config, const std::vector<platform::DisplayMode>& systemModes, ExportMusic exportMusic);

    platform::SetupDialogLayout layout() override;
    std::vector<int> initial_commands() override;
    std::optional<int> command(int id, int notification, const platform::SetupDialogControls& controls) override;

private:
    SystemConfig& config_;
    std::vector<platform::DisplayMode> modes_;
    ExportMusic exportMusic_;
};

// Reads the data pack and writes its music file into the current folder ("Get mp3").
void export_music_from_pack(const SystemConfig& config);

// Runs the dialog on the configuration of the running program; returns one of the results above.
int show_setup_dialog();
