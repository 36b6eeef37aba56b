// The box grid of the box grid scenes: a flat grid of boxes whose size and colour blend from a
// first setting at the first box to a second setting at the box in the last row and column, built
// on the CPU as 24 vertices (six quads) per box with one colour per vertex.
//
//   BoxGridSettings grid = box_grid_from_tracks(music, "rtbx");
//   build_box_grid(grid, positions, colours);   // appends; draw as GL_QUADS
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class Music;

struct BoxGridSettings {
    glm::vec4 colour1{0.2f, 0.2f, 0.5f, 0.5f};  // used as red, green, blue, alpha
    glm::vec4 colour2{0.8f, 0.5f, 0.5f, 0.5f};
    glm::vec3 size1{1.0f, 1.0f, 10.0f};  // width, height, depth
    glm::vec3 size2{5.0f, 5.0f, 50.0f};
    float widthSpace = 5.0f;
    float heightSpace = 5.0f;
    float widthCount = 2.0f;
    float heightCount = 2.0f;
};

// One box of the grid: its blended size and colour and the centre it is placed at.
struct GridBox {
    glm::vec3 size{0.0f};
    glm::vec4 colour{0.0f};
    glm::vec3 centre{0.0f};
};

// The number of columns or rows a count track asks for: rounded up, 0 for none (also for NaN and
// counts below 1), and kept within int32.
int32_t box_grid_count(float count);

// How far box (row, column) is from the first setting to the second: (row + column) / (columns +
// rows - 2). A grid of one box has no second corner, so its box keeps the first setting (0).
float box_grid_blend(int32_t row, int32_t column, int32_t columns, int32_t rows);

// The box at (row, column) of a grid with that many columns and rows.
GridBox box_grid_box(const BoxGridSettings& grid, int32_t row, int32_t column, int32_t columns, int32_t rows);

// The 24 corners of a box of that size centred on the origin: six quads of four.
void append_box(const glm::vec3& size, const glm::vec4& colour, const glm::mat4& placement,
                std::vector<float>& positions, std::vector<float>& colours);

// Appends every box of the grid, row by row, each row column by column.
void build_box_grid(const BoxGridSettings& grid, std::vector<float>& positions, std::vector<float>& colours);

// The grid from the 18 tracks of a box grid scene named with the prefix ("rtbx", "pfx1").
BoxGridSettings box_grid_from_tracks(const Music& music, const std::string& prefix);
