// What the engine makes while a production plays (a shader program, a font's glyphs, a texture, a
// frame buffer, room for a list that grew), in the log with the frame and the scene it was made for.
// Work like this belongs to loading; the capture checks and the frame report read these lines to
// name what a slow or allocating frame did.
//
//   set_drawing_scene(frame, scene);                // the scene manager, around each scene's draw
//   log_made("shader program", program.name());    // wherever something is made
//   { const PreparationScope preparing; ... }       // made on purpose ahead of its first draw
//   log_grown("list", "particles of a cloud to 128");  // a list that took more room in a frame
//
// Lines: while loading (no frame yet) "Prepared <kind>: <name>", and in a frame
// "Frame <n> made at first use: scene <s> <kind>: <name>" or, inside a PreparationScope,
// "Frame <n> prepared: scene <s> <kind>: <name>" (scene -1: outside every scene's draw). A name
// on several lines is logged on one. A list that grows in a frame (its room was not made ahead, as
// a count the tracks set rose past it) is "Frame <n> grew: scene <s> <kind>: <name>"; while loading
// it is not logged. They are detail lines (LogDetail): a program with a full log file writes them
// only there.
#pragma once

#include <cstdint>
#include <string_view>

// The frame being drawn (-1 before the first) and the scene drawing in it (-1 for none).
void set_drawing_scene(int32_t frame, int32_t scene) noexcept;
int32_t drawing_frame() noexcept;
int32_t drawing_scene() noexcept;

void log_made(std::string_view kind, std::string_view name);
void log_grown(std::string_view kind, std::string_view name);

// While one lives, what is made is logged as prepared rather than made at first use.
class PreparationScope {
public:
    PreparationScope() noexcept;
    ~PreparationScope();
    PreparationScope(const PreparationScope&) = delete;
    PreparationScope& operator=(const PreparationScope&) = delete;
};
