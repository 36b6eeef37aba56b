// A fire for the ASCII screen: a 240 x 100 heat field that cools and rises in 16 ms steps of the
// process-wide effect clock, drawn as coloured characters (black, dark red, red, yellow, white).
//
//   AsciiFire fire(&engine);
//   fire.decayTarget = 0.1;   // the owner may tune decay, decayTarget, decaySpeed, seedCount, stopped
//   fire.update();            // runs the steps due (at most five) and writes the cells
//   uint8_t glow = fire.intensity[row][column];
//
// The object keeps a plain pointer to the cells: the engine must outlive it.
#pragma once

#include <array>
#include <cstdint>

#include "util/ascii/ascii_cells.h"

inline constexpr int32_t kFireWidth = 240;
inline constexpr int32_t kFireHeight = 100;

using FireHeat = std::array<std::array<uint8_t, kFireWidth>, kFireHeight>;
using FireIntensity = std::array<std::array<uint8_t, kAsciiColumns>, kAsciiRows>;
using FireRamp = std::array<uint8_t, 25>;

class AsciiFire {
public:
    explicit AsciiFire(AsciiCells* engine);

    // Runs the steps due on the effect clock, then writes the fire into the cells.
    void update();
    // The same at a given effect-clock time (milliseconds).
    void updateAt(uint32_t nowMs);

    AsciiCells* engine;
    FireHeat heat{};            // row 0 at the top; row 99 is the burning floor
    FireIntensity intensity{};  // each cell's value at the last update
    int32_t seedCount = 25;
    double decay = 0.5;
    double decayTarget = 0.25;
    double decaySpeed = 0.002;
    int32_t stopped = 0;  // nonzero: no new heat
    FireRamp ramp{};      // low nibble foreground, high nibble background

private:
    void step(uint32_t nowMs);
};

// The fire's steps, for the owner above and for tests.

// Moves decay one speed towards its target (rising when the speed is zero or negative).
double moveFireDecay(double decay, double target, double speed) noexcept;

// Each cell of rows 0 to 98 becomes the mean of its lower neighbour's 3 x 3 block (centre
// excluded, cells outside the field left out, divided by count + decay), computed in place.
void coolAndRiseFire(FireHeat& heat, double decay) noexcept;

// Clears three random floor cells per seed and lights one unless stopped; draw() gives numbers
// from 0 to 32767.
void seedFireFloor(FireHeat& heat, int32_t seedCount, int32_t stopped, int (*draw)()) noexcept;

// The floor column for a random number: 0 to 239 whatever the number.
int32_t fireColumn(int random) noexcept;

// Writes intensity from the heat and paints cells whose ramp entry is not the first.
void drawFire(const FireHeat& heat, const FireRamp& ramp, FireIntensity& intensity, AsciiCells& cells) noexcept;
