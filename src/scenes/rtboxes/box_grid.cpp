/*
 * Builds a flat grid of coloured boxes as plain float lists. The track values become a
 * BoxGridSettings, the two counts are rounded once, and each box is then derived from its row and
 * column alone, so boxes do not depend on one another. Every corner adds three floats to the
 * positions and four to the colours, and the two lists must stay in step for the mesh to match
 * them up.
 */
#include "scenes/rtboxes/box_grid.h"

#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "util/float_to_int.h"
#include "util/light/light.h"
#include "util/music/music.h"

namespace {

// Corner signs of the six faces, four corners each: bottom, front, back, right, left, top.
constexpr std::array<std::array<int8_t, 3>, 24> kBoxCorners{{
    {-1, -1, -1}, {1, -1, -1}, {1, -1, 1},  {-1, -1, 1},   // y = -h
    {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},   {-1, 1, 1},    // z = +d
    {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1},  {1, -1, -1},   // z = -d
    {1, -1, -1},  {1, 1, -1},  {1, 1, 1},   {1, -1, 1},    // x = +w
    {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1},  {-1, 1, -1},   // x = -w
    {-1, 1, -1},  {-1, 1, 1},  {1, 1, 1},   {1, 1, -1},    // y = +h
}};

}  // namespace

// Any fraction adds a whole column or row: 2.1 gives 3 and 0.5 gives 1, while -0.5 rounds up to
// zero and gives none.
int32_t box_grid_count(float count) {
    const int32_t rounded = truncate_to_int(std::ceil(count));
    return rounded > 0 ? rounded : 0;
}

float box_grid_blend(int32_t row, int32_t column, int32_t columns, int32_t rows) {
    // Added in 64 bits, because two counts near the int32 limit would overflow. With 3 columns and
    // 2 rows the span is 3, so box (1, 1) blends at 2/3 and the last box, (1, 2), at 1.
    const int64_t span = static_cast<int64_t>(columns) + rows - 2;
    if (span <= 0) {
        return 0.0f;
    }
    return static_cast<float>(row + column) * (1.0f / static_cast<float>(span));
}

GridBox box_grid_box(const BoxGridSettings& grid, int32_t row, int32_t column, int32_t columns, int32_t rows) {
    const float m = box_grid_blend(row, column, columns, rows);
    const float n = 1.0f - m;
    GridBox box;
    box.size = grid.size1 * n + grid.size2 * m;
    box.colour = grid.colour1 * n + grid.colour2 * m;
    // The spacing uses this box's own blended size, so the stride changes across the grid. With
    // the default settings, box (0, 1) blends at 0.5, is 3 wide and sits at x = (5 + 3) x 1 = 8,
    // while box (1, 1) is 5 wide and sits at x = 10. Columns therefore do not line up exactly from
    // row to row when the two sizes differ.
    box.centre = {(grid.widthSpace + box.size.x) * static_cast<float>(column),
                  (grid.heightSpace + box.size.y) * static_cast<float>(row), 0.0f};
    return box;
}

void append_box(const glm::vec3& size, const glm::vec4& colour, const glm::mat4& placement,
                std::vector<float>& positions, std::vector<float>& colours) {
    const glm::vec3 half = size * 0.5f;
    // Remembers where this box starts, so that the transform below leaves the boxes already in the
    // list alone.
    const size_t first = positions.size();
    for (const auto& corner : kBoxCorners) {
        positions.push_back(corner[0] * half.x);
        positions.push_back(corner[1] * half.y);
        positions.push_back(corner[2] * half.z);
    }
    // Walks the 72 floats just added, three per corner, and gives each corner the same colour,
    // which adds 96 floats to the colours.
    for (size_t start = first; start < positions.size(); start += 3) {
        transform_vec3(placement, positions, start);
        colours.insert(colours.end(), {colour.r, colour.g, colour.b, colour.a});
    }
}

// Neither list is cleared here, so a caller wanting only this grid must empty both first. If
// either count is zero, nothing is added.
void build_box_grid(const BoxGridSettings& grid, std::vector<float>& positions, std::vector<float>& colours) {
    const int32_t columns = box_grid_count(grid.widthCount);
    const int32_t rows = box_grid_count(grid.heightCount);
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            const GridBox box = box_grid_box(grid, row, column, columns, rows);
            append_box(box.size, box.colour, glm::translate(glm::mat4(1.0f), box.centre), positions, colours);
        }
    }
}

// The prefix is put directly before each ending, so "rtbx" reads "rtbxCol1H" and so on. These
// names must match the ones the scene opened.
BoxGridSettings box_grid_from_tracks(const Music& music, const std::string& prefix) {
    const auto value = [&](const char* name) { return music.get_value(prefix + name); };
    BoxGridSettings grid;
    grid.colour1 = {value("Col1H"), value("Col1S"), value("Col1L"), value("Col1A")};
    grid.colour2 = {value("Col2H"), value("Col2S"), value("Col2L"), value("Col2A")};
    grid.size1 = {value("Width1"), value("Height1"), value("Depth1")};
    grid.size2 = {value("Width2"), value("Height2"), value("Depth2")};
    grid.widthCount = value("WidthCount");
    grid.heightCount = value("HeightCount");
    grid.widthSpace = value("WidthSpace");
    grid.heightSpace = value("HeightSpace");
    return grid;
}
