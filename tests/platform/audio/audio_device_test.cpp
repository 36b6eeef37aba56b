// The SDL path of the audio output, on SDL's "disk" driver: a real device that writes what it is
// given to a file in real time, so the mixing and the clock can be checked without a sound card.
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "platform/audio/audio_stream.h"
#include "platform/clock/clock.h"

namespace {

using platform::AudioActivity;
using platform::AudioError;

TEST(AudioDevice, MixesAPlayingStreamIntoTheDeviceAndKeepsTime) {
    // Named after the process: several test runs may share the machine.
    const std::filesystem::path sink =
        std::filesystem::temp_directory_path() / ("brv_audio_device_test_" + std::to_string(getpid()) + ".raw");
    std::filesystem::remove(sink);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", sink.c_str(), 1);
    platform::set_audio_output_mode(platform::AudioOutputMode::Device);
    {
        auto output = platform::AudioOutput::open(44100);
        if (output->is_silent()) {
            GTEST_SKIP() << "SDL has no disk audio driver here";
        }
        EXPECT_GT(output->latency_ms(), 0u);
        AudioError error = AudioError::Ok;
        auto music = platform::AudioStream::create(*output, audio_test::sine_piece(440, 0.5f, 44100, 2, 1.0),
                                                   platform::AudioStreamKind::Playing, error);
        ASSERT_NE(music, nullptr);
        music->set_volume(0.5f);
        ASSERT_EQ(music->play(), AudioError::Ok);
        platform::sleep_milliseconds(250);
        const double played = music->bytes_to_seconds(music->position_bytes());
        EXPECT_GT(played, 0.05);
        EXPECT_LT(played, 1.0);
        EXPECT_EQ(music->activity(), AudioActivity::Playing);
        platform::sleep_milliseconds(1200);
        EXPECT_EQ(music->activity(), AudioActivity::Stopped);
        EXPECT_EQ(music->position_bytes(), music->length_bytes());
    }
    unsetenv("SDL_AUDIODRIVER");

    // The device got the sine at half volume: a quarter of full scale at its peaks.
    std::ifstream file(sink, std::ios::binary);
    std::vector<float> written;
    float sample = 0.0f;
    while (file.read(reinterpret_cast<char*>(&sample), sizeof(sample))) {
        written.push_back(sample);
    }
    float peak = 0.0f;
    for (const float value : written) {
        peak = std::max(peak, std::fabs(value));
    }
    EXPECT_GT(written.size(), 44100u);
    EXPECT_NEAR(peak, 0.25f, 0.01f);
    std::filesystem::remove(sink);
}

}  // namespace
