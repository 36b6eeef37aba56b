// The oscilloscope's vertex list: one vertex per stereo frame, bounded by the samples it is given.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "effects/oscilloscope.h"
#include "platform/audio/audio_stream.h"
#include "support/fatal_exit.h"
#include "util/music/music.h"
#include "util/music/music_test_support.h"

namespace {

using Effects::oscilloscope_vertices;

std::vector<glm::vec2> verticesOf(const std::vector<float>& samples, int32_t count, float offset) {
    std::vector<glm::vec2> vertices;
    oscilloscope_vertices(samples, count, offset, vertices);
    return vertices;
}

TEST(OscilloscopeVertices, KnownSineGivesHalfAsManyVerticesAcrossTheView) {
    // 1024 values: 512 stereo frames of one sine period, the same on both channels.
    std::vector<float> samples(4096, 9.0f);  // values past the count must not be read
    for (int frame = 0; frame < 512; ++frame) {
        const float value = 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(frame) / 512.0f);
        samples[2 * frame] = value;
        samples[2 * frame + 1] = value;
    }
    const std::vector<glm::vec2> vertices = verticesOf(samples, 1024, 0.25f);
    ASSERT_EQ(vertices.size(), 512u);
    EXPECT_FLOAT_EQ(vertices.front().x, 0.0f);
    EXPECT_FLOAT_EQ(vertices.back().x, 1022.0f / 1024.0f);
    for (int frame = 0; frame < 512; ++frame) {
        EXPECT_FLOAT_EQ(vertices[frame].x, static_cast<float>(2 * frame) / 1024.0f);
        EXPECT_NEAR(vertices[frame].y, samples[2 * frame] * 1.5f + 0.25f, 1e-6f);
    }
    EXPECT_NEAR(vertices[128].y, 0.75f + 0.25f, 1e-6f);  // the sine's crest
}

TEST(OscilloscopeVertices, FullScaleAndHalfScaleFrames) {
    EXPECT_FLOAT_EQ(verticesOf({1.0f, 1.0f}, 2, 0.0f).at(0).y, 1.5f);
    EXPECT_FLOAT_EQ(verticesOf({0.5f, 0.5f}, 2, 0.0f).at(0).y, 0.75f);
    EXPECT_FLOAT_EQ(verticesOf({0.5f, -0.5f}, 2, -0.5f).at(0).y, -0.5f);
}

TEST(OscilloscopeVertices, CountsAreBoundedAndOddCountsDropTheLoneSample) {
    const std::vector<float> samples{0.1f, 0.1f, 0.2f, 0.2f, 0.3f};
    const struct {
        int32_t count;
        size_t vertices;
    } cases[] = {{5, 2}, {4, 2}, {3, 1}, {1, 0}, {0, 0}, {-4, 0}, {1000, 2}};
    // One list through every case, as a trace keeps it from frame to frame: a shorter strip leaves
    // nothing of a longer one behind.
    std::vector<glm::vec2> vertices;
    for (const auto& test : cases) {
        oscilloscope_vertices(samples, test.count, 0.0f, vertices);
        EXPECT_EQ(vertices.size(), test.vertices) << "count " << test.count;
        if (!vertices.empty()) {
            EXPECT_FLOAT_EQ(vertices.back().x, static_cast<float>(2 * (vertices.size() - 1)) / test.count);
        }
    }
}

class TraceSamples : public music_test::MusicTest {};

TEST_F(TraceSamples, PlayPositionSamplesFillTheTraceUpToItsBuffer) {
    use_music("sine440_stereo.ogg");
    Music music;
    music.start();
    // Paused: a playing clock would move on between the copy and the check.
    music.toggle_pause();
    music.set_position(0.25);
    Effects::OscilloscopeTrace trace{std::vector<float>(64, 9.0f), 100, glm::vec4(1.0f), 0.0f};
    Effects::copy_trace_samples(music, trace);
    const size_t first = static_cast<size_t>(music.play_stream->position_bytes() / 2);
    EXPECT_GT(first, 0u);  // the position set, not the start
    ASSERT_LE(first + 64, music.samples_float.size());
    EXPECT_TRUE(std::equal(trace.buffer.begin(), trace.buffer.end(), music.samples_float.begin() + first));
}

TEST_F(TraceSamples, DummyClockLeavesTheBufferAsItWas) {
    Music music;
    Effects::OscilloscopeTrace trace{std::vector<float>(8, 0.5f), 8, glm::vec4(1.0f), 0.0f};
    Effects::copy_trace_samples(music, trace);
    EXPECT_EQ(trace.buffer, std::vector<float>(8, 0.5f));
}

TEST_F(TraceSamples, TraceWithoutBufferIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Music music;
    Effects::OscilloscopeTrace trace{{}, 16, glm::vec4(1.0f), 0.0f};
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { Effects::copy_trace_samples(music, trace); }), testing::ExitedWithCode(1),
                "Invalid buffer");
}

}  // namespace
