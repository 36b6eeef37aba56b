/*
 * Draws a particle cloud from vertex data that is rebuilt on the CPU for every frame. Construction
 * loads the sprite, builds the billboard program and creates a vertex buffer name. Each `render`
 * then reads the current model-view matrix, transforms and optionally sorts the centres, expands
 * each centre to four vertices, uploads them all and draws a range of them as quads. All four
 * vertices of a square carry the same centre, and the vertex program spreads them apart. The
 * working lists are members, so their storage is reused between frames.
 */
#include "effects/particles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

#include <glm/gtc/type_ptr.hpp>

#include "platform/random/random.h"
#include "util/log/exit_msg.h"
#include "util/log/log.h"
#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

namespace {

// Vertex body of the billboard program: each of a square's four vertices sits at the particle's
// centre and is pushed out along the camera's axes by its texture coordinate.
constexpr const char* kBillboardVertexBody = R"(
    float rsign = gl_MultiTexCoord0.s - 0.5;
    float usign = gl_MultiTexCoord0.t - 0.5;
    vec3 corner = gl_Vertex.xyz + (right * rsign + up * usign) * size;
    gl_Position = gl_ModelViewProjectionMatrix * vec4(corner, gl_Vertex.w);
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;)";

// The uniforms `right`, `up` and `size` must keep the names that `render` sets. `render` does not
// set `texture`: a sampler uniform starts at 0, which is the unit the sprite is bound to.
std::shared_ptr<ShaderProgram> makeBillboardProgram() {
    auto constructor = std::make_shared<ShaderConstructor>("EffectsParticles", 120);
    constructor->AddPiece(VertexGlobals, ShaderPieceKind::Inline, "uniform vec3 right;");
    constructor->AddPiece(VertexGlobals, ShaderPieceKind::Inline, "uniform vec3 up;");
    constructor->AddPiece(VertexGlobals, ShaderPieceKind::Inline, "uniform float size;");
    constructor->AddPiece(VertexBody, ShaderPieceKind::Inline, kBillboardVertexBody);
    constructor->AddPiece(FragmentGlobals, ShaderPieceKind::Inline, "uniform sampler2D texture;");
    constructor->AddPiece(FragmentBody, ShaderPieceKind::Inline,
                          "gl_FragColor = texture2D( texture, gl_TexCoord[0].xy ) * gl_Color;");
    return std::make_shared<ShaderProgram>(constructor);
}

// The corners go round the square's edge, as GL_QUADS needs; a crossed order would fold the quad.
// The vertex program subtracts 0.5, so (0, 0) becomes the corner half a `size` left and down.
constexpr float kCornerTexCoords[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};

}  // namespace

// With 30 particles, 10 to 50 gives {10, 20} and 40 to 50 gives {40, 0}. Equality is tested before
// clamping, so 5 to 5 draws the whole cloud, while 5 to 9 of 5 particles draws nothing.
ParticleRange particle_draw_range(uint64_t drawStart, uint64_t drawEnd, uint64_t particleCount) {
    if (drawStart == drawEnd) {
        return {0, particleCount};
    }
    const uint64_t end = std::min(drawEnd, particleCount);
    // The values are unsigned, so without this exit a start past the end would wrap to a huge
    // count.
    if (drawStart >= end) {
        return {drawStart, 0};
    }
    return {drawStart, end - drawStart};
}

// glm stores matrices by column, so elements 0, 4 and 8 form the first row. The identity gives (1,
// 0, 0) and (0, 1, 0). The rows are not normalised: a scale in the matrix carries over to the
// axes.
std::pair<glm::vec3, glm::vec3> billboard_axes(const glm::mat4& modelView) {
    const float* m = glm::value_ptr(modelView);
    return {glm::vec3(m[0], m[4], m[8]), glm::vec3(m[1], m[5], m[9])};
}

void back_to_front_order(const std::vector<glm::vec3>& positions, const glm::mat4& modelView,
                         std::vector<float>& depths, std::vector<size_t>& order) {
    depths.resize(positions.size());
    std::transform(positions.begin(), positions.end(), depths.begin(), [&](const glm::vec3& position) {
        const float depth = (modelView * glm::vec4(position, 1.0f)).z;
        // A NaN would break the strict ordering std::sort requires. Infinity compares normally and
        // sorts behind every finite depth.
        return std::isnan(depth) ? std::numeric_limits<float>::infinity() : depth;
    });
    order.resize(positions.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // An unstable sort with the index as the tie-break gives the stable order without the buffer a
    // stable sort takes from the heap.
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return depths[a] < depths[b] || (depths[a] == depths[b] && a < b); });
}

// Each slot takes 12 position, 8 texture coordinate and 16 colour floats, 36 in all. For two slots
// the sections start at floats 0, 24 and 40 of 72. `render` repeats this layout as byte offsets,
// so both must change together.
void fill_particle_vertices(const std::vector<glm::vec3>& centres, const glm::vec3& colour,
                            const std::vector<float>& alphas, std::vector<float>& vertexData) {
    const size_t count = centres.size();
    vertexData.resize(count * Particles::kFloatsPerParticle);
    float* positions = vertexData.data();
    float* texCoords = positions + count * 12;
    float* colours = texCoords + count * 8;
    for (size_t slot = 0; slot < count; ++slot) {
        // A non-empty alpha list must cover every slot, because the index is not checked here.
        const float alpha = alphas.empty() ? 1.0f : alphas[slot];
        for (size_t corner = 0; corner < 4; ++corner) {
            std::copy_n(&centres[slot].x, 3, positions + slot * 12 + corner * 3);
            const float rgba[4] = {colour.r, colour.g, colour.b, alpha};
            std::copy_n(rgba, 4, colours + slot * 16 + corner * 4);
        }
        std::copy_n(kCornerTexCoords, 8, texCoords + slot * 8);
    }
}

