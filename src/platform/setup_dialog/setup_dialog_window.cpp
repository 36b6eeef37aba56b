/*
 * Builds a GTK window from the controller's layout and runs it until a command yields a result.
 * Signal handlers receive a pointer to the one DialogRun on the stack of run_setup_dialog, and
 * pass the control's id to send_command. That function hands the controller a fresh snapshot of
 * the controls and stores any result, which also ends the main loop. The controls must all exist
 * before commands are let through, and the window must be destroyed before the DialogRun goes out
 * of scope.
 */
#include "platform/setup_dialog/setup_dialog_window.h"

#include <gtk/gtk.h>

#include "platform/signals/termination_signals.h"

namespace platform {

namespace {

// Sent by Escape and the close box, and also the dialog's result if the main loop ends without
// one.
constexpr int kQuitId = 2;

// State of one run. The widget pointers are borrowed: the window owns its children, so they are
// valid until it is destroyed.
struct DialogRun {
    SetupDialogController* controller = nullptr;
    GtkWidget* window = nullptr;
    std::vector<GtkWidget*> choiceWidgets;
    std::vector<GtkWidget*> toggleWidgets;
    GtkWidget* defaultButton = nullptr;
    std::optional<int> result;
    bool ready = false;  // commands before all controls exist are not sent
};

// Both lists follow the order in which build_controls created the widgets, which is the layout's
// order; the controller can match them by index.
SetupDialogControls read_controls(const DialogRun& run) {
    SetupDialogControls controls;
    for (GtkWidget* combo : run.choiceWidgets) {
        gchar* text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(combo));
        // A list with no active entry gives a null text, which is reported as an empty string so
        // that later entries keep their index. The text is a copy that must be freed here.
        controls.selectedEntries.emplace_back(text != nullptr ? text : "");
        g_free(text);
    }
    for (GtkWidget* toggle : run.toggleWidgets) {
        controls.checked.push_back(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(toggle)) != FALSE);
    }
    return controls;
}

void send_command(DialogRun& run, int id, int notification) {
    // Once a result is set, later commands are dropped, so the first result stands and the
    // controller is not called again.
    if (!run.ready || run.result.has_value()) {
        return;
    }
    const std::optional<int> result = run.controller->command(id, notification, read_controls(run));
    if (result.has_value()) {
        run.result = result;
        gtk_main_quit();
    }
}

// The id is stored in the widget's data pointer itself, so there is nothing to free. A widget
// without an id reads as 0.
int widget_id(GtkWidget* widget) { return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "control-id")); }

void set_widget_id(GtkWidget* widget, int id) { g_object_set_data(G_OBJECT(widget), "control-id", GINT_TO_POINTER(id)); }

void on_choice_changed(GtkComboBox* combo, gpointer data) {
    send_command(*static_cast<DialogRun*>(data), widget_id(GTK_WIDGET(combo)), kSelectionChanged);
}

void on_toggled(GtkToggleButton* toggle, gpointer data) {
    send_command(*static_cast<DialogRun*>(data), widget_id(GTK_WIDGET(toggle)), 0);
}

void on_clicked(GtkButton* button, gpointer data) {
    send_command(*static_cast<DialogRun*>(data), widget_id(GTK_WIDGET(button)), 0);
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    send_command(*static_cast<DialogRun*>(data), kQuitId, 0);
    // Returning TRUE stops GTK's default handling, which would destroy the window while the run
    // still uses its widgets.
    return TRUE;  // the window stays until the run ends
}

gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer data) {
    if (event->keyval == GDK_KEY_Escape) {
        send_command(*static_cast<DialogRun*>(data), kQuitId, 0);
        return TRUE;
    }
    // Other keys go on to GTK, which handles focus, mnemonics and the default button.
    return FALSE;
}

