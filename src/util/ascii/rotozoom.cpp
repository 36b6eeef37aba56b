/*
 * Samples a repeating tile along a rotated and scaled grid, one sample per cell. Two tables built
 * at construction supply the rotation and zoom factors, and painting uses only integers. Each
 * render paints first and then advances both table positions by the steps due, so elapsed time
 * shows in the next picture.
 */
#include "util/ascii/rotozoom.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "util/ascii/raw_image.h"
#include "util/ascii/step_clock.h"
#include "util/data/data.h"

namespace {

// Shared by all RotoZoom objects: steps taken by one are no longer due for another.
StepClock g_rotoZoomClock;

float tableAngle(int32_t i) noexcept {
    return static_cast<float>(static_cast<double>(i) * 0.024639729631999997);
}

}  // namespace

std::array<int32_t, 256> makeRotoZoomAngleTable() noexcept {
    std::array<int32_t, 256> table{};
    for (int32_t i = 0; i < 256; ++i) {
        // The offset shifts the sine wave upwards: entries run from about -819 to 7372, and entry
        // 0 is 3276.
        const float scaled = 4096.0f * std::sin(tableAngle(i));
        table[static_cast<size_t>(i)] = static_cast<int32_t>(static_cast<double>(scaled) + 3276.8);
    }
    return table;
}

std::array<int32_t, 256> makeRotoZoomZoomTable() noexcept {
    std::array<int32_t, 256> table{};
    for (int32_t i = 0; i < 256; ++i) {
        table[static_cast<size_t>(i)] = static_cast<int32_t>(8192.0f * std::sin(tableAngle(i)));
    }
    return table;
}

RotoZoom::RotoZoom(AsciiCells* cells) : engine(cells) {
    loadTile();
    angleTable = makeRotoZoomAngleTable();
    zoomTable = makeRotoZoomZoomTable();
}

void RotoZoom::loadTile() {
    const std::vector<uint8_t> file = DataFile::load(kTilePath, "rb", false);
    if (file.size() < tile.size()) {
        throw std::runtime_error(std::string("RotoZoom::loadTile: File ") + kTilePath + " is only " +
                                 std::to_string(file.size()) + " bytes, expected 256x256 image!");
    }
    try {
        const std::vector<uint8_t> pixels = remapRawPixels(file, tile.size());
        std::copy(pixels.begin(), pixels.end(), tile.begin());
    } catch (const RawImageError& error) {
        throw std::runtime_error(std::string("RotoZoom::loadTile: File ") + kTilePath + ": " + error.what());
    }
}

void RotoZoom::render() {
    renderAt(effectMilliseconds());
}

void RotoZoom::renderAt(uint32_t nowMs) {
    paint();
    startRotoZoomClock(g_rotoZoomClock, nowMs);
    const uint32_t steps = takeRotoZoomSteps(g_rotoZoomClock, nowMs);
    // Unsigned arithmetic makes the wrap well defined: angle 0 less one step gives 255.
    angle = static_cast<int32_t>((static_cast<uint32_t>(angle) - steps) & 0xFFu);
    zoom = static_cast<int32_t>((static_cast<uint32_t>(zoom) + steps) & 0xFFu);
}

void RotoZoom::paint() {
    const auto entry = [](const std::array<int32_t, 256>& table, int32_t i) {
        return table[static_cast<size_t>(i & 0xFF)];
    };
    // At most about 81,920, so the products below stay near 604 million and fit in int32_t. Zoom 0
    // gives d = 0, and then every cell shows tile pixel (0, 0).
    const int32_t d = 10 * entry(zoomTable, zoom);
    const int32_t du = (d * entry(angleTable, angle)) >> 12;
    // The index may pass 255 and wraps in entry: angle 200 reads entry 328 & 0xFF = 72.
    const int32_t dv = (d * entry(angleTable, angle + 128)) >> 12;
    for (int32_t y = 0; y < kAsciiRows; ++y) {
        for (int32_t x = 0; x < kAsciiColumns; ++x) {
            const int32_t u = x * dv + y * du;
            const int32_t v = x * du - y * dv;
            // 4096 units make one tile pixel. The shift rounds down and the mask repeats the tile,
            // so a coordinate of -1 lands on pixel 255.
            const size_t row = static_cast<size_t>((u >> 12) & 0xFF);
            const size_t column = static_cast<size_t>((v >> 12) & 0xFF);
            const uint8_t colour = tile[row * kTileSize + column];
            // Mirroring moves the target cell, not the sample, so the screen is still fully
            // covered.
            const int32_t targetX = mirrorMode == 2 || mirrorMode == 3 ? kAsciiColumns - 1 - x : x;
            const int32_t targetY = mirrorMode == 1 || mirrorMode == 3 ? kAsciiRows - 1 - y : y;
            engine->set(targetX, targetY, kAsciiFullBlock, colour, 0);
        }
    }
}