// `render` calls this before `placeDrawnCentres`, which indexes the alphas by particle number.
void check_particle_alphas(size_t alphaCount, size_t particleCount) {
    if (alphaCount != 0 && alphaCount != particleCount) {
        ExitMsg(__FILE__, __LINE__, "Particle alphas specified, but does not match particles size ({} vs {})",
                alphaCount, particleCount);
    }
}

Particles::Particles(const glm::vec3& colour, const std::vector<glm::vec3>& positions, const std::string& texturePath)
    : colour_(colour) {
    particles_.reserve(positions.size());
    for (const glm::vec3& position : positions) {
        particles_.push_back(Particle{position, position, position, glm::vec3(0.0f), colour});
    }
    // The particles must be in place first, since `init` sizes the vertex data from their number.
    init(texturePath);
}

Particles::~Particles() {
    if (vertexBuffer_ != 0) {
        glDeleteBuffers(1, &vertexBuffer_);
    }
}

void Particles::init(const std::string& texturePath) {
    platform::srand(7);
    const std::string path = texturePath.empty() ? kDefaultParticleSprite : texturePath;
    bool loaded = false;
    // Loading can fail by exception or by returning false. Both end in the fatal message below,
    // the exception with its own text logged first.
    try {
        loaded = sprite_.load(path, true, true, GL_LINEAR, GL_LINEAR);
    } catch (const std::runtime_error& error) {
        LogLine("Particles: {}", error.what());  // a file the data layer cannot give
    }
    if (!loaded) {
        ExitMsg(__FILE__, __LINE__, "Failed to load texture");
    }
    program_ = makeBillboardProgram();
    size = 0.25f;
    depthSort = false;
    vertexData_.assign(particles_.size() * kFloatsPerParticle, 0.0f);
    glGenBuffers(1, &vertexBuffer_);
}

// Returns a reference to one of two member lists, whose contents the next call overwrites.
const std::vector<glm::vec3>& Particles::placeDrawnCentres(const glm::mat4& modelView) {
    centres_.resize(particles_.size());
    std::transform(particles_.begin(), particles_.end(), centres_.begin(), [&](const Particle& particle) {
        return glm::vec3(modelMatrix * glm::vec4(particle.position, 1.0f));
    });
    // The copy already serves unsorted drawing, and it gives the list the length that the sorted
    // writes below rely on.
    orderedAlphas_.assign(alphas.begin(), alphas.end());
    if (!depthSort) {
        return centres_;
    }
    back_to_front_order(centres_, modelView, depths_, order_);
    sortedCentres_.resize(order_.size());
    for (size_t slot = 0; slot < order_.size(); ++slot) {
        sortedCentres_[slot] = centres_[order_[slot]];
        if (!alphas.empty()) {
            // Reads from `alphas`, not from the copy, whose earlier slots are already overwritten.
            // With order {2, 0, 1}, slot 0 takes the centre and alpha of particle 2.
            orderedAlphas_[slot] = alphas[order_[slot]];
        }
    }
    return sortedCentres_;
}

void Particles::render(double /*beats*/) {
    check_particle_alphas(alphas.size(), particles_.size());
    glEnable(GL_BLEND);
    glDisable(GL_COLOR_MATERIAL);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(sprite_._tex_target, sprite_._texture_id);
    glEnable(sprite_._tex_target);

    glm::mat4 modelView(1.0f);
    glGetFloatv(GL_MODELVIEW_MATRIX, glm::value_ptr(modelView));
    const auto [right, up] = billboard_axes(modelView);
    program_->Bind();
    program_->SetUniformVec3("right", right);
    program_->SetUniformVec3("up", up);
    program_->SetUniformFloat("size", size);

    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    if (depthSort) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    const std::vector<glm::vec3>& centres = placeDrawnCentres(modelView);
    fill_particle_vertices(centres, colour_, orderedAlphas_, vertexData_);

    const size_t count = particles_.size();
    // The buffer must be bound before the pointer calls, which then take their last argument as a
    // byte offset into it.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexData_.size() * sizeof(float)), vertexData_.data(),
                 GL_DYNAMIC_DRAW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    // Twelve position floats of 4 bytes make 48 bytes per particle. The colours follow 8 more
    // floats later, at 80.
    glTexCoordPointer(2, GL_FLOAT, 0, reinterpret_cast<const void*>(48 * count));
    glColorPointer(4, GL_FLOAT, 0, reinterpret_cast<const void*>(80 * count));
    // The range counts slots in drawing order. With `depthSort` on, 0 to 10 therefore means the
    // ten farthest particles, not the first ten in the list.
    const ParticleRange range = particle_draw_range(drawStart, drawEnd, count);
    if (range.count > 0) {
        glDrawArrays(GL_QUADS, static_cast<GLint>(range.first * 4), static_cast<GLsizei>(range.count * 4));
    }
    // The arrays and the buffer binding are global GL state, and later client-array draws would
    // otherwise read from this buffer. The program stays bound.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace Effects
