/*
 * Tests the mode helpers on their own and then the dialog as a window would drive it: read the
 * layout, copy it into a set of controls, send the initial commands, then send the user's. No
 * window is opened; the controls are plain data that the tests edit. The fixture's tests share the
 * global SystemConfig, which the dialog writes to, and a counter of export calls, so SetUp
 * prepares both again before each test.
 */
#include "system/setup_dialog.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "brumsystem.h"

namespace {

using platform::DisplayMode;

// Seven entries but four different sizes, out of order. Two of the sizes are 1280 wide, so the
// sort has to fall back on the height.
const std::vector<DisplayMode> kSystemModes = {
    {1920, 1080}, {1280, 720}, {1920, 1080}, {800, 600}, {1280, 1024}, {1920, 1080}, {1280, 720},
};

TEST(SetupDialogModes, AreUniqueAndSortedByWidthThenHeight) {
    const std::vector<DisplayMode> modes = unique_sorted_modes(kSystemModes);
    ASSERT_EQ(modes.size(), 4u);
    EXPECT_EQ(format_display_mode(modes[0]), "800x600");
    EXPECT_EQ(format_display_mode(modes[1]), "1280x720");
    EXPECT_EQ(format_display_mode(modes[2]), "1280x1024");
    EXPECT_EQ(format_display_mode(modes[3]), "1920x1080");
}

// The sorted list is 800x600, 1280x720, 1280x1024, 1920x1080. A -1 in the height is enough to
// choose the last entry, 3, even with a width of 1280; an exact match gives its own index, 2; and
// 1024x768, which is not listed, gives 0.
TEST(SetupDialogModes, InitialSelection) {
    const std::vector<DisplayMode> modes = unique_sorted_modes(kSystemModes);
    EXPECT_EQ(initial_mode_index(modes, -1, -1), 3);
    EXPECT_EQ(initial_mode_index(modes, 1280, -1), 3);
    EXPECT_EQ(initial_mode_index(modes, 1280, 1024), 2);
    EXPECT_EQ(initial_mode_index(modes, 1024, 768), 0);
}

// The list ends at 4x (index 2), so 8 samples share that entry.
TEST(SetupDialogModes, AntiAliasingEntryForSamples) {
    EXPECT_EQ(anti_aliasing_index(1), 0);
    EXPECT_EQ(anti_aliasing_index(2), 1);
    EXPECT_EQ(anti_aliasing_index(4), 2);
    EXPECT_EQ(anti_aliasing_index(8), 2);
}

// Kept outside the fixture because countExport is a free function and cannot reach a test object.
int g_exports = 0;
void countExport(const SystemConfig&) { ++g_exports; }

class SetupDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        configureSceneSet(11, 1);
        // Borrowed from the globals, which keep ownership; taken after configureSceneSet so that
        // it points to the configuration that call leaves in place.
        config = getSystemGlobals().config.get();
        // Starts at 1 so that RunWithoutChangesStoresWhatIsShown can see it become 0.
        config->syncClient = 1;
        g_exports = 0;
    }

    // Runs the initial commands against the controls as the layout shows them, as the window does.
    platform::SetupDialogControls shownControls(SetupDialog& dialog) {
        const platform::SetupDialogLayout layout = dialog.layout();
        platform::SetupDialogControls controls;
        for (const auto& choice : layout.choices) {
            // `selected` is an index into the same choice's entries, while the controls carry the
            // entry's text.
            controls.selectedEntries.push_back(choice.entries[static_cast<size_t>(choice.selected)]);
        }
        for (const auto& toggle : layout.toggles) {
            controls.checked.push_back(toggle.checked);
        }
        for (const int id : dialog.initial_commands()) {
            // An empty result means the dialog stays open, so no initial command may close it.
            EXPECT_FALSE(dialog.command(id, platform::kSelectionChanged, controls).has_value());
        }
        // Returned so that a test can change single controls and send further commands with them.
        return controls;
    }

    SystemConfig* config = nullptr;
};

TEST_F(SetupDialogTest, LayoutShowsTheControlsOfThisBuild) {
    SetupDialog dialog(*config, kSystemModes, &countExport);
    const platform::SetupDialogLayout layout = dialog.layout();
    EXPECT_EQ(layout.title, "ZAG - Kjelhus");
    // ASSERT rather than EXPECT for the sizes: the lines after them index into the lists and would
    // run past the end.
    ASSERT_EQ(layout.choices.size(), 2u);
    EXPECT_EQ(layout.choices[0].entries.back(), "1920x1080");
    EXPECT_EQ(layout.choices[0].selected, 3);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(layout.choices[1].entries, (std::vector<std::string>{"None", "2x", "4x"}));
    EXPECT_EQ(layout.choices[1].selected, 2);
    ASSERT_EQ(layout.buttons.size(), 4u);
    EXPECT_EQ(layout.buttons[0].label, "_Run");
    EXPECT_TRUE(layout.buttons[0].isDefault);
    EXPECT_EQ(layout.buttons[1].label, "Get _avi");
    EXPECT_FALSE(layout.buttons[1].enabled);
    EXPECT_EQ(layout.buttons[2].label, "_Quit");
    EXPECT_EQ(layout.buttons[3].label, "Get _mp3");
    ASSERT_EQ(layout.toggles.size(), 2u);
    EXPECT_EQ(layout.toggles[0].label, "_Fullscreen");
    EXPECT_EQ(layout.toggles[1].label, "_Vsync enable");
}

