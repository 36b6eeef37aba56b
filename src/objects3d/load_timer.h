// The elapsed-time line of a model load, written to the verbose log when the timer goes away.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// "{label} finished, time elapsed: ..." in milliseconds below one second, seconds with three
// decimals below a minute, else minutes and seconds (the longer forms end with a line feed).
std::string LoadTimeText(const std::string& label, int64_t milliseconds);

class LoadTimer {
public:
    explicit LoadTimer(std::string label);
    LoadTimer(const LoadTimer&) = delete;
    LoadTimer& operator=(const LoadTimer&) = delete;
    ~LoadTimer();

private:
    std::string label_;
    std::chrono::steady_clock::time_point start_;
};
