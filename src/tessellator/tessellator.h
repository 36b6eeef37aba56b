// The polygon tessellator: cuts one planar polygon, given as one closed contour of 2D points, into
// triangles by the odd winding rule (a point is inside when a ray from it crosses the contour an odd
// number of times). Self-crossing, repeated, collinear and coincident points are all accepted.
//
//   std::unique_ptr<Tessellator> tess = Tessellator::create();   // nullptr when out of memory
//   tess->addContour(points, count);                               // count (x, y) float pairs
//   if (tess->tessellate() == 1) {
//       // outputVertices(): x, y per vertex; outputElements(): three vertex indices per triangle,
//       // -1 for a missing corner; every triangle turns the same way as the input contour.
//   }
//   Tessellator::destroy(std::move(tess));
//
// One object serves one polygon: create, one contour, one tessellate, read, destroy. tessellate()
// returns 0 when memory ran out, when no contour was added, or when the contour was refused: a
// coordinate that is not finite or lies beyond kMaxCoordinate in magnitude (the sweep needs room
// around the polygon that such values would overflow). Failures never leave through anything but
// the result. Output vertices are input points, or for a crossing of two edges a blend of the four
// end points that lies at the crossing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TessMesh;
template <typename Item>
class TessBucketPool;
struct TessRegion;

class Tessellator {
public:
    static constexpr int kRegionsPerBlock = 256;
    static constexpr float kMaxCoordinate = 1.0e15f;

    // A new tessellator with its region pool, or nullptr when memory runs out.
    static std::unique_ptr<Tessellator> create();

    // Frees the tessellator: its mesh if a failed run left one, the pools and the outputs.
    static void destroy(std::unique_ptr<Tessellator> tessellator) noexcept;

    Tessellator(const Tessellator&) = delete;
    Tessellator& operator=(const Tessellator&) = delete;
    ~Tessellator();

    // Adds one closed contour of `count` points, two floats (x, y) each. Never reports directly:
    // running out of memory or a refused contour makes tessellate() return 0.
    void addContour(const float* points, int count);

    // Returns 1 when the triangles are ready, 0 after any failure.
    int tessellate();

    const float* outputVertices() const noexcept { return vertices_.data(); }
    int outputVertexCount() const noexcept { return vertexCount_; }
    const int* outputElements() const noexcept { return elements_.data(); }
    int outputElementCount() const noexcept { return elementCount_; }

private:
    Tessellator();

    void projectMesh();
    void sweepMesh();
    void writeOutput();

    std::unique_ptr<TessMesh> mesh_;
    int32_t outOfMemory_ = 0;
    int32_t refusedInput_ = 0;
    float sxAxis_[3] = {0.0f, 0.0f, 0.0f};
    float syAxis_[3] = {0.0f, 0.0f, 0.0f};
    float bounds_[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // sx min, sy min, sx max, sy max
    std::unique_ptr<TessBucketPool<TessRegion>> regionPool_;
    std::vector<float> vertices_;
    int vertexCount_ = 0;
    std::vector<int> elements_;
    int elementCount_ = 0;
};
