/*
 * Plots each note's modulator values around the current beat, working in a space 512 units wide
 * and one unit high per note track. init sizes the history from the music's track and note counts
 * and wraps the music in a sampler; draw has the history catch up with the beat through that
 * sampler, then paints curves, lines and labels. Depth testing is off, so this painting order
 * decides what covers what. The projection is kept twice, by resize for fixed-function drawing and
 * in the shared program for its uniform.
 */
#include "scenes/modulators/modulators.h"

#include <cstdint>

#include <GL/glew.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/vec4.hpp>

#include "util/music/music.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/stock_shaders.h"
#include "util/text/text.h"

namespace {

constexpr int32_t kRing = ModulatorHistory::kRingSize;

// The flat-colour program of the plot, made on the first draw and shared by the process; its
// projection covers one band per note track as there were at that first draw.
struct PlotProgram {
    ShaderProgram program{MakeColor2DConstructor("SceneStagelightsColor2d")};
    glm::mat4 projection;
};

const std::string& projectionName() {
    static const std::string name = "ProjectionMatrix";
    return name;
}
const std::string& colourName() {
    static const std::string name = "Color";
    return name;
}

// The static is built by the first call, which init makes, so a GL context must be current by
// then. Later calls ignore the argument and return the same object.
PlotProgram& plotProgram(int32_t tracks) {
    static PlotProgram plot{.projection = glm::ortho(0.0f, 512.0f, 0.0f, static_cast<float>(tracks), -1.0f, 1.0f)};
    return plot;
}

// Sets a colour both for the fixed-function pipeline and for the program.
void setColour(const ShaderProgram& program, const glm::vec4& colour) {
    glColor4fv(&colour[0]);
    program.SetUniformVec4(colourName(), colour);
}

}  // namespace

Modulators::Modulators() = default;

Modulators::~Modulators() = default;

void Modulators::init() {
    const int32_t tracks = music->track_count();
    std::vector<int32_t> noteCounts;
    for (int32_t track = 0; track < tracks; ++track) {
        noteCounts.push_back(music->note_count(track));
        // Names and note counts are pushed in track order, so one track number indexes both the
        // history and the names.
        trackNames_.push_back(music->track_name(track));
    }
    history_ = ModulatorHistory(noteCounts);
    // The lambda keeps this and reads music when called, so it is good only while the scene stays
    // at its address.
    sampler_ = [this](uint32_t track, float beat, std::vector<float>& values) {
        music->modulator_values_into(track, beat, values);
    };
    text_ = std::make_unique<Text>(kFont, 72, Text::kOutlineFont);
    plotProgram(tracks);  // built while the production loads
}

void Modulators::resize(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
    glViewport(0, 0, newWidth, newHeight);
    const int32_t tracks = music->track_count();
    // With no tracks, bottom and top of the projection would coincide, which glOrtho rejects as an
    // invalid value. With tracks, init must have run already, because text_ is used below.
    if (tracks == 0) {
        return;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 512.0, 0.0, tracks, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (static_cast<uint32_t>(newWidth) >= 2 && static_cast<uint32_t>(newHeight) >= 2) {
        text_->Reshape(newWidth, newHeight);
    }
}

void Modulators::draw() {
    const int32_t tracks = music->track_count();
    PlotProgram& plot = plotProgram(tracks);
    plot.program.Bind();
    plot.program.SetUniformMat4(projectionName(), plot.projection);
    plot.program.SetUniformVec4(colourName(), glm::vec4(1.0f));

    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    // Blending is enabled above without choosing a function, so the one already in force applies.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glClear(GL_DEPTH_BUFFER_BIT);

    const float beat = static_cast<float>(music->get_beats());
    if (tracks == 0) {
        return;
    }
    // This must precede drawCurves, which reads the stored samples and never asks the music
    // itself.
    history_.follow(beat, sampler_);
    drawCurves(tracks);

    // Band lines, and the current beat in the middle.
    setColour(plot.program, glm::vec4(0.7f, 0.7f, 0.7f, 1.0f));
    glLineWidth(3.0f);
    // Each line marks the lower edge of a band: three tracks give lines at y 0, 1 and 2.
    for (int32_t track = 0; track < tracks; ++track) {
        glBegin(GL_LINES);
        glVertex2f(0.0f, static_cast<float>(track));
        glVertex2f(512.0f, static_cast<float>(track));
        glEnd();
    }
    glBegin(GL_LINES);
    // One unit of x is 0.02 beats, so the 256 units on either side span 5.12 beats.
    glVertex2f(256.0f, 0.0f);
    glVertex2f(256.0f, static_cast<float>(tracks));
    glEnd();

    drawLabels(tracks, beat);
}

void Modulators::drawCurves(int32_t tracks) {
    const ShaderProgram& program = plotProgram(tracks).program;
    glLineWidth(2.0f);
    for (int32_t track = 0; track < tracks; ++track) {
        const auto index = static_cast<uint32_t>(track);
        const int32_t notes = history_.noteCount(index);
        // GL's y grows upwards, so the order is reversed: of three tracks, track 0 gets base 2 and
        // track 2 gets base 0.
        const float base = static_cast<float>(tracks - 1 - track);
        // The fills first, then the outlines over them; the last note lowest in each pass.
        for (const bool filled : {true, false}) {
            for (int32_t note = notes - 1; note >= 0; --note) {
                // A track without notes never gets here, so the divisor is at least 1. With four
                // notes blue runs 0, 0.25, 0.5, 0.75 and stops short of pure blue.
                const float blue = static_cast<float>(note) / static_cast<float>(notes);
                setColour(program, glm::vec4(0.0f, 1.0f - blue, blue, filled ? 0.6f : 1.0f));
                glBegin(filled ? GL_TRIANGLE_STRIP : GL_LINE_STRIP);
                // This starts the outline on the base line. In the filled strip the same point
                // returns two vertices later, giving one triangle without area.
                glVertex2f(kRing - 1, base);
                for (int32_t x = kRing - 1; x >= 0; --x) {
                    // A value of 1 reaches nine tenths of the band, which leaves a gap below the
                    // next one.
                    glVertex2f(static_cast<float>(x), base + 0.9f * history_.sample(index, note, x));
                    if (filled) {
                        glVertex2f(static_cast<float>(x), base);
                    }
                }
                if (!filled) {
                    glVertex2f(0.0f, base);
                }
                glEnd();
            }
        }
    }
}

void Modulators::drawLabels(int32_t tracks, float beat) {
    text_->BindShader();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (int32_t track = 0; track < tracks; ++track) {
        const float base = static_cast<float>(tracks - 1 - track);
        const float loudest = music->modulator_max(static_cast<uint32_t>(track), beat);
        glPushMatrix();
        glTranslatef(0.0f, base + 0.1f, 0.0f);
        // Only the height follows the maximum: 0 gives a scale of 0.01 and 1 gives 0.015, so a
        // silent track's label stays visible.
        glScalef(0.2f, loudest * 0.005f + 0.01f, 1.0f);
        text_->PrintRaw("%2i: %s", track, trackNames_[static_cast<size_t>(track)].c_str());
        glPopMatrix();
    }
}

std::unique_ptr<Scene> makeModulators() {
    return std::make_unique<Modulators>();
}
