// Damaged drawings: every truncation, flipped bytes and huge values must end in a clear refusal
// or a drawing, never a crash, a hang or a huge allocation (run under the sanitizers).
#include <cstdint>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "util/vectorengine/svg_error.h"
#include "util/vectorengine/svg_reader.h"

namespace {

// The raw string needs a delimiter of its own, because the transforms contain a parenthesis
// followed by a quote, which would end a plain one.
const std::string kDrawing = R"svg(<?xml version="1.0" encoding="UTF-8"?>
<!-- a drawing with every supported construct -->
<svg width="320px" height="200px" transform="translate(1,2)">
  <g transform="matrix(1,0,0,1,5,5)" style="fill:#ff8800;stroke:#000000;stroke-width:2px">
    <polygon points="0,0 10,0 10,10 0,10" fill="#123456" stroke="#654321" stroke-width="1.5"/>
    <path d="M 10 10 L 20 20 H 30 V 40 h -5 v -5 l 1 1 Z m 3 3 c 1 2 3 4 5 6 s 7 8 9 10 S 1 1 2 2 C 3 3 4 4 5 5 A 5 5 0 0 1 50 50 a 1 1 0 0 0 2 2 z"/>
    <switch><path d="M0,0 60-5 0.5.5e1" fill="none"/></switch>
  </g>
  <defs><path d="M 99 99"/></defs>
  <text>ignored</text>
</svg>
)svg";

// Reads a variant; returns how it ended. Any escape of another kind fails the test.
void readVariant(const std::string& text) {
    // An escaping std::bad_alloc or std::bad_cast is not among the types caught below, so it fails
    // the test.
    try {
        Vectors::SvgDrawing drawing = Vectors::readSvgText(text, "fault.svg", 1.5f);
        for (const auto& path : drawing.paths) {
            // Drawings that are still accepted after the damage are flattened too, so odd
            // coordinates also pass through the curve code.
            path->flatten(0.0f);
        }
    } catch (const Vectors::SvgError&) {
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    } catch (const std::runtime_error&) {
    }
}

// A baseline for the tests below: if the undamaged text were refused, their variants would hardly
// get past the first checks. The three paths are the polygon, the group's path and the one in the
// switch; the one in defs is left out.
TEST(SvgFaultInjection, TheIntactDrawingReads) {
    const Vectors::SvgDrawing drawing = Vectors::readSvgText(kDrawing, "fault.svg", 1.5f);
    EXPECT_EQ(drawing.paths.size(), 3u);
    EXPECT_EQ(drawing.viewWidth, 320);
}

TEST(SvgFaultInjection, EveryTruncation) {
    // Runs from the empty text up to and including the whole drawing.
    for (size_t length = 0; length <= kDrawing.size(); ++length) {
        readVariant(kDrawing.substr(0, length));
    }
}

TEST(SvgFaultInjection, FlippedBytes) {
    // A fixed seed makes each run damage the same bytes, so a failure can be repeated.
    uint32_t state = 12345;
    for (int round = 0; round < 3000; ++round) {
        std::string text = kDrawing;
        for (int flips = 0; flips < 1 + round % 4; ++flips) {
            // Unsigned arithmetic wraps by definition, which this generator relies on. Its low
            // bits repeat after short periods, so the draws below shift them away.
            state = state * 1103515245u + 12345u;
            const size_t at = (state >> 8) % text.size();
            state = state * 1103515245u + 12345u;
            // Flips one of the eight bits; a round makes one to four such flips.
            text[at] = static_cast<char>(text[at] ^ (1u << ((state >> 16) % 8)));
        }
        readVariant(text);
    }
}

TEST(SvgFaultInjection, EveryCharacterReplacedByAnother) {
    for (const char replacement : {'\0', '<', '>', '"', '-', 'e', '.', 'Q', 'Z', 'M', '9'}) {
        for (size_t at = 0; at < kDrawing.size(); ++at) {
            std::string text = kDrawing;
            // Replaces in place, so the length stays the same even for a zero byte, which then
            // sits inside the text.
            text[at] = replacement;
            readVariant(text);
        }
    }
}

TEST(SvgFaultInjection, HugeValuesAndCounts) {
    // Near the float limit of about 3.4e38 single values still fit, but differences do not: from
    // -3e38 to 1e38 is 4e38. The other entries stress digit runs, tiny values and markup counts.
    const std::string huge[] = {
        R"svg(<svg width="3e38" height="1e-38"/>)svg",
        R"svg(<svg width="1" height="1"><path d="M 0 0 C 1e38 -1e38 -3e38 3e38 1e38 1e38 L 1e-45 1e-45"/></svg>)svg",
        R"svg(<svg width="1" height="1"><path d="M 0 0 A 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"/></svg>)svg",
        R"svg(<svg width="1" height="1"><path d="M 0 0 L 99999999999999999999999999999999999999999 0"/></svg>)svg",
        "<svg width=\"1\" height=\"1\"><polygon points=\"" + std::string(200000, '1') + "\"/></svg>",
        "<svg width=\"1\" height=\"1\"><path d=\"M" + std::string(100000, '0') + "\"/></svg>",
        "<svg width=\"1\" height=\"1\">" + std::string(100000, '<') + "</svg>",
        "<svg width=\"1\" height=\"1\">" + [] {
            // Opens 100000 groups and closes none, to test that nesting depth cannot exhaust the
            // stack.
            std::string deep;
            for (int i = 0; i < 100000; ++i) deep += "<g>";
            return deep;
        }() + "</svg>",
    };
    for (const std::string& text : huge) {
        readVariant(text);
    }
}

}  // namespace
