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

private:
    void restore();

    int saved_ = -1;  // the process's standard error
    int held_ = -1;   // the file that stands in for it
};

}  // namespace platform
