// Sample counts of multisampled attachments.
#pragma once

#include <cstdint>

#include <GL/glew.h>

// The largest sample count the implementation supports for the internal format on the target
// (GL_TEXTURE_2D_MULTISAMPLE or GL_RENDERBUFFER); GL_MAX_SAMPLES when the format gives no answer.
int32_t MaxSupportedSamples(GLenum target, GLenum internalFormat);

// The requested count, lowered to what the format supports.
inline uint32_t LowerSampleCount(uint32_t requested, int32_t supported) {
    return supported > 0 && static_cast<uint32_t>(supported) < requested ? static_cast<uint32_t>(supported)
                                                                          : requested;
}