void build_controls(DialogRun& run, const SetupDialogLayout& layout, GtkWidget* grid) {
    int row = 0;
    for (const SetupDialogChoice& choice : layout.choices) {
        GtkWidget* label = gtk_label_new_with_mnemonic(choice.label.c_str());
        gtk_widget_set_halign(label, GTK_ALIGN_START);
        GtkWidget* combo = gtk_combo_box_text_new();
        for (const std::string& entry : choice.entries) {
            gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), entry.c_str());
        }
        // The selection is set before the handler is connected, so filling the list reports no
        // change. An index of -1 leaves nothing selected.
        gtk_combo_box_set_active(GTK_COMBO_BOX(combo), choice.selected);
        gtk_label_set_mnemonic_widget(GTK_LABEL(label), combo);
        set_widget_id(combo, choice.id);
        g_signal_connect(combo, "changed", G_CALLBACK(on_choice_changed), &run);
        gtk_grid_attach(GTK_GRID(grid), label, 0, row, 2, 1);
        gtk_grid_attach(GTK_GRID(grid), combo, 2, row, 1, 1);
        run.choiceWidgets.push_back(combo);
        ++row;
    }
    for (size_t index = 0; index < layout.buttons.size(); ++index) {
        const SetupDialogButton& description = layout.buttons[index];
        GtkWidget* button = gtk_button_new_with_mnemonic(description.label.c_str());
        gtk_widget_set_sensitive(button, description.enabled ? TRUE : FALSE);
        set_widget_id(button, description.id);
        g_signal_connect(button, "clicked", G_CALLBACK(on_clicked), &run);
        if (description.isDefault) {
            // GTK accepts a widget as the window's default only if it can be one, so this comes
            // before gtk_window_set_default. With several defaults in the layout the last one
            // wins.
            gtk_widget_set_can_default(button, TRUE);
            gtk_window_set_default(GTK_WINDOW(run.window), button);
            run.defaultButton = button;
        }
        // Buttons fill two columns row by row: after two lists row is 2, so button 3 lands in
        // column 1, row 3.
        gtk_grid_attach(GTK_GRID(grid), button, static_cast<int>(index % 2), row + static_cast<int>(index / 2), 1, 1);
    }
    for (size_t index = 0; index < layout.toggles.size(); ++index) {
        const SetupDialogToggle& description = layout.toggles[index];
        GtkWidget* toggle = gtk_check_button_new_with_mnemonic(description.label.c_str());
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(toggle), description.checked ? TRUE : FALSE);
        set_widget_id(toggle, description.id);
        g_signal_connect(toggle, "toggled", G_CALLBACK(on_toggled), &run);
        // Toggles start at the same row as the buttons, one per row: after two lists toggle 1
        // lands in column 2, row 3.
        gtk_grid_attach(GTK_GRID(grid), toggle, 2, row + static_cast<int>(index), 1, 1);
        run.toggleWidgets.push_back(toggle);
    }
}

}  // namespace

int run_setup_dialog(SetupDialogController& controller) {
    // Ctrl+C and SIGTERM end the program while the dialog is open; nothing else would read them.
    const DefaultTerminationSignals signals;
    if (gtk_init_check(nullptr, nullptr) == FALSE) {
        return -1;
    }
    // Asked for only after GTK has started, so without a display the controller is never called.
    const SetupDialogLayout layout = controller.layout();
    DialogRun run;
    run.controller = &controller;
    run.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(run.window), layout.title.c_str());
    gtk_window_set_resizable(GTK_WINDOW(run.window), FALSE);
    gtk_window_set_modal(GTK_WINDOW(run.window), TRUE);
    gtk_window_set_position(GTK_WINDOW(run.window), GTK_WIN_POS_CENTER);
    gtk_container_set_border_width(GTK_CONTAINER(run.window), 10);
    g_signal_connect(run.window, "delete-event", G_CALLBACK(on_delete), &run);
    g_signal_connect(run.window, "key-press-event", G_CALLBACK(on_key), &run);

    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
    gtk_container_add(GTK_CONTAINER(run.window), grid);
    build_controls(run, layout, grid);

    // From here on read_controls sees every list and toggle, so the controller gets complete
    // snapshots.
    run.ready = true;
    // These go out as list selections, letting the controller react to the starting choices. If
    // one gives a result, the window is never shown.
    for (const int id : controller.initial_commands()) {
        send_command(run, id, kSelectionChanged);
    }
    if (!run.result.has_value()) {
        gtk_widget_show_all(run.window);
        // Enter presses the default button, as in any dialog: it starts with the focus.
        if (run.defaultButton != nullptr) {
            gtk_widget_grab_focus(run.defaultButton);
        }
        gtk_window_present(GTK_WINDOW(run.window));
        gtk_main();
    }
    // The handlers hold the address of run, so the window goes first; the loop after it lets GTK
    // finish taking it off the screen.
    gtk_widget_destroy(run.window);
    while (gtk_events_pending()) {
        gtk_main_iteration();
    }
    return run.result.value_or(kQuitId);
}

}  // namespace platform
