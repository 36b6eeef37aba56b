// A private, empty current folder with a fresh data layer in plain-file mode, for tests whose code
// reads assets through DataFile. Files are written relative to it; the previous folder comes back
// when the object goes away.
//
//   TempDataFolder folder;
//   folder.write("data/shaders/flat.vert", "#version 420\n...");
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

class TempDataFolder {
public:
    TempDataFolder();
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;
    ~TempDataFolder();

    void write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) const;
    void write(const std::filesystem::path& path, std::string_view text) const;

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};