// The test changes no control, so the values checked come from the configuration set up before and
// the initial commands that shownControls sends.
TEST_F(SetupDialogTest, RunWithoutChangesStoresWhatIsShown) {
    SetupDialog dialog(*config, kSystemModes, &countExport);
    const platform::SetupDialogControls controls = shownControls(dialog);
    EXPECT_EQ(config->width, 1920);
    EXPECT_EQ(config->height, 1080);
    EXPECT_EQ(config->samples, 4);
    EXPECT_EQ(config->fullscreen, 1);
    EXPECT_EQ(config->vsync, 1);
    EXPECT_EQ(config->syncClient, 0);
    EXPECT_EQ(dialog.command(kSetupRun, 0, controls), kSetupRun);
}

TEST_F(SetupDialogTest, CommandsWriteTheConfiguration) {
    SetupDialog dialog(*config, kSystemModes, &countExport);
    platform::SetupDialogControls controls = shownControls(dialog);

    // Editing the controls alone changes nothing in the configuration; it is written when a
    // command arrives. The order is that of the layout: resolution and anti-aliasing, then
    // fullscreen and vsync.
    controls.selectedEntries = {"1280x720", "None"};
    controls.checked = {false, false};
    // A list change counts only with its selection notification.
    dialog.command(kResolutionList, 0, controls);
    EXPECT_EQ(config->width, 1920);
    for (const int id : {kResolutionList, kAntiAliasingList, kFullscreenBox, kVsyncBox}) {
        dialog.command(id, platform::kSelectionChanged, controls);
    }
    EXPECT_EQ(config->width, 1280);
    EXPECT_EQ(config->height, 720);
    // The entry "None" stands for one sample, not zero.
    EXPECT_EQ(config->samples, 1);
    EXPECT_EQ(config->fullscreen, 0);
    EXPECT_EQ(config->vsync, 0);

    controls.selectedEntries[1] = "2x";
    dialog.command(kAntiAliasingList, platform::kSelectionChanged, controls);
    EXPECT_EQ(config->samples, 2);

    // "Get mp3" keeps the dialog open and can be followed by Run.
    EXPECT_FALSE(dialog.command(kGetMp3Button, 0, controls).has_value());
    // One press makes exactly one export call; the counter began at 0 in SetUp.
    EXPECT_EQ(g_exports, 1);
    EXPECT_EQ(dialog.command(kSetupQuit, 0, controls), kSetupQuit);
    // An id that belongs to no control is ignored and leaves the dialog open.
    EXPECT_EQ(dialog.command(777, 0, controls), std::nullopt);
}

// The layout test expects this button to be disabled, so the command is sent directly. Its result
// closes the dialog, and the capture flag is set in the configuration.
TEST_F(SetupDialogTest, GetAviSwitchesCaptureOn) {
    SetupDialog dialog(*config, kSystemModes, &countExport);
    const platform::SetupDialogControls controls = shownControls(dialog);
    EXPECT_EQ(dialog.command(kGetAviButton, 0, controls), kSetupGetAvi);
    EXPECT_TRUE(config->aviCapture);
}

// The configuration is filled in before the dialog is built, because the initial commands write
// the shown selection back. Had the dialog fallen back to the last mode, the width would read 1920
// here instead of 1280.
TEST_F(SetupDialogTest, KeepsAConfiguredModeThatTheDisplayLists) {
    config->width = 1280;
    config->height = 1024;
    config->samples = 2;
    config->fullscreen = 0;
    SetupDialog dialog(*config, kSystemModes, &countExport);
    shownControls(dialog);
    EXPECT_EQ(config->width, 1280);
    EXPECT_EQ(config->height, 1024);
    EXPECT_EQ(config->samples, 2);
    EXPECT_EQ(config->fullscreen, 0);
}

using SetupDialogDeathTest = SetupDialogTest;

// The constructor alone has to end the process: no layout or command is asked for. GoogleTest runs
// suites whose names end in DeathTest before the others.
TEST_F(SetupDialogDeathTest, NoDisplayModeIsFatal) {
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            SetupDialog dialog(*config, {}, &countExport);
        },
        testing::ExitedWithCode(1), "Assert failed");
}

// The dialog and its controls are made outside EXPECT_EXIT, so the command is the only dialog call
// that can end the child. "lots" holds no sample count to read.
TEST_F(SetupDialogDeathTest, AnUnreadableAntiAliasingEntryIsFatal) {
    SetupDialog dialog(*config, kSystemModes, &countExport);
    platform::SetupDialogControls controls = shownControls(dialog);
    controls.selectedEntries[1] = "lots";
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            dialog.command(kAntiAliasingList, platform::kSelectionChanged, controls);
        },
        testing::ExitedWithCode(1), "Assert failed");
}

}  // namespace
