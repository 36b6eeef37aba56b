// The times a benchmark program compares its subject with, one per input: the mean that the
// reference's own benchmark recorded in this run, or, when that benchmark did not run (filtered
// out), the best of three runs measured on first use.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>

class ReferenceTimes {
public:
    void Record(int64_t input, double milliseconds) { times_[input] = milliseconds; }

    double Get(int64_t input, const std::function<double()>& measure) {
        const auto found = times_.find(input);
        if (found != times_.end()) return found->second;
        double best = measure();
        for (int i = 0; i < 2; ++i) best = std::min(best, measure());
        return times_[input] = best;
    }

private:
    std::map<int64_t, double> times_;
};
