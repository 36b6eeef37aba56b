// The scene classes the engine can build, by the names the productions table uses.
//
//   std::unique_ptr<Scene> scene = make_scene("ImageDisplay");   // null: no such class is built
#pragma once

#include <memory>
#include <string>

class Scene;

// A new scene of the named class in its constructed state, or null when the engine has no class
// of that name.
std::unique_ptr<Scene> make_scene(const std::string& className);
