/*
 * Holds the race's rules as functions of their arguments alone, without state. mapStaticCameras
 * runs staticCameraNumber over the camera names once, and raceCameraIndex then consults the
 * resulting map; the other two are independent calculations.
 */
#include "scenes/pelko/race_cameras.h"

#include <algorithm>
#include <cctype>
#include <charconv>

std::optional<int32_t> staticCameraNumber(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) {
        return std::nullopt;
    }
    std::string_view rest = name.substr(prefix.size());
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front())) != 0) {
        rest.remove_prefix(1);
    }
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are removed first.
    if (!rest.empty() && rest.front() == '+') {
        rest.remove_prefix(1);
    }
    int32_t number = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    // This covers both missing digits and overflow. Text after the digits is no error: "7b" yields
    // 7.
    if (error != std::errc{}) {
        return std::nullopt;
    }
    return number;
}

std::map<int32_t, int32_t> mapStaticCameras(const std::vector<std::string>& cameraNames, std::string_view prefix) {
    std::map<int32_t, int32_t> cameras;
    for (std::size_t i = 0; i < cameraNames.size(); ++i) {
        if (const auto number = staticCameraNumber(cameraNames[i], prefix)) {
            cameras[*number] = static_cast<int32_t>(i);
        }
    }
    return cameras;
}

int32_t raceCameraIndex(const std::map<int32_t, int32_t>& staticCameras, int32_t n, int32_t current,
                        std::size_t cameraCount) {
    if (const auto found = staticCameras.find(n); found != staticCameras.end()) {
        return found->second;
    }
    if (n < 0 && cameraCount > 0) {
        return static_cast<int32_t>(cameraCount - 1);
    }
    return current;
}

double raceAnimationTime(double seconds, float offsetBeats, double bpm) {
    // Two beats at 120 bpm add one second; bpm must not be 0.
    return seconds + static_cast<double>(offsetBeats) * 60.0 / bpm;
}

float thickenedAlpha(float alpha) {
    // 0.2 becomes 0.8, while 0.5 would become 2 and is capped at 0.99.
    return alpha < 0.99f ? std::min(alpha * 4.0f, 0.99f) : alpha;
}
