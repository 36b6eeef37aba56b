// PolygonCutter: cuts the polygons of an FBX mesh into triangles of their own corners.
//
//   fbx::PolygonCutter cutter;                      // one per mesh import; keeps its buffers
//   std::vector<int32_t> triangles;                 // polygon-vertex indices, three per triangle
//   if (!cutter.Cut(corners, count, first, triangles)) {
//       // degenerate or refused by the tessellator: the caller cuts the polygon another way
//   }
//
// A polygon whose corners enclose an area is projected onto the plane of its two dominant axes and
// tessellated by the odd winding rule. Each output corner maps back to the polygon-vertex first + i
// whose projected point it is exactly (the later corner of two that coincide, so distinct corners
// are never merged by rounding, however large or small); a triangle with a corner made at a
// crossing of edges is dropped. A triangle is its own cut; a quad whose projection crosses itself
// (a bow-tie) is cut along the diagonal that keeps both triangles' normals nearest the quad's.
//
// A clearly convex quad takes the cut that the tessellator gave the first such quad with the same
// order of its corners in the sweep: the tessellator's choices for such a quad depend on nothing
// else, and one tessellation saved per quad is most of the cost of a quad mesh.
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/ext/vector_double3.hpp>
#include <unordered_map>
#include <vector>

namespace fbx {

class PolygonCutter {
public:
    PolygonCutter();

    // Appends the triangles of the polygon whose `count` corners (positions as stored in the file)
    // are the polygon-vertices first .. first + count - 1; false, appending nothing, when the
    // polygon has no area or the tessellator fails.
    bool Cut(const glm::vec3* corners, int32_t count, int32_t first, std::vector<int32_t>& out);

    // The same with every polygon of more than three corners tessellated, the remembered quad cuts
    // neither used nor filled.
    bool Tessellate(const glm::vec3* corners, int32_t count, int32_t first, std::vector<int32_t>& out);

private:
    bool CutPolygon(const glm::vec3* corners, int32_t count, int32_t first, bool rememberQuads,
                    std::vector<int32_t>& out);
    bool TessellateProjected(int32_t count, int32_t first, std::vector<int32_t>& out);
    // The two triangles of quad `q` on the diagonal that keeps both their normals nearest the
    // quad's own (`normal`, of unit length).
    static void CutAcrossDiagonal(const glm::vec3* q, const glm::dvec3& normal, int32_t first, std::vector<int32_t>& out);

    std::vector<float> _points;                      // projected corners, x and y each
    std::unordered_map<uint64_t, int32_t> _cornerAt;  // exact projected point -> polygon-vertex
    // Quad cuts by sweep order: for each order seen, the six corners (0 to 3) of its two triangles,
    // two bits each, above a set bit 12; 0 for an order not cut yet.
    std::array<uint16_t, 8192> _quadCuts{};
};

}  // namespace fbx
