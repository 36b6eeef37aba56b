// The music description: an XML file naming the audio file, its note data, a tempo multiplier and
// the modulators. Its reader calls Music::load_stream for the audio and replaces the tempo.
#include "util/log/exit_msg.h"
#include "util/music/music.h"

void Music::load_xml(const std::string& path) {
    // The reader of music descriptions is not part of this build yet.
    ExitMsg(__FILE__, __LINE__, "Music descriptions are not supported by this build: {}", path);
}
