// The vector engine: an SVG drawing from the data files read into styled paths of segments, with
// a view size fitted to the production's aspect ratio and the drawing's bounding box. Scenes use
// it as a source of point sets.
//
//   VectorEngine drawing("data/scenes/stars.svg", 16.0f / 9.0f);   // fatal when refused
//   std::vector<glm::vec3> points = drawing.flattenAll(7.0f);         // all paths, gaps every 7 units
//
// The SVG subset and the order of the paths are those of svg_reader.h. Every refusal is fatal
// through ExitMsg; unreadable numbers and transform values raise the exceptions of svg_numbers.h
// and svg_reader.h, which reach the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "util/vectorengine/path.h"

class ShaderProgram;

class VectorEngine {
public:
    // Builds the engine's program, then reads the drawing.
    VectorEngine(const std::string& file, float aspect);
    VectorEngine(const VectorEngine&) = delete;
    VectorEngine& operator=(const VectorEngine&) = delete;
    ~VectorEngine();

    // Builds the "VectorEngine" program into the process-wide slot, replacing the one held there.
    void createShader();
    // Reads the drawing through the data-file layer into the paths, view size and bounds.
    void loadSvg(const std::string& file, float aspect);

    // The flattened points of every path, path after path (Vectors::Path::flatten).
    std::vector<glm::vec3> flattenAll(float maxStep);

    // The value of one property of a CSS-like style text (svg_style.h).
    static std::string styleValue(std::string_view style, std::string_view key);

    // The program in the slot shared by every engine (null before the first engine); nothing
    // draws with it yet.
    static ShaderProgram* sharedProgram() noexcept;

    int32_t viewWidth = 200;
    int32_t viewHeight = 200;
    float minX = 100000.0f;
    float minY = 100000.0f;
    float maxX = -100000.0f;
    float maxY = -100000.0f;
    std::vector<std::unique_ptr<Vectors::Path>> paths;
};
