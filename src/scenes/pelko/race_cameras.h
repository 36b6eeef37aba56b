// The race's rules that need no GL: which camera a static-camera name stands for, which camera
// the race draws through, when its animation is, and how its translucent materials are thickened.
//
//   auto map = mapStaticCameras(cameraNames, "old - the race pt 1-Static_Camera_");
//   world._camera_number = raceCameraIndex(map, music.get_int("cameraNumber"), world._camera_number, count);
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The number N of a camera named prefix + N (decimal, as the standard string-to-int conversion
// reads it: leading digits, an optional sign). None when the name lacks the prefix, or when no
// number follows it or the number does not fit an int: such a camera is an ordinary one.
std::optional<int32_t> staticCameraNumber(std::string_view name, std::string_view prefix);

// Static-camera number -> index in the camera list; a later camera with the same number wins.
std::map<int32_t, int32_t> mapStaticCameras(const std::vector<std::string>& cameraNames, std::string_view prefix);

// The camera the race draws through for the cameraNumber track value n: the static camera numbered
// n when there is one, the last camera (the track-driven one) for a negative n, else `current`
// (what the common scene settings chose).
int32_t raceCameraIndex(const std::map<int32_t, int32_t>& staticCameras, int32_t n, int32_t current,
                        std::size_t cameraCount);

// Music seconds shifted by an offset in beats at the music's tempo.
double raceAnimationTime(double seconds, float offsetBeats, double bpm);

// A translucent material's alpha, four times as opaque but never quite opaque; 0.99 and above stay.
float thickenedAlpha(float alpha);
