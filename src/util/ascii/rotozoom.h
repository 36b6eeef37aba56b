// A rotating, zooming view of a 256 x 256 raw tile over all 4,000 ASCII cells, one step every
// 20 ms of the process-wide effect clock.
//
//   RotoZoom roto(&engine);   // reads the tile; std::runtime_error when it is short
//   roto.mirrorMode = 1;      // 0 plain, 1 top to bottom, 2 left to right, 3 both
//   roto.render();            // paints every cell, then advances angle and zoom
//
// Integer arithmetic with 12-bit fixed-point steps; nothing is allocated after construction. The
// object keeps a plain pointer to the cells: the engine must outlive it.
#pragma once

#include <array>
#include <cstdint>

#include "util/ascii/ascii_cells.h"

class RotoZoom {
public:
    static constexpr const char* kTilePath = "data/scenes/zrt20/textbigsprite/brums.raw";
    static constexpr int32_t kTileSize = 256;

    explicit RotoZoom(AsciiCells* engine);

    // Reads the tile through the data-file layer. Throws std::runtime_error for a file shorter
    // than 65,536 bytes or a byte above 15.
    void loadTile();

    // Paints every cell from the current angle and zoom, then applies the steps due.
    void render();
    // The same at a given effect-clock time (milliseconds).
    void renderAt(uint32_t nowMs);

    AsciiCells* engine;
    int32_t angle = 0;       // 0 to 255
    int32_t zoom = 0;        // 0 to 255
    int32_t mirrorMode = 0;  // other values draw like 0
    std::array<int32_t, 256> angleTable{};
    std::array<int32_t, 256> zoomTable{};
    std::array<uint8_t, kTileSize * kTileSize> tile{};

private:
    void paint();
};

// The fixed-point tables: entry i from the angle i x 0.024639729631999997 radians.
std::array<int32_t, 256> makeRotoZoomAngleTable() noexcept;
std::array<int32_t, 256> makeRotoZoomZoomTable() noexcept;
