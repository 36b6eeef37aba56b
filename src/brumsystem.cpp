/*
 * Builds the process-wide settings record for one production. configureSceneSet() installs a fresh
 * SystemConfig in the globals, stores the two build numbers, lets a switch overwrite the defaults
 * with the production's values, and lastly derives the track folder. Readers reach the record
 * through getSystemGlobals(), whose config pointer is null until that call has run.
 */
#include "brumsystem.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>

namespace {

constexpr const char* kBrumvaleLogo = "data/common/images/brumvale_logo_16_9.png";

// Writes only what differs from the defaults in SystemConfig, so the record must be fresh when it
// arrives here. Sets 6, 9, 11 and 12 name no bpm and keep 75, for example, and sets without an
// aspect ratio keep 21:9.
void applySceneSet(SystemConfig& config) {
    switch (config.sceneSet) {
    case 0:
        config.title = "Internal debug";
        config.loaderImage = kBrumvaleLogo;
        config.loadingHoldMs = 500;
        config.musicFile = "data/music/brumvale-skyward.xml";
        config.bpm = 136.0f;
        config.musicVolume = 0.0f;
        break;
    case 3:
        config.title = "quenby - round trip";
        config.loadingScreenKind = 2;
        config.loadingHoldMs = 1000;
        config.musicFile = "data/music/Droskel_-_Round_Trip.mp3";
        config.bpm = 128.0f;
        break;
    case 4:
        config.title = "quenby - copper tide blue";
        config.loadingScreenKind = 2;
        config.loadingHoldMs = 2500;
        config.musicFile = "data/music/Droskel-Copper_Tide_Blue.mp3";
        config.bpm = 128.0f;
        break;
    case 5:
        config.title = "quenby - velmora";
        config.loadingScreenKind = 2;
        config.loadingHoldMs = 2500;
        config.musicFile = "data/music/velmora.xml";
        config.bpm = 666.0f;
        break;
    case 6:
        config.title = "QUORL 2019";
        config.loaderImage = kBrumvaleLogo;
        config.loadingHoldMs = 1500;
        config.musicFile = "data/music/quorl2019.xml";
        break;
    case 7:
        config.title = "Brumvale Reclaim Line";
        config.loaderImage = kBrumvaleLogo;
        config.loadingHoldMs = 1000;
        config.musicFile = "data/music/vindhaug2020.xml";
        config.bpm = 140.0f;
        config.beatOffset = -0.04f;
        break;
    case 8:
        config.title = "Brumvale Skyward";
        config.loaderImage = kBrumvaleLogo;
        config.loadingHoldMs = 500;
        config.musicFile = "data/music/brumvale-skyward.xml";
        config.bpm = 160.0f;
        break;
    case 9:
        config.title = "Crate Away";
        config.loaderImage = kBrumvaleLogo;
        config.loadingHoldMs = 500;
        config.musicFile = "data/music/quorl_2022_acid.xml";
        config.aspectNumerator = 16;
        config.aspectDenominator = 9;
        break;
    case 10:
        config.title = "The Tram That Keeps Time";
        config.loaderImage = kBrumvaleLogo;
        config.loadingHoldMs = 500;
        config.musicFile = "data/music/hey-fribbo-09.mp3";
        config.bpm = 136.0f;
        break;
    case 11:
        config.title = "ZAG - Kjelhus";
        config.loaderImage = "data/scenes/quorl2025/loader.png";
        config.loadingHoldMs = 500;
        config.musicFile = "data/scenes/quorl2025/music/holmgard-forever.xml";
        config.aspectNumerator = 16;
        config.aspectDenominator = 9;
        config.progressBarOffsetY = -0.24f;
        break;
    case 12:
        config.title = "PELKO";
        config.loaderImage = "data/scenes/pelko/loading-logo_qtx_06.png";
        config.loadingHoldMs = 1500;
        config.musicFile = "data/music/gloamfest/pelko.xml";
        config.aspectNumerator = 16;
        config.aspectDenominator = 9;
        config.progressBarOffsetY = -0.02f;
        config.loaderImageOffsetY = 0.02f;
        break;
    default:
        throw std::runtime_error("Unknown scene set in brumsystem!");
    }
}

}  // namespace

SystemConfig::SystemConfig() { setSyncHost("127.0.0.1"); }

std::string SystemConfig::syncHostName() const {
    // The search ends at the array's end if it finds no zero, so the string can't run past the
    // buffer.
    const auto end = std::find(syncHost.begin(), syncHost.end(), '\0');
    return std::string(syncHost.begin(), end);
}

void SystemConfig::setSyncHost(const std::string& host) {
    // Clearing first keeps the tail of a longer earlier name from showing behind a shorter one. At
    // most 255 characters are copied, so the last byte stays zero; a name of 300 characters is cut
    // to 255.
    syncHost.fill('\0');
    std::memcpy(syncHost.data(), host.data(), std::min(host.size(), syncHost.size() - 1));
}

SystemGlobals& getSystemGlobals() {
    // Constructed on the first call, so code that runs during static initialisation can use it
    // too.
    static SystemGlobals globals;
    return globals;
}

bool use_test_sizes() {
    const std::unique_ptr<SystemConfig>& config = getSystemGlobals().config;
    // Before a configuration is installed the answer is false rather than a null dereference.
    return config != nullptr && config->testSizes;
}

std::string trackFolder(int32_t sceneSet, int32_t dataFileMode) {
    constexpr int32_t kPlainFiles = 0;
    constexpr int32_t kDefaultSceneSet = 11;
    const std::string shared = "data/sync_tracker/";
    // Set 3 with loose files gives data/sync_tracker/set3/, while set 3 in mode 1 or 2, and set 11
    // in every mode, give data/sync_tracker/.
    if (dataFileMode != kPlainFiles || sceneSet == kDefaultSceneSet) {
        return shared;
    }
    return fmt::format("{}set{}/", shared, sceneSet);
}

void configureSceneSet(const int32_t& sceneSet, const int32_t& dataFileMode) {
    SystemGlobals& globals = getSystemGlobals();
    // Destroys any earlier record, so pointers and references into the old one must not be kept
    // across this call.
    globals.config = std::make_unique<SystemConfig>();
    SystemConfig& config = *globals.config;
    config.sceneSet = sceneSet;
    config.dataFileMode = dataFileMode;
    applySceneSet(config);
    config.trackBase = trackFolder(sceneSet, dataFileMode);
}
