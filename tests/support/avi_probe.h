// Reading capture files back the way players do: ffprobe's stream fields and ffmpeg's decoded
// frames and samples (Debian's ffmpeg package).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace avi_probe {

// Standard output of a shell command (its paths are test-made and quoted).
inline std::vector<uint8_t> run_command(const std::string& command) {
    std::vector<uint8_t> out;
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) {
        return out;
    }
    std::array<uint8_t, 65536> buffer{};
    for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;) {
        out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return out;
}

// A path as one shell word.
inline std::string quoted(const std::string& path) {
    std::string word = "'";
    for (const char c : path) {
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return word + "'";
}

// ffprobe's view of a file: "0.codec_type" -> "video" and so on, per stream.
inline std::map<std::string, std::string> probe(const std::string& path) {
    const std::vector<uint8_t> text =
        run_command("ffprobe -v error -count_packets -show_streams -of flat=s=. " + quoted(path));
    std::map<std::string, std::string> fields;
    std::istringstream lines(std::string(text.begin(), text.end()));
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        const std::string prefix = "streams.stream.";
        if (equals == std::string::npos || line.rfind(prefix, 0) != 0) {
            continue;
        }
        std::string value = line.substr(equals + 1);
        if (value.size() >= 2 && value.front() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        fields[line.substr(prefix.size(), equals - prefix.size())] = value;
    }
    return fields;
}

// The decoded video as top-down BGR rows, and the decoded audio as 16-bit values.
inline std::vector<uint8_t> decode_video(const std::string& path) {
    return run_command("ffmpeg -v error -i " + quoted(path) + " -map 0:v:0 -f rawvideo -pix_fmt bgr24 -");
}

inline std::vector<int16_t> decode_audio(const std::string& path) {
    const std::vector<uint8_t> bytes = run_command("ffmpeg -v error -i " + quoted(path) + " -map 0:a:0 -f s16le -");
    std::vector<int16_t> values(bytes.size() / 2);
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    return values;
}

}  // namespace avi_probe
