// The set-up dialog's window (GTK 3): two drop-down lists, two check boxes and four buttons laid
// out in three columns. The window only shows controls and reports what the user does; what the
// controls mean is decided by a SetupDialogController, so that logic is tested without a display.
//
// Every user action becomes a command (control id, notification code), as a dialog procedure
// would receive it; the controller answers with the dialog's result when the command ends it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct SetupDialogChoice {
    int id = 0;
    std::string label;  // with "_" before the mnemonic letter
    std::vector<std::string> entries;
    int selected = 0;
};

struct SetupDialogToggle {
    int id = 0;
    std::string label;
    bool checked = false;
};

struct SetupDialogButton {
    int id = 0;
    std::string label;
    bool enabled = true;
    bool isDefault = false;
};

struct SetupDialogLayout {
    std::string title;
    std::vector<SetupDialogChoice> choices;   // shown in the rows of the first two columns
    std::vector<SetupDialogButton> buttons;   // two per row under the lists
    std::vector<SetupDialogToggle> toggles;   // in the third column beside the buttons
};

// What the controls show at the moment of a command.
struct SetupDialogControls {
    std::vector<std::string> selectedEntries;  // per choice, in layout order
    std::vector<bool> checked;                 // per toggle, in layout order
};

inline constexpr int kSelectionChanged = 9;  // notification code of a changed list selection

class SetupDialogController {
public:
    virtual ~SetupDialogController() = default;
    virtual SetupDialogLayout layout() = 0;
    // Called with (id, notification) for every command; a result ends the dialog with it.
    virtual std::optional<int> command(int id, int notification, const SetupDialogControls& controls) = 0;
    // Commands the window sends itself once its controls exist, before the user can act.
    virtual std::vector<int> initial_commands() = 0;
};

// Runs the dialog modally; returns the controller's result, or -1 when the dialog cannot be shown
// (no display). Escape and the window's close box send command 2. SIGINT and SIGTERM end the
// process at once while it runs (see DefaultTerminationSignals).
int run_setup_dialog(SetupDialogController& controller);

}  // namespace platform
