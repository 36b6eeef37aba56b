// Where the train scene's props stand: the clown grid, the row of recycling signs, the light box
// round the main light, the train and the CRT monitor with its screen. Pure matrix arithmetic,
// filled from the scene's tracks every frame.
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

// One clown per grid cell, x-major: Translate(x, y, z) x Scale(scale) x Rotate(angle about y),
// x = (ix - numX / 2 + 0.5) x step + centre.x and z likewise, ix below numX and iz below numZ (a
// fraction adds a cell, 0 or less none). `matrices` is emptied first and keeps its storage. Every
// list here stops at 65536 copies.
void clown_grid(float numX, float numZ, float step, const glm::vec3& centre, float scale, float angle,
                std::vector<glm::mat4>& matrices);

// Signs in a row along z from (x, 0, z), `dist` apart: one matrix per sign while k is below
// `instances` (none for 0 or less).
void recycling_row(float x, float z, float instances, float dist, std::vector<glm::mat4>& matrices);

// The six cubes of the light box: B x Translate(v) for v = (-d, 0, 0), (d, 0, 0), (0, -d, 0),
// (0, d, 0), (0, 0, -d), (0, 0, d), with B = Translate(light) x Rotate(degrees about (0.1, 0.3, 0.8))
// x Scale(scale).
void light_box(const glm::vec3& light, float degrees, float scale, float dist, std::vector<glm::mat4>& matrices);

// The monitor's screen plane is turned from the floor plane to face the monitor's x axis.
glm::mat4 crt_screen_orientation();

// The monitor's matrix: its lowest point (box lo..hi at scale `scale`) on base.y, lifted by a
// half sine per unit of `hop`, turned by `angles` (radians, about x, then y, then z).
struct CrtPose {
    glm::vec3 base{0.0f};
    float scale = 0.01f;
    glm::vec3 angles{0.0f};
    float hop = 0.0f;
    float hopHeight = 1.0f;
};
glm::mat4 crt_matrix(const glm::vec3& lo, const glm::vec3& hi, const CrtPose& pose);

// What the screen shows for a "crtsEnable" value: nothing new at 0.5 or below, the ASCII frame up
// to 1.5, the text target above.
enum class CrtScreenSource { None, Ascii, Text };
CrtScreenSource crt_screen_source(float value);
