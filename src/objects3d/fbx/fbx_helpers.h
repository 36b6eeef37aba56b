// Free helpers of the FBX importer: unit and axis rules that need no loader state.
#pragma once

#include <glm/mat4x4.hpp>

namespace fbxdoc {
class IScene;
}

namespace fbx {

// Meters per FBX unit from the document's "UnitScaleFactor" (centimeters per unit). Only the
// common units are accepted (1 m, 1 dm, 1 cm, 1 mm per unit); anything else is fatal.
float ReadFbxMetersPerUnit(const fbxdoc::IScene* scene);

// The matrix that turns a file's axis system into the engine's Y-up frame. Fatal for an up axis
// other than 0, 1 or 2 ("Unexpected up-vector").
glm::mat4 AxisMatrix(int upAxis, int upAxisSign, int coordAxis);

// Scales the translation column of `matrix` by `factor`; rotation and scale stay. Fatal for a
// factor that is not finite.
void ScaleTranslationOnly(glm::mat4& matrix, float factor);

// Quantises a projected corner coordinate for the polygon corner map (0 for values out of range).
int32_t QuantiseCorner(float value);

}  // namespace fbx
