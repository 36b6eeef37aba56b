/*
 * Keeps a light's shadow matrices in step with its position and clip range, and redirects depth
 * rendering into its cube map. The position and near/far setters end in one shared rebuild of the
 * six face matrices; code that writes the position field directly has to call UpdateMatrices
 * afterwards. BeginShadowPass creates the GL objects on demand and stores the caller's state in
 * the light itself, where EndShadowPass finds it, so two passes of one light must not nest.
 */
#include "util/light/light.h"

#include <stdexcept>

#include <GL/glew.h>
#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "util/camera/cube_faces.h"
#include "util/camera/projection.h"
#include "util/color.h"
#include "util/log/log.h"

namespace {

// Viewport, accumulation-buffer, depth-buffer, lighting and line attribute groups.
constexpr GLbitfield kShadowPassAttributes = GL_VIEWPORT_BIT | GL_ACCUM_BUFFER_BIT | GL_DEPTH_BUFFER_BIT |
                                             GL_LIGHTING_BIT | GL_LINE_BIT;
static_assert(kShadowPassAttributes == 0xB44);

std::string Vec3Text(const glm::vec3& v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }

const char* LightTypeName(int32_t type) {
    switch (type) {
        case 0: return "directional";
        case 1: return "point";
        case 2: return "spot";
        default: return "other";
    }
}

}  // namespace

// Works on bytes from A to Z alone, so the result does not depend on the locale and the bytes of a
// UTF-8 name outside ASCII stay intact.
std::string LightName(const std::string& name) {
    std::string lower = name;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The face views have to be filled before the body runs, because both calls multiply by them.
Light::Light() : faceViews(CubeFaceViews()) {
    SetNearFar(0.01f, 20.0f);
    UpdateMatrices();
}

// A light that never began a shadow pass has both names at 0 and makes no GL call here; otherwise
// the context must still be current.
Light::~Light() {
    if (shadowFramebuffer != 0) glDeleteFramebuffers(1, &shadowFramebuffer);
    if (shadowCubeTexture != 0) glDeleteTextures(1, &shadowCubeTexture);
}

void Light::SetName(const std::string& newName) { name = LightName(newName); }

// Copies three components and leaves w as it is, so the position stays a point with w = 1.
void Light::SetPosition(const glm::vec3& newPosition) {
    position.x = newPosition.x;
    position.y = newPosition.y;
    position.z = newPosition.z;
    UpdateMatrices();
}

namespace {

// The product applies right to left: a world point is first moved so that the light is the origin,
// then turned into the face's view, then projected. With the light at (5, 15, 15), the point (5,
// 15, 14) reaches the face view as (0, 0, -1).
void RebuildFaceViewProjections(Light& light) {
    light.faceProjection = CubeFaceProjection(light.shadowNear, light.shadowFar);
    light.faceViewProjections.resize(light.faceViews.size());
    for (size_t face = 0; face < light.faceViews.size(); ++face) {
        light.faceViewProjections[face] = light.faceProjection * light.faceViews[face] * light.translation;
    }
}

}  // namespace

void Light::SetNearFar(float newNear, float newFar) {
    shadowNear = newNear;
    shadowFar = newFar;
    RebuildFaceViewProjections(*this);
}

void Light::UpdateMatrices() {
    translation = glm::translate(glm::mat4(1.0f), -glm::vec3(position));
    RebuildFaceViewProjections(*this);
}

void Light::CreateShadowTextures() {
    // The allocated size starts at -1, so the first pass always gets past this test with a
    // positive shadowSize; afterwards only a larger size allocates again.
    if (shadowSize <= shadowAllocatedSize) return;
    if (shadowCubeTexture == 0) {
        LogVerbose("Creating shadow textures of size {}", shadowSize);
        glGenTextures(1, &shadowCubeTexture);
        glBindTexture(GL_TEXTURE_CUBE_MAP, shadowCubeTexture);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_DEPTH_TEXTURE_MODE, GL_LUMINANCE);
        // With comparison on, a shadow sampler returns the result of reference <= stored depth
        // instead of the depth, 1 meaning lit.
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    } else {
        // A size raised after the first pass: the faces grow with it, so the viewport of the
        // pass never reaches past them.
        glBindTexture(GL_TEXTURE_CUBE_MAP, shadowCubeTexture);
    }
    // All six faces need the same size and format for the cube to be complete; the null pointer
    // reserves storage without filling it.
    for (GLenum face = 0; face < 6; ++face) {
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0,
                     GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    if (shadowFramebuffer == 0) glGenFramebuffers(1, &shadowFramebuffer);
    shadowAllocatedSize = shadowSize;
}

void Light::BeginShadowPass() {
    CreateShadowTextures();
    // These queries must come before the bind below, since afterwards they would report the
    // light's own frame buffer.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &savedDrawFramebuffer);
    glGetIntegerv(GL_DRAW_BUFFER, &savedDrawBuffer);
    glGetIntegerv(GL_READ_BUFFER, &savedReadBuffer);
    glGetIntegerv(GL_VIEWPORT, savedViewport.data());
    if (cullFront) {
        glPushAttrib(kShadowPassAttributes);
        glCullFace(GL_FRONT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glViewport(0, 0, shadowSize, shadowSize);
    glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, shadowCubeTexture, 0);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void Light::EndShadowPass() {
    // Draw and read buffer selections belong to the bound frame buffer, so the caller's has to be
    // bound again before they are set.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedDrawFramebuffer));
    glDrawBuffer(static_cast<GLenum>(savedDrawBuffer));
    glReadBuffer(static_cast<GLenum>(savedReadBuffer));
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    if (cullFront) glPopAttrib();
}

std::string Light::Print() const {
    std::string text = fmt::format("      Light [{}] type {} ({}):\n", name, type, LightTypeName(type));
    text += fmt::format("       position = {}\n", Vec3Text(glm::vec3(position)));
    text += fmt::format("       color = {}\n", Vec3Text(color));
    text += fmt::format("       intensity = {}\n", intensity);
    text += fmt::format("       range = {}", range);
    if (type == 2) text += fmt::format("\n       cone = {}, {}", innerCone, outerCone);
    LogVerbose("{}", text);
    return text;
}

// Near and far keep a ratio of 1 to 2000 at any scale; a scale of 10 gives 0.01 and 20. The
// position is written field by field, which makes the UpdateMatrices call below necessary.
void ApplyLightTracks(Light& light, float scale, const LightTrackValues& values) {
    light.SetNearFar(scale * 0.001f, scale * 2.0f);
    light.position.x = values.position.x;
    light.position.y = values.position.y;
    light.position.z = values.position.z;
    light.UpdateMatrices();
    light.color = hsl_to_rgb(values.hsl);
    light.intensity = values.intensity;
    light.shadowClip = values.shadowClip;
    light.range = values.range;
}

void transform_vec3(const glm::mat4& matrix, std::vector<float>& values, size_t start) {
    // Testing start first keeps the unsigned subtraction from wrapping. Five values with start 3
    // leave 2 and throw; six leave 3 and pass.
    if (start > values.size() || values.size() - start < 3) {
        throw std::runtime_error("transform_vec3 passed a vector that is too small");
    }
    // The resulting w is dropped without a divide, so the matrix should be affine.
    const glm::vec4 point = matrix * glm::vec4(values[start], values[start + 1], values[start + 2], 1.0f);
    values[start] = point.x;
    values[start + 1] = point.y;
    values[start + 2] = point.z;
}
