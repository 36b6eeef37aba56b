/*
 * Loads an SVG drawing into an engine object and hands out its paths as points. Construction first
 * builds the shader program and then reads the file, so the program exists before any path does.
 * The paths, view size and bounds belong to each engine, but the program sits in one slot for the
 * whole process, and every new engine replaces it. flattenAll works on whatever paths the last
 * load left.
 */
#include "util/vectorengine/vectorengine.h"

#include <utility>

#include "util/data/data.h"
#include "util/log/exit_msg.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/vectorengine/svg_error.h"
#include "util/vectorengine/svg_reader.h"
#include "util/vectorengine/svg_style.h"

namespace {

// The process-wide program slot. It is never destroyed: static destructors run after the GL
// context and the program registry are gone, so the program lives until the process ends.
std::unique_ptr<ShaderProgram>& programSlot() {
    static std::unique_ptr<ShaderProgram>* const slot = new std::unique_ptr<ShaderProgram>();
    return *slot;
}

}  // namespace

// The slot keeps ownership. The pointer dangles once another engine is built or createShader runs
// again, so fetch it anew instead of storing it.
ShaderProgram* VectorEngine::sharedProgram() noexcept {
    return programSlot().get();
}

VectorEngine::VectorEngine(const std::string& file, float aspect) {
    createShader();
    loadSvg(file, aspect);
}

VectorEngine::~VectorEngine() = default;

void VectorEngine::createShader() {
    auto constructor = std::make_shared<ShaderConstructor>("VectorEngine", 120);
    constructor->AddPiece(VertexBody, ShaderPieceKind::Inline, "\tgl_Position = ftransform();");
    constructor->AddPiece(VertexBody, ShaderPieceKind::Inline, "\tgl_FrontColor = gl_Color;");
    constructor->AddPiece(FragmentBody, ShaderPieceKind::Inline, "\tgl_FragColor = gl_Color;");
    // The new program is complete before the assignment destroys the old one, so an exception
    // while building leaves the old one in the slot.
    programSlot() = std::make_unique<ShaderProgram>(constructor);
}

void VectorEngine::loadSvg(const std::string& file, float aspect) {
    const std::vector<uint8_t> bytes = DataFile::load(file, "rb", true);
    // The view borrows the memory of bytes, which therefore has to stay alive and unchanged during
    // the parse.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    try {
        // The members are written only after the whole text has been read, so an exception from
        // the reader leaves them as they were.
        Vectors::SvgDrawing drawing = Vectors::readSvgText(text, file, aspect);
        viewWidth = drawing.viewWidth;
        viewHeight = drawing.viewHeight;
        minX = drawing.minX;
        minY = drawing.minY;
        maxX = drawing.maxX;
        maxY = drawing.maxY;
        paths = std::move(drawing.paths);
    } catch (const Vectors::SvgError& error) {
        ExitMsg(__FILE__, __LINE__, error.what());
    }
}

std::vector<glm::vec3> VectorEngine::flattenAll(float maxStep) {
    std::vector<glm::vec3> points;
    for (const std::unique_ptr<Vectors::Path>& path : paths) {
        const std::vector<glm::vec3> pathPoints = path->flatten(maxStep);
        // Points are joined without a mark between paths, so a caller cannot tell where one path
        // ends.
        points.insert(points.end(), pathPoints.begin(), pathPoints.end());
    }
    return points;
}

std::string VectorEngine::styleValue(std::string_view style, std::string_view key) {
    return Vectors::styleValue(style, key);
}
