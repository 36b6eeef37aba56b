/*
 * Computes amplitude spectra with a single-precision real-to-complex FFTW transform. The buffers,
 * plan and window are built once in Plan; each analyse() call then fills the input, executes the
 * plan and scales the result. Calls overwrite the same buffers, so one analyser must not be used
 * from two threads at once. Failed allocation or planning leaves the constructor as
 * std::bad_alloc.
 */
#include "platform/audio/spectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <numbers>
#include <vector>

namespace platform {

namespace {

// FFTW's planner is not thread-safe; plans are made under this lock (executing them needs none).
std::mutex& planner_mutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

struct SpectrumAnalyser::Plan {
    struct FftwFree {
        void operator()(void* memory) const noexcept { fftwf_free(memory); }
    };

    // Memory from fftwf_malloc must go back through fftwf_free, hence the custom deleter.
    std::unique_ptr<float, FftwFree> input;
    std::unique_ptr<fftwf_complex, FftwFree> output;
    fftwf_plan plan = nullptr;
    std::vector<float> window;
    float window_sum = 0.0f;

    // A real transform of 2048 values writes 1025 complex bins, so the output has one more than is
    // reported; the last, at half the sample rate, is ignored.
    Plan()
        : input(static_cast<float*>(fftwf_malloc(sizeof(float) * kSpectrumFrames))),
          output(static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * (kSpectrumBins + 1)))),
          window(kSpectrumFrames) {
        if (!input || !output) {
            throw std::bad_alloc();
        }
        {
            const std::lock_guard lock(planner_mutex());
            // The plan is tied to these two buffers, so they must not be replaced while it exists.
            // FFTW_ESTIMATE picks a plan without timing trial transforms.
            plan = fftwf_plan_dft_r2c_1d(static_cast<int>(kSpectrumFrames), input.get(), output.get(), FFTW_ESTIMATE);
        }
        if (plan == nullptr) {
            // The destructor does not run after a throw here, but the buffer members still free
            // themselves.
            throw std::bad_alloc();
        }
        // The periodic Hann window; its sum is exactly half the frame count.
        double sum = 0.0;
        for (size_t n = 0; n < kSpectrumFrames; ++n) {
            // Dividing by the frame count rather than one less makes the window periodic: it is 0
            // at n = 0 and 1 at n = 1024.
            const double phase = 2.0 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(kSpectrumFrames);
            window[n] = static_cast<float>(0.5 - 0.5 * std::cos(phase));
            sum += window[n];
        }
        window_sum = static_cast<float>(sum);
    }

    ~Plan() {
        // Destroying a plan touches the planner's shared state too, so it takes the same lock.
        const std::lock_guard lock(planner_mutex());
        fftwf_destroy_plan(plan);
    }

    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;
};

SpectrumAnalyser::SpectrumAnalyser() : plan_(std::make_unique<Plan>()) {}

SpectrumAnalyser::~SpectrumAnalyser() = default;

void SpectrumAnalyser::analyse(std::span<const float> frames, uint16_t channels,
                               std::span<float, kSpectrumBins> magnitudes) {
    float* input = plan_->input.get();
    const size_t channel_count = std::max<size_t>(channels, 1);
    const size_t available = std::min(frames.size() / channel_count, kSpectrumFrames);
    // Channels are averaged, not summed: 0.5 and 0.3 in stereo mix to 0.4, so the scale does not
    // depend on the channel count.
    const float channel_scale = 1.0f / static_cast<float>(channel_count);
    for (size_t n = 0; n < kSpectrumFrames; ++n) {
        float mixed = 0.0f;
        if (n < available) {
            for (size_t c = 0; c < channel_count; ++c) {
                mixed += frames[n * channel_count + c];
            }
        }
        // Each input slot is written on each call, so no samples of an earlier window remain
        // behind a short one.
        input[n] = mixed * channel_scale * plan_->window[n];
    }
    fftwf_execute(plan_->plan);

    const fftwf_complex* output = plan_->output.get();
    // Both halves of a real signal's spectrum fold into one, hence the factor 2 (not for bin 0).
    const float scale = 2.0f / plan_->window_sum;
    for (size_t k = 0; k < kSpectrumBins; ++k) {
        const float magnitude = std::hypot(output[k][0], output[k][1]);
        // The window sums to 1024. A constant 1.0 gives 1024 in bin 0, and 1024 x 1/1024 is 1.0; a
        // sine of amplitude 1.0 on a bin gives 512, and 512 x 2/1024 is again 1.0.
        magnitudes[k] = magnitude * (k == 0 ? scale * 0.5f : scale);
    }
}

}  // namespace platform
