#include "util/texture/sample_count.h"

int32_t MaxSupportedSamples(GLenum target, GLenum internalFormat) {
    // The query takes sized formats; unsized depth storage is 24-bit here.
    const GLenum queried = internalFormat == GL_DEPTH_COMPONENT ? GL_DEPTH_COMPONENT24 : internalFormat;
    GLint counts = 0;
    GLint samples = 0;
    if (glGetInternalformativ != nullptr) {
        glGetInternalformativ(target, queried, GL_NUM_SAMPLE_COUNTS, 1, &counts);
        if (counts > 0) {
            // The list is in descending order: the first value is the largest.
            glGetInternalformativ(target, queried, GL_SAMPLES, 1, &samples);
        }
    }
    if (samples <= 0) {
        glGetIntegerv(GL_MAX_SAMPLES, &samples);
    }
    return samples;
}
