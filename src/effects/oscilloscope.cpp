/*
 * Draws the music's current samples as line strips, one per trace. For each trace, render copies
 * samples into the trace's buffer, turns them into points in a vertex list reused between traces,
 * and uploads and draws them before the next trace overwrites both. The program and the mesh are
 * shared by all oscilloscopes.
 */
#include "effects/oscilloscope.h"

#include <algorithm>

#include <GL/glew.h>
#include <glm/ext/matrix_clip_space.hpp>

#include "util/easydraw/custom_mesh.h"
#include "util/log/exit_msg.h"
#include "util/music/music.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/stock_shaders.h"

namespace Effects {

void oscilloscope_vertices(std::span<const float> samples, int32_t count, float offset,
                           std::vector<glm::vec2>& vertices) {
    const size_t used = std::min(samples.size(), static_cast<size_t>(std::max(count, 0)));
    vertices.clear();
    vertices.reserve(used / 2);
    // Each pair of samples gives one point, and an odd last sample is dropped. With count 4,
    // samples 0.2 and 0.4 give x = 0 and y = 0.45 + offset, and the next pair sits at x = 0.5. x
    // is divided by count, not by the samples used, so a shorter buffer fills only the left part.
    for (size_t k = 0; k + 1 < used; k += 2) {
        vertices.emplace_back(static_cast<float>(k) / static_cast<float>(count),
                              (samples[k] + samples[k + 1]) * 0.75f + offset);
    }
}

void copy_trace_samples(const Music& music, OscilloscopeTrace& trace) {
    if (trace.buffer.empty()) {
        ExitMsg(__FILE__, __LINE__, "Invalid buffer");
    }
    // Limits the copy to what the buffer holds; a negative sample count copies nothing.
    const size_t count = std::min(trace.buffer.size(), static_cast<size_t>(std::max(trace.sampleCount, 0)));
    music.copy_current_samples(std::span<float>(trace.buffer.data(), count));
}

namespace {

// Shared by every oscilloscope for the rest of the run.
ShaderProgram& oscilloscopeProgram() {
    static ShaderProgram program(MakeColor2DConstructor("Oscilloshader"));
    return program;
}

}  // namespace

// The program is built with the first oscilloscope, while the production loads.
Oscilloscope::Oscilloscope(Music& music) : music_(music) { oscilloscopeProgram(); }

Oscilloscope::~Oscilloscope() = default;

void Oscilloscope::addTrace(int32_t bufferSize, int32_t sampleCount, const glm::vec4& colour, float offset) {
    traces_.push_back(OscilloscopeTrace{std::vector<float>(static_cast<size_t>(std::max(bufferSize, 0)), 0.0f),
                                        sampleCount, colour, offset});
}

void Oscilloscope::render(double /*beats*/) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
    // The default yellow trace is stored, so it stays beside any trace added later.
    if (traces_.empty()) {
        addTrace(kDefaultBufferSize, kDefaultSampleCount, glm::vec4(1.0f, 1.0f, 0.0f, 1.0f), 0.0f);
    }

    ShaderProgram& program = oscilloscopeProgram();
    static const glm::mat4 projection = glm::ortho(0.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f);
    static CustomMesh mesh;
    program.Bind();
    program.SetUniformMat4("ProjectionMatrix", projection);

    for (OscilloscopeTrace& trace : traces_) {
        copy_trace_samples(music_, trace);
        program.SetUniformVec4("Color", trace.colour);
        glLineWidth(2.0f);
        oscilloscope_vertices(trace.buffer, trace.sampleCount, trace.offset, vertices_);
        // Fewer than two samples give no points, and taking the address of element 0 below needs
        // at least one.
        if (vertices_.empty()) {
            continue;
        }
        // The size is in floats, two per point, read straight from the packed vec2 list.
        mesh.set_attribute(VertexAttribPosition, 2, static_cast<uint32_t>(vertices_.size() * 2), &vertices_[0].x, 0);
        mesh.draw(GL_LINE_STRIP);
    }
}

}  // namespace Effects
