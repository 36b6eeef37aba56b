// What the scene classes share beyond the Scene base: the two other resize bodies and the standard
// per-frame start of a scene that draws an Objects3D world.
//
//   void Props::resize(int w, int h) { resize3D(*this, world_, w, h); }
//   void Props::draw() {
//       const float size = beginStandardDraw(*this, world_);   // camera 0, light 0, common settings
//       ... place the scene's own nodes from its tracks ...
//       world_.DrawSceneGraph();
//   }
//
// A scene that uses the standard draw adds its camera and light in init, before anything else
// can, so that they are camera 0 and light 0 of its world.
#pragma once

class Objects3D;
class Scene;
class Text;

// Scene::resize, then the world's viewport with the scene's aspect ratio (the production's, not
// width / height).
void resize3D(Scene& scene, Objects3D& world, int width, int height);

// Scene::resize, then the text area, but only when both sides are at least 2 (compared as unsigned
// numbers); otherwise the text keeps its previous area.
void resizeText(Scene& scene, Text& text, int width, int height);

// Steps 1 to 4 of the standard draw: the world's size d (the diagonal of its bounding box), camera 0
// from the camera tracks (or free flight) at speed d, light 0 from the light tracks scaled by d,
// and the common scene settings. Returns d. A world without camera 0 or light 0 throws
// std::out_of_range("invalid vector subscript").
float beginStandardDraw(Scene& scene, Objects3D& world);

// The same steps at a size the scene fixes instead of the world's diagonal.
void beginDrawAtSize(Scene& scene, Objects3D& world, float size);
