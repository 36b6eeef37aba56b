// Animation sampling cost: Animation::Evaluate and AnimationChannel::Animate over 1000 nodes, each
// with translation, rotation and scale channels of 100 keys, against a plain loop that interpolates
// the same arrays into the same matrices with nothing around it. The budget is twice the plain loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "objects3d/animation.h"

namespace {

// Keys lie at 0, 0.1 and so on up to 9.9, though the sample times wrap at kKeys * kKeyStep, which
// is 10.
constexpr int32_t kNodes = 1000;
constexpr int32_t kKeys = 100;
constexpr float kKeyStep = 0.1f;

struct Scene {
    Animation animation;
    std::vector<float> sampleTimes;
};

// Built on the first call and shared after that. The benchmarks call it before their timed loop,
// so building the keys is not measured.
const Scene& TheScene() {
    static const Scene scene = [] {
        Scene s;
        for (int32_t node = 0; node < kNodes; ++node) {
            // This order puts a node's channels at node * 3, + 1 and + 2. The plain loop finds
            // them by that position and never looks at path, so the two must change together.
            for (const AnimationPath path :
                 {AnimationPath::Translation, AnimationPath::Rotation, AnimationPath::Scale}) {
                AnimationChannel& channel = *s.animation.AddChannel();
                channel.node = node;
                channel.path = path;
                // Floats per key: four for a quaternion, three for a vector.
                channel.stride = path == AnimationPath::Rotation ? 4 : 3;
                for (int32_t key = 0; key < kKeys; ++key) {
                    channel.times.push_back(static_cast<float>(key) * kKeyStep);
                    const float angle = 0.05f * static_cast<float>(key + node);
                    if (path == AnimationPath::Rotation) {
                        // The X part is 1 for every node, so the axis is never zero and can be
                        // normalized.
                        const glm::vec3 axis = glm::normalize(glm::vec3(1.0f, static_cast<float>(node % 7), 2.0f));
                        const glm::quat q = glm::angleAxis(angle, axis);
                        // Stored with w last, while the glm::quat constructor used in Blend4 takes
                        // w first.
                        channel.values.insert(channel.values.end(), {q.x, q.y, q.z, q.w});
                    } else {
                        channel.values.insert(channel.values.end(), {std::sin(angle), std::cos(angle),
                                                                     1.0f + 0.01f * static_cast<float>(key)});
                    }
                }
            }
        }
        // Times spread over the whole loop, fractional so that most fall between keys.
        for (int32_t i = 0; i < 64; ++i) {
            // For i = 1 the time 0.7391 falls between keys 7 and 8. For i = 27 it wraps to about
            // 9.956, past the last key, so the end case is sampled too.
            s.sampleTimes.push_back(std::fmod(static_cast<float>(i) * 0.7391f, static_cast<float>(kKeys) * kKeyStep));
        }
        return s;
    }();
    return scene;
}

void BM_Evaluate(benchmark::State& state) {
    const Scene& scene = TheScene();
    std::size_t next = 0;
    for (auto _ : state) {
        // The results are created and destroyed within each iteration, so that cost is part of the
        // measurement.
        AnimationResults results = scene.animation.Evaluate(scene.sampleTimes[next++ % scene.sampleTimes.size()]);
        benchmark::DoNotOptimize(results);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_Evaluate);

void BM_AnimateChannels(benchmark::State& state) {
    const Scene& scene = TheScene();
    // Made once and reused, unlike in BM_Evaluate. Each entry is restarted before its channels
    // write to it, so nothing carries over from the previous time.
    std::vector<AnimationResult> results(kNodes);
    std::size_t next = 0;
    for (auto _ : state) {
        const float time = scene.sampleTimes[next++ % scene.sampleTimes.size()];
        for (AnimationResult& result : results) {
            result.Restart();
        }
        for (const auto& channel : scene.animation.channels) {
            channel->Animate(time, results[static_cast<std::size_t>(channel->node)]);
        }
        benchmark::DoNotOptimize(results.data());
        // Makes the compiler treat the stored results as read, so the writes are not dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_AnimateChannels);

// The same sampling written out: find the bracketing keys, blend, convert, compose.
std::pair<std::size_t, float> Bracket(const std::vector<float>& times, float t) {
    // Written as a negation so that a NaN time also gives the first key. The list must not be
    // empty.
    if (!(t > times.front())) {
        return {0, 0.0f};
    }
    if (t >= times.back()) {
        return {times.size() - 1, 0.0f};
    }
    // The checks above leave b between 1 and the last index, with times[b - 1] <= t < times[b], so
    // the divisor is positive. For t = 0.25, b is 3 and the result is key 2 with a factor of about
    // 0.5.
    const std::size_t b = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    return {b - 1, (t - times[b - 1]) / (times[b] - times[b - 1])};
}

glm::vec3 Blend3(const std::vector<float>& values, std::size_t a, float f) {
    const float* p = values.data() + a * 3;
    // A factor of zero can mean the last key, which has no successor, so the first key is used for
    // both ends.
    const float* q = (f == 0.0f) ? p : p + 3;
    return {p[0] + (q[0] - p[0]) * f, p[1] + (q[1] - p[1]) * f, p[2] + (q[2] - p[2]) * f};
}

glm::quat Blend4(const std::vector<float>& values, std::size_t a, float f) {
    const float* p = values.data() + a * 4;
    const glm::quat qa(p[3], p[0], p[1], p[2]);
    if (f == 0.0f) {
        return qa;
    }
    // Slerp keeps the blend a unit quaternion, as mat4_cast needs; blending the parts one by one
    // would shorten it.
    return glm::slerp(qa, glm::quat(p[7], p[4], p[5], p[6]), f);
}

void BM_PlainInterpolation(benchmark::State& state) {
    const Scene& scene = TheScene();
    const auto& channels = scene.animation.channels;
    std::vector<glm::mat4> matrices(kNodes);
    std::size_t next = 0;
    for (auto _ : state) {
        const float time = scene.sampleTimes[next++ % scene.sampleTimes.size()];
        for (std::size_t node = 0; node < static_cast<std::size_t>(kNodes); ++node) {
            const AnimationChannel& t = *channels[node * 3];
            const AnimationChannel& r = *channels[node * 3 + 1];
            const AnimationChannel& s = *channels[node * 3 + 2];
            const auto [ta, tf] = Bracket(t.times, time);
            const auto [ra, rf] = Bracket(r.times, time);
            const auto [sa, sf] = Bracket(s.times, time);
            // Composed as translation * rotation * scale, so a point is scaled first and moved
            // last.
            glm::mat4 m = glm::translate(glm::mat4(1.0f), Blend3(t.values, ta, tf));
            m *= glm::mat4_cast(Blend4(r.values, ra, rf));
            matrices[node] = glm::scale(m, Blend3(s.values, sa, sf));
        }
        benchmark::DoNotOptimize(matrices.data());
        benchmark::ClobberMemory();
    }
    // Counts nodes, as the other benchmarks do, so the rates of all three compare directly.
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_PlainInterpolation);

}  // namespace

BENCHMARK_MAIN();
