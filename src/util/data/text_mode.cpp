/*
 * Tells text open modes from binary ones and squeezes CR LF to LF within the buffer, the write
 * index never passing the read index.
 */
#include "util/data/text_mode.h"

#include <cstring>

bool is_text_mode(std::string_view openMode) noexcept {
    return openMode.find('b') == std::string_view::npos;
}

size_t translate_crlf(uint8_t* bytes, size_t size) noexcept {
    // Skip the untouched prefix quickly; most text files have no CR at all.
    const void* firstCr = size > 0 ? std::memchr(bytes, '\r', size) : nullptr;
    if (firstCr == nullptr) {
        return size;
    }
    size_t write = static_cast<size_t>(static_cast<const uint8_t*>(firstCr) - bytes);
    for (size_t read = write; read < size; ++read) {
        // Only the CR is dropped and the LF is copied next turn, so CR CR LF becomes CR LF.
        if (bytes[read] == '\r' && read + 1 < size && bytes[read + 1] == '\n') {
            continue;
        }
        bytes[write++] = bytes[read];
    }
    return write;
}
