#include "util/ascii/asciifire.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "platform/random/random.h"
#include "util/ascii/step_clock.h"

namespace {

StepClock g_fireClock;

constexpr FireRamp makeRamp() noexcept {
    FireRamp ramp{};
    ramp[0] = 0x00;
    ramp[1] = 0x04;
    for (size_t i = 2; i < 7; ++i) ramp[i] = 0x0C;
    for (size_t i = 7; i < 16; ++i) ramp[i] = 0x0E;
    for (size_t i = 16; i < 25; ++i) ramp[i] = 0x0F;
    return ramp;
}

// The low 8 bits of a quotient truncated toward zero; a quotient that is not a finite number
// (decay tuned to make the divisor zero) gives 0.
uint8_t lowByteOfTruncated(double value) noexcept {
    if (!std::isfinite(value)) {
        return 0;
    }
    if (std::fabs(value) < 0x1p62) {
        // Truncated to an integer exactly; its low byte is its remainder modulo 256.
        return static_cast<uint8_t>(static_cast<uint64_t>(static_cast<int64_t>(value)) & 0xFFu);
    }
    double wrapped = std::fmod(std::trunc(value), 256.0);
    if (wrapped < 0.0) {
        wrapped += 256.0;
    }
    return static_cast<uint8_t>(wrapped);
}

// A cell's new value for every sum of its neighbours: a step divides by count + decay for three
// counts only (8 inside the field, 5 along an edge or the floor, 3 at the floor's ends).
template <int32_t Count>
struct FireQuotients {
    explicit FireQuotients(double decay) noexcept {
        const double divisor = static_cast<double>(Count) + decay;
        for (size_t sum = 0; sum < values.size(); ++sum) {
            values[sum] = lowByteOfTruncated(static_cast<double>(sum) / divisor);
        }
    }
    uint8_t operator[](int32_t sum) const noexcept { return values[static_cast<size_t>(sum)]; }
    std::array<uint8_t, Count * 255 + 1> values;
};

// The sum and count of the cells around (row, column), the cell itself and cells outside the
// field left out: for the field's edge columns.
int32_t edgeSum(const FireHeat& heat, int32_t j, int32_t k, int32_t& count) noexcept {
    int32_t sum = 0;
    count = 0;
    for (int32_t dj = -1; dj <= 1; ++dj) {
        for (int32_t dk = -1; dk <= 1; ++dk) {
            const int32_t row = j + dj;
            const int32_t column = k + dk;
            if ((dj == 0 && dk == 0) || row >= kFireHeight || column < 0 || column >= kFireWidth) {
                continue;
            }
            sum += heat[static_cast<size_t>(row)][static_cast<size_t>(column)];
            ++count;
        }
    }
    return sum;
}

}  // namespace

double moveFireDecay(double decay, double target, double speed) noexcept {
    if (speed > 0.0) {
        if (decay > target) {
            decay -= speed;
        }
    } else if (decay < target) {
        decay -= speed;
    }
    return decay;
}

void coolAndRiseFire(FireHeat& heat, double decay) noexcept {
    const FireQuotients<8> inside(decay);
    const FireQuotients<5> edge(decay);
    const FireQuotients<3> corner(decay);
    const auto atEdge = [&](int32_t j, int32_t k) {
        int32_t count = 0;
        const int32_t sum = edgeSum(heat, j, k, count);
        return count == 8 ? inside[sum] : count == 5 ? edge[sum] : corner[sum];
    };
    constexpr size_t last = kFireWidth - 1;
    // In place, in row order then column order: a cell's left neighbour in the row above already
    // holds its new value. The other seven cells of each block are still old, so their sums come
    // first, in a loop free of that chain.
    std::array<int32_t, kFireWidth> oldSums{};
    for (int32_t j = 1; j < kFireHeight; ++j) {
        auto& up = heat[static_cast<size_t>(j - 1)];
        const auto& row = heat[static_cast<size_t>(j)];
        const bool floor = j + 1 == kFireHeight;
        if (floor) {
            for (size_t k = 1; k < last; ++k) oldSums[k] = up[k] + up[k + 1] + row[k - 1] + row[k + 1];
        } else {
            const auto& down = heat[static_cast<size_t>(j + 1)];
            for (size_t k = 1; k < last; ++k) {
                oldSums[k] = up[k] + up[k + 1] + row[k - 1] + row[k + 1] + down[k - 1] + down[k] + down[k + 1];
            }
        }
        uint8_t left = atEdge(j, 0);  // carried in a register: the chain runs through it
        up[0] = left;
        if (floor) {
            for (size_t k = 1; k < last; ++k) up[k] = left = edge[left + oldSums[k]];
        } else {
            for (size_t k = 1; k < last; ++k) up[k] = left = inside[left + oldSums[k]];
        }
        up[last] = atEdge(j, kFireWidth - 1);
    }
}

int32_t fireColumn(int random) noexcept {
    const int64_t column = static_cast<int64_t>(random) * (kFireWidth - 1) / platform::kRandMax;
    return static_cast<int32_t>(std::clamp<int64_t>(column, 0, kFireWidth - 1));
}

void seedFireFloor(FireHeat& heat, int32_t seedCount, int32_t stopped, int (*draw)()) noexcept {
    std::array<uint8_t, kFireWidth>& floor = heat[kFireHeight - 1];
    for (int32_t seed = 0; seed < seedCount; ++seed) {
        for (int i = 0; i < 3; ++i) {
            floor[static_cast<size_t>(fireColumn(draw()))] = 0;
        }
        if (stopped == 0) {
            floor[static_cast<size_t>(fireColumn(draw()))] = 255;
        } else {
            floor[kFireWidth - 1] = 0;
        }
    }
}

void drawFire(const FireHeat& heat, const FireRamp& ramp, FireIntensity& intensity, AsciiCells& cells) noexcept {
    for (int32_t r = 0; r < kAsciiRows; ++r) {
        for (int32_t c = 0; c < kAsciiColumns; ++c) {
            int32_t sum = 0;
            for (size_t row = static_cast<size_t>(2 * r); row < static_cast<size_t>(2 * r + 2); ++row) {
                for (size_t column = static_cast<size_t>(3 * c); column < static_cast<size_t>(3 * c + 3); ++column) {
                    sum += heat[row][column];
                }
            }
            const uint8_t v = static_cast<uint8_t>((sum / 3) & 0xFF);
            intensity[static_cast<size_t>(r)][static_cast<size_t>(c)] = v;
            const size_t rampIndex = static_cast<size_t>((v / 10) % 25);
            if (rampIndex != 0) {
                const uint8_t colour = ramp[rampIndex];
                cells.set(c, r, static_cast<uint8_t>((v / 4 + 136) % 256), colour % 16, colour / 16);
            }
        }
    }
}

AsciiFire::AsciiFire(AsciiCells* cells) : engine(cells), ramp(makeRamp()) {
    platform::srand(effectMilliseconds());
}

void AsciiFire::update() {
    updateAt(effectMilliseconds());
}

void AsciiFire::updateAt(uint32_t nowMs) {
    const int32_t steps = takeFireSteps(g_fireClock, nowMs);
    for (int32_t i = 0; i < steps; ++i) {
        step(nowMs);
    }
    drawFire(heat, ramp, intensity, *engine);
}

void AsciiFire::step(uint32_t nowMs) {
    decay = moveFireDecay(decay, decayTarget, decaySpeed);
    coolAndRiseFire(heat, decay);
    platform::srand(nowMs * 247238u);
    seedFireFloor(heat, seedCount, stopped, platform::rand);
}
