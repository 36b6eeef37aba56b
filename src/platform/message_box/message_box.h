// Modal message boxes (GTK). A box never waits for a user when no display can be opened, in a
// build made with BRV_UNATTENDED, when the environment has BRV_UNATTENDED=1 (a script that plays
// the program on a display nobody sees), or once set_message_boxes_unattended() was called: the
// caption and text then go to standard error and the box answers with its default (first) button.
#pragma once

#include <string_view>

namespace platform {

enum class MessageBoxButtons { Ok, OkCancel, YesNo };
enum class MessageBoxIcon { None, Information, Warning, Error, Question };
enum class MessageBoxResult { Ok, Cancel, Yes, No };

// Whether a box shows on screen and waits for a user (otherwise show_message_box prints it).
bool message_boxes_shown();

// Whether standard output and standard error lead to one place (one terminal, pipe or file).
bool standard_streams_shared();

MessageBoxResult show_message_box(std::string_view caption, std::string_view text,
                                  MessageBoxButtons buttons = MessageBoxButtons::Ok,
                                  MessageBoxIcon icon = MessageBoxIcon::None);

// From now on every box prints instead of waiting (a program run by a script, on a hidden display).
void set_message_boxes_unattended() noexcept;

// The answer of a box that nobody can see: its first button.
MessageBoxResult default_message_box_result(MessageBoxButtons buttons) noexcept;

}  // namespace platform
