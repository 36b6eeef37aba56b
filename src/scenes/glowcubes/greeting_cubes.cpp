/*
 * Turns a list of greetings into a matrix, an emission and a base colour per cube, without
 * touching graphics state. The constructor measures the texts once, frame() picks the window and
 * the cube count, and layout() fills the caller's spans from that result. Both calls need the same
 * inputs, because layout() takes the window and layers from the frame but positions, fade and
 * explosion from the inputs.
 */
#include "scenes/glowcubes/greeting_cubes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "util/cubefont/cubefont.h"
#include "util/float_to_int.h"

namespace {

constexpr int32_t kFontRows = 7;


}  // namespace

// The font is held by reference and must outlive this object. The loop reads the member
// greetings_, since the parameter has been moved from.
GreetingCubes::GreetingCubes(const CubeFont& font, std::vector<std::string> greetings)
    : font_(font), greetings_(std::move(greetings)) {
    for (const std::string& greeting : greetings_) {
        widths_.push_back(font_.textWidth(greeting));
        widest_ = std::max(widest_, widths_.back());
        tallest_ = std::max(tallest_, kFontRows);
    }
}

GreetingFrame GreetingCubes::frame(const GreetingInputs& inputs) const {
    GreetingFrame frame;
    const auto count = static_cast<int32_t>(greetings_.size());
    // Adding 0.5 before truncating rounds 1.6 up to 2; a negative protrusion ends at 0 layers and
    // so at no cubes.
    frame.layers = std::max(truncate_to_int(inputs.protrusion + 0.5f), 0);
    // The upper bound is count itself, so a number past the end leaves shown at 0. With ten
    // greetings, 2.25 gives first 2 and shown 5, and 8 gives shown 2.
    frame.first = std::clamp(truncate_to_int(inputs.number), 0, count);
    frame.shown = std::min(count - frame.first, kGreetingWindow);
    frame.count = static_cast<int64_t>(rows()) * columns() * frame.shown * frame.layers;
    return frame;
}

void GreetingCubes::layout(const GreetingInputs& inputs, const GreetingFrame& frame, std::span<glm::mat4> matrices,
                           std::span<glm::vec3> emissions, std::span<glm::vec4> baseColours) const {
    const auto needed = static_cast<size_t>(frame.count);
    if (matrices.size() < needed || emissions.size() < needed || (!baseColours.empty() && baseColours.size() < needed)) {
        throw std::out_of_range("invalid vector subscript");
    }
    const float pitch = 2.0f * inputs.distance;
    const float halfW = static_cast<float>(widest_) * pitch * 0.5f;
    const float halfH = 3.5f * pitch;
    size_t w = 0;
    for (int32_t c = frame.first; c < frame.first + frame.shown; ++c) {
        const std::string& text = greetings_[static_cast<size_t>(c)];
        // Centres the text: with widest 10 and width 5 the shift is -2, so grid column 2 reads
        // text column 0, and the odd cell is left over on the right.
        const int32_t shift = -((widest_ - widths_[static_cast<size_t>(c)]) / 2);
        const float zc = static_cast<float>(c) * inputs.spacing;
        // At number 2.25, greeting 2 is current, greeting 3 has fade 0.25 and greeting 4 has
        // -0.75, which leaves it dark.
        const float fade = inputs.number - static_cast<float>(c) + 1.0f;
        const bool current = static_cast<float>(c) <= inputs.number && inputs.number < static_cast<float>(c + 1);
        const bool front = c == frame.first;
        for (int32_t y = -1; y <= tallest_; ++y) {
            for (int32_t x = -1; x <= widest_; ++x) {
                const bool set = font_.isCellSet(text, x + shift, y);
                for (int32_t k = 0; k < frame.layers; ++k, ++w) {
                    glm::vec3 emission{0.0f};
                    glm::vec4 base{0.0f};
                    glm::vec3 p{static_cast<float>(x) * pitch - halfW, static_cast<float>(y) * pitch - halfH,
                                static_cast<float>(k) * pitch - zc};
                    if (set) {
                        p.z -= inputs.depth;
                        if (current) {
                            emission = glm::vec3(inputs.glow);
                            base = glm::vec4(1.0f);
                        } else if (fade > 0.0f) {
                            emission = glm::vec3(fade);
                        }
                    }
                    if (front) {
                        // From the centre (CX, CY) on the greeting's own plane; a cube on the
                        // centre itself has no direction and stays.
                        const glm::vec3 offset{p.x - inputs.centreX, p.y - inputs.centreY, p.z + zc};
                        const float length = glm::length(offset);
                        // An infinite length would turn the division below into NaN.
                        if (length > 0.0f && std::isfinite(length)) {
                            p += offset / length * (10.0f * (set ? inputs.main : inputs.casing));
                        }
                    }
                    matrices[w] = glm::translate(glm::mat4(1.0f), p);
                    emissions[w] = emission;
                    if (!baseColours.empty()) baseColours[w] = base;
                }
            }
        }
    }
}
