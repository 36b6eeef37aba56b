/*
 * Builds particle emitters from fixed start values and then overwrites part of those values from
 * music tracks every frame. Track names are put together from a set's prefix and a word, so
 * opening and reading must use the same words. The usual path is to open a set's tracks, attach an
 * emitter made from startBlock, and then pass the values of readEmitterTracks to driveEmitter,
 * which edits the emitter's block in place.
 */
#include "scenes/tz22rocket/rocket_emitters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "objects3d/node_effects/particle_emitter.h"
#include "objects3d/scene_node.h"
#include "util/music/music.h"

namespace {

const char* prefix(EmitterSet set) {
    switch (set) {
        case EmitterSet::Fume: return "fume";
        case EmitterSet::Smoke: return "smok";
        default: return "emtr";
    }
}

// A track's name, the set's prefix and the word, in the caller's buffer: reading the tracks every
// frame builds no strings.
using TrackNameBuffer = std::array<char, 32>;

// The returned view points into the buffer and has no terminating zero, so it lasts only until the
// buffer is reused or goes away.
std::string_view track(EmitterSet set, std::string_view word, TrackNameBuffer& buffer) {
    const std::string_view head = prefix(set);
    // A name too long for the buffer is cut instead of overrunning it. The longest one used here,
    // "fume" with "NumParticles", takes 16 of the 32 characters.
    const size_t length = std::min(head.size() + word.size(), buffer.size());
    std::copy_n(head.begin(), head.size(), buffer.begin());
    std::copy_n(word.begin(), length - head.size(), buffer.begin() + static_cast<ptrdiff_t>(head.size()));
    return {buffer.data(), length};
}

std::string track(EmitterSet set, std::string_view word) {
    TrackNameBuffer buffer;
    return std::string(track(set, word, buffer));
}

}  // namespace

uint32_t emitterSeed(int32_t key) {
    // Key 1 gives 17575 and key 2 gives 30869, so the emitters of one set start from different
    // seeds.
    return static_cast<uint32_t>(13294 * key + 4281);
}

ParticleEmitterParams startBlock(EmitterSet set, int32_t key) {
    ParticleEmitterParams block;
    block.target = {0.0f, -90.0f, 0.0f};
    block.angle = 25.0f;
    block.vel_min = 3.5f;
    block.vel_max = 29.5f;
    // Count, size, speeds, gravity and centering hold only until the first applyEmitterTracks call
    // replaces them with track values.
    block.num_particles = set == EmitterSet::Smoke ? 500 : 20000;
    block.size = 3.0f;
    block.alpha = 0.1f;
    block.gravity = set == EmitterSet::Fume ? 1.0f : 2.0f;
    block.centering = 0.7f;
    switch (set) {
        case EmitterSet::Engine:
            block.start_beat = key == 2 ? 172.0f : 82.0f;
            block.seed = emitterSeed(key);
            break;
        case EmitterSet::Fume:
            block.start_beat = key == 2 ? 0.0f : 68.0f;
            block.seed = emitterSeed(key);
            break;
        case EmitterSet::Smoke: block.start_beat = 81.0f; break;
        // Nozzle 1 is active from beat 82 to 176 and nozzle 2 from 180 to 999, so the windows
        // leave a gap of four beats. The other sets leave the block's default end.
        case EmitterSet::Nozzle:
            block.start_beat = key == 2 ? 180.0f : 82.0f;
            block.end_beat = key == 2 ? 999.0f : 176.0f;
            break;
    }
    return block;
}

uint64_t particleCount(float value) {
    // Written as a negated test because NaN fails every comparison and so also ends up as 0 here.
    if (!(value > 0.0f)) return 0;
    // 2147483647 has no exact float and rounds up to 2147483648. The test below therefore has to
    // be >=, so that this value never reaches the cast as a count past the 32-bit limit.
    const float top = static_cast<float>(std::numeric_limits<int32_t>::max());
    if (value >= top) return static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    return static_cast<uint64_t>(std::trunc(value));
}

