/*
 * Turns the text of a "d" attribute into path segments in one pass from left to right. A drawing
 * command's letter only selects what follows; the text up to the next letter is read as numbers,
 * grouped into points, and a segment is added as soon as the command has enough of them. The pen
 * position and the sub-path's start carry over from one segment to the next. A line that returns
 * to the sub-path's start is held back until the next step shows whether a close replaces it.
 */
#include "util/vectorengine/path_data.h"

#include <optional>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "util/vectorengine/svg_error.h"
#include "util/vectorengine/svg_numbers.h"

namespace Vectors {

namespace {

// Q and T are listed although walk refuses them, so that a number run ends in front of them. The
// letter e is absent, which keeps an exponent such as 1e3 inside its run.
constexpr std::string_view kCommandLetters = "mMcClLvVhHzZsSqQtTaA";
constexpr std::string_view kMalformed = "Malformed svg, unused coords in the pipeline when moving to new command!";

bool isSeparator(char c) noexcept {
    // SVG's whitespace and the comma.
    return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isRelative(char command) noexcept {
    return command >= 'a' && command <= 'z';
}

char upper(char command) noexcept {
    return isRelative(command) ? static_cast<char>(command - 'a' + 'A') : command;
}

// Holds the reading state for one string of path data. The path is kept by reference and must
// outlive the walker; walk does not reset the state, so each string needs a new walker.
class PathDataWalker {
public:
    explicit PathDataWalker(Path& path) : path_(path) {}

    void walk(std::string_view data) {
        size_t i = 0;
        while (i < data.size()) {
            const char c = data[i];
            if (isSeparator(c)) {
                ++i;
            } else if (c == 'Q' || c == 'T' || c == 'q' || c == 't') {
                throw SvgError(fmt::format("Support for command {} not implemented yet!", data.substr(i)));
            } else if (c == 'Z' || c == 'z') {
                requireNothingPending();
                returnLine_.reset();  // the close draws that line itself
                path_.addSegment(std::make_unique<SegmentClose>());
                current_ = subpathStart_;
                command_ = c;
                ++i;
            } else if (kCommandLetters.find(c) != std::string_view::npos) {
                // Leftovers are checked before the command changes: in "C 1 1 2 2 L 5 5" two of
                // the curve's three points still wait when L arrives, and the line would otherwise
                // take one of them as its own.
                requireNothingPending();
                command_ = c;
                firstPointOfMove_ = true;
                ++i;
            } else {
                if (command_ == '\0') {
                    throw SvgError("Got coords in path before command!");
                }
                size_t end = data.find_first_of(kCommandLetters, i);
                if (end == std::string_view::npos) {
                    end = data.size();
                }
                consume(parseFloatList(data.substr(i, end - i)));
                i = end;
            }
        }
        flushReturnLine();  // numbers still pending at the end are dropped
    }

private:
    void requireNothingPending() const {
        if (!pendingPoints_.empty() || !pendingArc_.empty()) {
            throw SvgError(std::string(kMalformed));
        }
    }

    void consume(const std::vector<float>& values) {
        const char kind = upper(command_);
        // Of an arc's seven numbers only the last two, its end point, are used; the others just
        // have to be counted off. An incomplete set stays pending and makes the next command fail.
        if (kind == 'A') {
            for (const float value : values) {
                pendingArc_.push_back(value);
                if (pendingArc_.size() == 7) {
                    const glm::vec3 p(pendingArc_[5], pendingArc_[6], 0.0f);
                    pendingArc_.clear();
                    pendingPoints_.push_back(p);
                    act();
                }
            }
            return;
        }
        // Each number is a whole point here. The absolute forms take the other coordinate from the
        // pen and the relative ones set it to 0, because act adds the pen position to relative
        // points: from (10, 20), "H 15" and "h 5" both end at (15, 20).
        if (kind == 'H' || kind == 'V') {
            for (const float value : values) {
                glm::vec3 p;
                if (command_ == 'H') {
                    p = glm::vec3(value, current_.y, 0.0f);
                } else if (command_ == 'h') {
                    p = glm::vec3(value, 0.0f, 0.0f);
                } else if (command_ == 'V') {
                    p = glm::vec3(current_.x, value, 0.0f);
                } else {
                    p = glm::vec3(0.0f, value, 0.0f);
                }
                pendingPoints_.push_back(p);
                act();
            }
            return;
        }
        for (size_t k = 0; k < values.size(); k += 2) {
            // With an odd count the last x has no partner and its y becomes 0: "L 10 20 30" gives
            // lines to (10, 20) and (30, 0).
            const float y = k + 1 < values.size() ? values[k + 1] : 0.0f;
            pendingPoints_.emplace_back(values[k], y, 0.0f);
            act();
        }
    }

    // Runs the current command once it has all its points.
    void act() {
        const char kind = upper(command_);
        // H and V points are already absolute; h and v hold their one offset.
        const glm::vec3 origin = isRelative(command_) ? current_ : glm::vec3(0.0f);
        switch (kind) {
            case 'M':
                // Only the first pair after the letter moves. With the pen at the origin, "m 1 1 2
                // 0" moves to (1, 1) and then draws a line to (3, 1).
                if (firstPointOfMove_) {
                    const glm::vec3 p = origin + pendingPoints_[0];
                    pendingPoints_.clear();
                    // A line held back belongs to the previous sub-path, so it must be added
                    // before the move.
                    flushReturnLine();
                    path_.addSegment(std::make_unique<SegmentMove>(p));
                    subpathStart_ = current_ = p;
                    firstPointOfMove_ = false;
                } else {
                    lineTo(origin + takeOne());
                }
                break;
            case 'L':
            case 'H':
            case 'V':
            case 'A':
                lineTo(origin + takeOne());
                break;
            case 'C':
                if (pendingPoints_.size() == 3) {
                    const glm::vec3 c1 = origin + pendingPoints_[0];
                    const glm::vec3 c2 = origin + pendingPoints_[1];
                    const glm::vec3 end = origin + pendingPoints_[2];
                    pendingPoints_.clear();
                    addCubic(SegmentTypeCubic, c1, c2, end);
                }
                break;
            case 'S':
                if (pendingPoints_.size() == 2) {
                    const glm::vec3 c2 = origin + pendingPoints_[0];
                    const glm::vec3 end = origin + pendingPoints_[1];
                    pendingPoints_.clear();
                    // The x and y of the first control point do not matter here, as
                    // SegmentCubic::appendToContour overwrites them for this type.
                    addCubic(SegmentTypeSmoothCubic, glm::vec3(0.0f), c2, end);
                }
                break;
            default:
                break;  // numbers after a close stay pending
        }
    }

    glm::vec3 takeOne() {
        const glm::vec3 p = pendingPoints_[0];
        pendingPoints_.clear();
        return p;
    }

    void lineTo(const glm::vec3& p) {
        // An earlier line held back has to go in before this one. The comparison below is exact,
        // so a line that ends merely near the start is added at once.
        flushReturnLine();
        if (p.x == subpathStart_.x && p.y == subpathStart_.y) {
            // A line back to the sub-path's start is dropped only when a close follows at once.
            returnLine_ = p;
        } else {
            path_.addSegment(std::make_unique<SegmentLine>(p));
        }
        current_ = p;
    }

    void addCubic(SegmentType type, const glm::vec3& c1, const glm::vec3& c2, const glm::vec3& end) {
        flushReturnLine();
        path_.addSegment(std::make_unique<SegmentCubic>(type, c1, c2, end));
        current_ = end;
    }

    void flushReturnLine() {
        if (returnLine_) {
            path_.addSegment(std::make_unique<SegmentLine>(*returnLine_));
            returnLine_.reset();
        }
    }

    Path& path_;
    char command_ = '\0';
    bool firstPointOfMove_ = false;
    glm::vec3 current_{0.0f};
    glm::vec3 subpathStart_{0.0f};
    std::vector<glm::vec3> pendingPoints_;
    std::vector<float> pendingArc_;
    std::optional<glm::vec3> returnLine_;
};

}  // namespace

void readPathData(std::string_view data, Path& path) {
    PathDataWalker(path).walk(data);
}

}  // namespace Vectors
