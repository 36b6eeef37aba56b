// Ctrl+C (SIGINT) and SIGTERM ending the process at once while a scope lasts.
//
//   {
//       platform::DefaultTerminationSignals signals;   // the set-up dialog is open
//       ...
//   }                                                  // the handlers from before are back
//
// The video system turns both signals into a quit event that only the main loop reads, so before
// the loop runs they would be lost. While the guard lives they take their default action, which
// ends the process by the signal (shells report 130 and 143). A signal that the process was
// started with ignored (a background job of a script, nohup) stays ignored.
#pragma once

#include <signal.h>

#include <array>

namespace platform {

class DefaultTerminationSignals {
public:
    DefaultTerminationSignals() noexcept;
    ~DefaultTerminationSignals();
    DefaultTerminationSignals(const DefaultTerminationSignals&) = delete;
    DefaultTerminationSignals& operator=(const DefaultTerminationSignals&) = delete;

    static constexpr std::array<int, 2> kSignals{SIGINT, SIGTERM};

private:
    std::array<struct sigaction, kSignals.size()> previous_{};
};

}  // namespace platform
