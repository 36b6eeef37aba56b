// The Live-set reader: the notes of an arrangement's MIDI tracks and the set's master tempo, from
// the set's XML (a ".als" file is gzip-compressed XML; the caller decompresses it).
//
// Per MIDI track, every arrangement clip's notes are placed at the clip's start; a looping clip
// repeats its notes every loop length until the clip's end. Audio tracks, automation, devices and
// velocities are not read. Every element the reader walks through must be present: a set without
// one, with a loop of no length, a key outside 0..127 or a tempo that is not a positive number is
// refused with a MusicLoadError that names what is wrong.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "util/music/notes/note_data.h"

// `path` names the set in messages. The XML may end with a terminating zero.
std::unique_ptr<NoteData> parse_als_text(std::span<const uint8_t> xml, std::string_view path);

// Reads a gzip-compressed Live set through the data-file layer.
std::unique_ptr<NoteData> parse_als(const std::string& path);
