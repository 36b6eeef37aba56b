/*
 * Shows a GTK dialog and waits for its answer, or prints the message and answers at once when
 * nobody could reply. Each call to show_message_box asks gtk_available() first, which weighs the
 * build switch, the process-wide flag and the environment before it touches GTK. On the GTK path
 * the enums are turned into GTK's values, the dialog runs its own loop, and the response is turned
 * back into a MessageBoxResult.
 */
#include "platform/message_box/message_box.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtk/gtk.h>

namespace platform {

namespace {

void print_unattended(std::string_view caption, std::string_view text) {
    // A string_view need not end in a zero byte, so the precision passed with %.*s bounds each
    // print.
    std::fprintf(stderr, "[message box] %.*s\n%.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}

bool g_unattended = false;

bool gtk_available() {
#ifdef BRV_UNATTENDED
    return false;
#else
    const char* unattended = std::getenv("BRV_UNATTENDED");
    // The flag and the environment are read on every call, so set_message_boxes_unattended() also
    // takes effect after boxes have been shown.
    if (g_unattended || (unattended != nullptr && std::string_view(unattended) == "1")) {
        return false;
    }
    // GTK is initialised once, on the first call that gets this far; a failure is remembered too
    // and not tried again.
    static const bool available = gtk_init_check(nullptr, nullptr) != FALSE;
    return available;
#endif
}

GtkMessageType message_type(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::Information: return GTK_MESSAGE_INFO;
    case MessageBoxIcon::Warning: return GTK_MESSAGE_WARNING;
    case MessageBoxIcon::Error: return GTK_MESSAGE_ERROR;
    case MessageBoxIcon::Question: return GTK_MESSAGE_QUESTION;
    case MessageBoxIcon::None: break;
    }
    return GTK_MESSAGE_OTHER;
}

MessageBoxResult result_from_response(gint response, MessageBoxButtons buttons) {
    switch (response) {
    case GTK_RESPONSE_OK: return MessageBoxResult::Ok;
    case GTK_RESPONSE_YES: return MessageBoxResult::Yes;
    case GTK_RESPONSE_NO: return MessageBoxResult::No;
    case GTK_RESPONSE_CANCEL: return MessageBoxResult::Cancel;
    // Other responses, such as GTK_RESPONSE_DELETE_EVENT from a closed window, are settled by the
    // button set below.
    default: break;
    }
    // Closing the window counts as the box's way out: Cancel or No where there is one.
    switch (buttons) {
    case MessageBoxButtons::Ok: return MessageBoxResult::Ok;
    case MessageBoxButtons::OkCancel: return MessageBoxResult::Cancel;
    case MessageBoxButtons::YesNo: return MessageBoxResult::No;
    }
    return MessageBoxResult::Ok;
}

// Destroying a dialog only queues part of the work; without a running main loop the window could
// stay on screen until these events are handled.
void drain_gtk_events() {
    while (gtk_events_pending()) {
        gtk_main_iteration();
    }
}

}  // namespace

void set_message_boxes_unattended() noexcept {
    g_unattended = true;
}

bool message_boxes_shown() {
    return gtk_available();
}

bool standard_streams_shared() {
    struct stat output {};
    struct stat errors {};
    // Device and inode together identify an open file, so equal pairs mean one destination. If
    // either fstat fails, the answer is false.
    return fstat(STDOUT_FILENO, &output) == 0 && fstat(STDERR_FILENO, &errors) == 0 && output.st_dev == errors.st_dev &&
           output.st_ino == errors.st_ino;
}

// Differs from closing a shown box: for YesNo this gives Yes, while closing gives No.
MessageBoxResult default_message_box_result(MessageBoxButtons buttons) noexcept {
    switch (buttons) {
    case MessageBoxButtons::Ok:
    case MessageBoxButtons::OkCancel: return MessageBoxResult::Ok;
    case MessageBoxButtons::YesNo: return MessageBoxResult::Yes;
    }
    return MessageBoxResult::Ok;
}

MessageBoxResult show_message_box(std::string_view caption, std::string_view text, MessageBoxButtons buttons,
                                  MessageBoxIcon icon) {
    if (!gtk_available()) {
        print_unattended(caption, text);
        return default_message_box_result(buttons);
    }

    const GtkButtonsType gtk_buttons = buttons == MessageBoxButtons::Ok         ? GTK_BUTTONS_OK
                                       : buttons == MessageBoxButtons::OkCancel ? GTK_BUTTONS_OK_CANCEL
                                                                                : GTK_BUTTONS_YES_NO;
    // GTK needs terminated strings, which a string_view does not promise.
    const std::string text_string(text);
    const std::string caption_string(caption);
    // The text is passed as an argument of "%s", so a percent sign in it is printed and not read
    // as a format.
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, message_type(icon), gtk_buttons, "%s",
                                               text_string.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), caption_string.c_str());
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    drain_gtk_events();
    return result_from_response(response, buttons);
}

}  // namespace platform
