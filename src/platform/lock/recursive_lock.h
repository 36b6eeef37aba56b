// A lock that the thread holding it may take again (the engine's critical section).
// Meets the standard Lockable requirements, so std::lock_guard and std::unique_lock work with it.
#pragma once

#include <mutex>

namespace platform {

class RecursiveLock {
public:
    void lock() { mutex_.lock(); }
    bool try_lock() { return mutex_.try_lock(); }
    void unlock() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

}  // namespace platform
