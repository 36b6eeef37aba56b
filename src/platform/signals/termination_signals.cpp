/*
 * Saves the present action of each listed signal, then installs the default one unless the signal
 * is ignored. The destructor writes the saved actions back, so nested guards must end in reverse
 * order.
 */
#include "platform/signals/termination_signals.h"

namespace platform {

DefaultTerminationSignals::DefaultTerminationSignals() noexcept {
    for (size_t index = 0; index < kSignals.size(); ++index) {
        // With a null new action sigaction only reports the current one.
        sigaction(kSignals[index], nullptr, &previous_[index]);
        if (previous_[index].sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(kSignals[index], &fallback, nullptr);
    }
}

DefaultTerminationSignals::~DefaultTerminationSignals() {
    for (size_t index = 0; index < kSignals.size(); ++index) {
        sigaction(kSignals[index], &previous_[index], nullptr);
    }
}

}  // namespace platform
