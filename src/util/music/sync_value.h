// One named sync value of the music clock: a name opened once with a default, backed by a track of
// the sync device (or by the default alone when it was opened without the device).
#pragma once

#include <cstdint>
#include <string>

class SyncTrack;

struct SyncValue {
    SyncTrack* track = nullptr;  // owned by the sync device
    std::string name;            // compared exactly: case-sensitive, whole string
    float default_value = 0.0f;
};