void applyEmitterTracks(ParticleEmitterParams& block, EmitterSet set, const EmitterTrackValues& values,
                        bool keepAlpha) {
    const bool smoke = set == EmitterSet::Smoke;
    // The other sets read 0 for these three values, so writing them there would flatten the start
    // cone of 25 to 0.
    if (smoke) {
        block.source = {0.0f, values.source, 0.0f};
        block.angle = values.angle;
        // The track holds a float, so it acts as a switch: 0.5 itself is still off.
        block.additive = values.additive > 0.5f;
    }
    // Smoke rises towards its target; exhaust and fumes stream down.
    block.target = {0.0f, smoke ? values.target : -values.target, 0.0f};
    block.size = values.size;
    block.vel_min = values.velMin;
    block.vel_max = values.velMax;
    block.gravity = values.gravity;
    block.centering = values.centering;
    block.num_particles = particleCount(values.numParticles);
    if (!keepAlpha) block.alpha = values.alpha;
}

void openEmitterTracks(Music& music, EmitterSet set) {
    const bool smoke = set == EmitterSet::Smoke;
    if (smoke) music.open_track(track(set, "Source"), 0.0f, true);
    music.open_track(track(set, "Target"), 90.0f, true);
    music.open_track(track(set, "Size"), 3.0f, true);
    music.open_track(track(set, "VelMin"), 3.5f, true);
    music.open_track(track(set, "VelMax"), 29.5f, true);
    music.open_track(track(set, "Gravity"), 2.0f, true);
    music.open_track(track(set, "Centering"), 0.7f, true);
    // Engine and Nozzle open the same track names, so both have to give the same default.
    music.open_track(track(set, "NumParticles"), set == EmitterSet::Engine || set == EmitterSet::Nozzle ? 20000.0f
                                                                                                        : 500.0f,
                     true);
    if (smoke) music.open_track(track(set, "Angle"), 35.0f, true);
    music.open_track(track(set, "Alpha"), smoke ? 0.5f : 0.1f, true);
    if (smoke) music.open_track(track(set, "Additive"), 1.0f, true);
}

EmitterTrackValues readEmitterTracks(const Music& music, EmitterSet set) {
    const bool smoke = set == EmitterSet::Smoke;
    // One buffer serves all the lookups: each value is fetched before the next name overwrites it.
    TrackNameBuffer buffer;
    const auto value = [&](std::string_view word) { return music.get_value(track(set, word, buffer)); };
    EmitterTrackValues values;
    values.source = smoke ? value("Source") : 0.0f;
    values.target = value("Target");
    values.size = value("Size");
    values.velMin = value("VelMin");
    values.velMax = value("VelMax");
    values.gravity = value("Gravity");
    values.centering = value("Centering");
    values.numParticles = value("NumParticles");
    values.angle = smoke ? value("Angle") : 0.0f;
    values.alpha = value("Alpha");
    values.additive = smoke ? value("Additive") : 0.0f;
    return values;
}

std::shared_ptr<NodeEffects::ParticleEmitter> attachEmitter(Music& music, SceneNode& node,
                                                            const ParticleEmitterParams& block, bool clearMeshes) {
    auto emitter = std::make_shared<NodeEffects::ParticleEmitter>(music);
    emitter->SetParams(block);
    // This empties the node's own list, so whoever else holds the node loses those meshes too.
    if (clearMeshes) node.meshes.clear();
    // The node and the caller share ownership, which lets the caller keep driving the emitter
    // through the returned pointer.
    node.effects.push_back(emitter);
    return emitter;
}

void driveEmitter(NodeEffects::ParticleEmitter& emitter, EmitterSet set, const EmitterTrackValues& values,
                  bool keepAlpha) {
    // The tracks leave the sprite's path alone, so the block changes where it lies: handing back
    // a changed copy would copy that path every frame for nothing.
    applyEmitterTracks(emitter._params, set, values, keepAlpha);
}
