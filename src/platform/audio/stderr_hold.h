// Holds back what the process writes to standard error for a while: the audio library prints its
// own lines there when no device opens, and the engine then reports the same fact in its log.
//
//   StderrHold held;
//   if (!open_device()) return false;   // the held lines go with the hold
//   held.release();                      // the device opened: they are written out after all
//
// Standard error goes to an anonymous in-memory file meanwhile; when that cannot be made, nothing
// is held. Only for short stretches of the main thread's start-up: another thread's lines in that
// stretch are held too.
//
// A process that dies while a hold is on still shows what it said: a crash signal (abort, a
// segmentation fault, a bus or arithmetic error, an illegal instruction), a sanitizer's report or
// std::exit gives standard error back and writes the held text out, the crash's own message
// included, before the process ends as it would have.
#pragma once

namespace platform {

class StderrHold {
public:
    StderrHold();
    // Gives standard error back; what was held is dropped unless release() wrote it out.
    ~StderrHold();
    StderrHold(const StderrHold&) = delete;
    StderrHold& operator=(const StderrHold&) = delete;

    // Gives standard error back and writes what was held to it.
    void release();

    // Every hold that is on, innermost first, gives standard error back with its held text written
    // out. Only what is safe in a signal handler.
    static void release_all_for_death() noexcept;

private:
    void restore();
    void unlink() noexcept;

    int saved_ = -1;  // the process's standard error
    int held_ = -1;   // the file that stands in for it
    StderrHold* outer_ = nullptr;  // the hold that was on when this one began
};

}  // namespace platform
