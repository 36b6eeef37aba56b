// Greetings written in cubes: each name in the block letters of the cube font on a grid one cell
// wider than the widest name on each side and one row taller than the font above and below; every
// cell is a column of L cubes, letter cells stand out towards -z, the current greeting glows, the
// next fades in and up to three more wait behind in depth; the front greeting can explode outwards
// from a centre point. Pure layout shared by every scene that shows greetings.
//
//   GreetingCubes greetz(font, names);                 // sizes from the names
//   GreetingFrame frame = greetz.frame(inputs);        // window, layers and cube count
//   if (frame.count != matrices.size()) resize lists;
//   greetz.layout(inputs, frame, matrices, emissions, baseColours);
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class CubeFont;

inline constexpr int32_t kGreetingWindow = 5;  // greetings shown at once

struct GreetingInputs {
    float distance = 1.0f;      // Dg: half the cell pitch
    float depth = 1.0f;         // Z: how far letter cells stand out
    float number = 0.0f;        // N: the current greeting (fractions fade the next one in)
    float protrusion = 1.0f;    // P: cubes per cell column, rounded
    float spacing = 1.0f;       // S: depth between greetings
    float centreX = 0.5f;       // explosion centre on the front greeting's plane
    float centreY = 0.5f;
    float casing = 0.0f;        // explosion of the unset cells (x 10 units)
    float main = 0.0f;          // explosion of the letter cells (x 10 units)
    float glow = 0.0f;          // G: emission of the current greeting's letters
};

struct GreetingFrame {
    int32_t first = 0;     // index of the front greeting
    int32_t shown = 0;     // greetings in the window (0: nothing to show)
    int32_t layers = 0;    // cubes per cell column
    int64_t count = 0;     // cubes written: shown x rows x columns x layers
};

class GreetingCubes {
public:
    GreetingCubes(const CubeFont& font, std::vector<std::string> greetings);

    int32_t widest() const noexcept { return widest_; }
    int32_t tallest() const noexcept { return tallest_; }
    int32_t rows() const noexcept { return tallest_ + 2; }
    int32_t columns() const noexcept { return widest_ + 2; }
    const std::vector<std::string>& greetings() const noexcept { return greetings_; }

    // The window of greetings and the cube count for these inputs. A greeting number below 0
    // starts the window at the first greeting (nothing before it exists); then no greeting is
    // current and the ones in view glow with their fade N - c + 1 where that is above 0.
    GreetingFrame frame(const GreetingInputs& inputs) const;

    // Writes frame.count cubes from the start of the spans (each at least that long; base colours
    // may be empty when the scene keeps none). Throws std::out_of_range when a span is too short.
    void layout(const GreetingInputs& inputs, const GreetingFrame& frame, std::span<glm::mat4> matrices,
                std::span<glm::vec3> emissions, std::span<glm::vec4> baseColours) const;

private:
    const CubeFont& font_;
    std::vector<std::string> greetings_;
    std::vector<int32_t> widths_;
    int32_t widest_ = 0;
    int32_t tallest_ = 0;
};
