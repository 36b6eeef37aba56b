/*
 * Tests a scoped object that puts termination signals back to their default action while it lives
 * and restores the earlier handlers when destroyed. Each case installs its handler and raises the
 * signal in a death-test child, whose way of ending is the result.
 */
#include "platform/signals/termination_signals.h"

#include <gtest/gtest.h>

namespace {

// A type that a signal handler may write without a torn value.
volatile sig_atomic_t g_caught = 0;

// Stands for the video system's handler, which only notes the signal for later.
void note_signal(int signal) { g_caught = signal; }

void set_handler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

TEST(DefaultTerminationSignalsDeathTest, EndTheProcessAtOnceByTheSignalWhileHeld) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : platform::DefaultTerminationSignals::kSignals) {
        SCOPED_TRACE(signal);
        // The exit is reached only if raise returns; codes 3 and 4 tell whether the handler ran,
        // and both fail the expectation.
        EXPECT_EXIT(
            {
                set_handler(signal, note_signal);
                const platform::DefaultTerminationSignals held;
                raise(signal);
                std::exit(g_caught == signal ? 3 : 4);
            },
            testing::KilledBySignal(signal), "");
    }
}

TEST(DefaultTerminationSignalsDeathTest, GiveBackTheHandlersFromBeforeAndKeepIgnoredSignalsIgnored) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each case in a child of its own, so that no handler stays behind in the test program.
    struct Case {
        int signal;
        void (*before)(int);
    };
    for (const Case test : {Case{SIGINT, note_signal}, Case{SIGTERM, note_signal}, Case{SIGINT, SIG_IGN},
                            Case{SIGTERM, SIG_IGN}}) {
        SCOPED_TRACE(testing::Message() << test.signal << (test.before == SIG_IGN ? " ignored" : " handled"));
        // The inner block ends before the last raise, so that signal meets the restored handler.
        // With SIGINT handled, g_caught becomes SIGINT and the child exits 0; with it ignored,
        // both raises leave g_caught at 0.
        EXPECT_EXIT(
            {
                set_handler(test.signal, test.before);
                {
                    const platform::DefaultTerminationSignals held;
                    if (test.before == SIG_IGN) {
                        raise(test.signal);  // still ignored: the process goes on
                    }
                }
                raise(test.signal);
                const bool as_before = test.before == SIG_IGN ? g_caught == 0 : g_caught == test.signal;
                std::exit(as_before ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

}  // namespace
