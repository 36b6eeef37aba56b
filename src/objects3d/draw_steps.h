// The decisions of the scene-graph drawing that need no GL: which lights refresh their shadow maps
// this frame, where a directional light sits, and the order of the blended items of a pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class Light;

// Fatal when a side of the world's viewport is 0 (never sized is -1, which draws), naming the
// world by its root node.
void CheckDrawSize(int32_t width, int32_t height, const std::string& rootName);

// The shadow-map round robin. `eligible[i]`: light i is enabled, casts shadows and is drawn in the
// shadowed pass. Marks at most `limit` lights (a limit of 0 or less still marks one), searching from
// the light after `cursor` round to the cursor's own light; `marked` is rewritten (storage reused).
// Returns the new cursor: the last marked light, or `cursor` when none was marked.
int32_t MarkShadowMaps(const std::vector<uint8_t>& eligible, int32_t cursor, int32_t limit,
                       std::vector<uint8_t>& marked);

// Places a directional light for a scene box of that centre and diagonal: a quarter diagonal behind
// the centre along its direction, its shadow range (t x 0.001, t x 2) with t = (offset + 1) x diag.
void PlaceDirectionalLight(Light& light, const glm::vec3& centre, float diagonal, float offset);

// A light's direction and placement from its node's world matrix: direction = matrix x base
// direction, normalised; a positional light moves to the matrix's origin, a directional one is
// placed as above.
void PlaceLightFromMatrix(Light& light, const glm::mat4& world, const glm::vec3& centre, float diagonal, float offset);

// View-space depth of an item drawn at these matrices (its first matrix's origin); larger is
// farther from the camera. Blended items are drawn from the largest depth down.
float ViewDepth(const glm::mat4& view, const std::vector<glm::mat4>& matrices);
