// Which files a model may name: those inside the data tree it was loaded from.
//
//   data_tree_root("data/scenes/a")                       // "data"
//   data_tree_root("/home/me/demo/data/scenes/a")         // "/home/me/demo/data"
//   data_tree_root("/tmp/models")                         // "/tmp/models": no data folder, its own
//   data_tree_root("../assets/models")                    // "../assets": the first folder after climbing
//   data_tree_file("data/scenes/a", "../textures/x.png")  // {"data/scenes/textures/x.png", ""}
//   data_tree_file("data/scenes/a", "../../../x.png")     // {"", "leaves the data tree"}
//
// A model names its buffers and textures relative to its own folder, often with "../" into a
// sibling folder of an asset pack. Such names are accepted wherever they point inside the tree; a
// name that climbs out of it, an absolute name or one with a drive letter is refused, so a file
// can never make the engine read what lies elsewhere on the machine. The tree of a model's folder
// is the path up to its first folder called "data" when it has one (as absolute Windows names are
// mapped, data_name.h), else the first folder of a relative path (after the ".." it starts with, so
// that the tree never is a folder above the working folder), else (an absolute path without a data
// folder, or one of nothing but "..") the model's own folder. Both "/" and "\" separate folders in a reference.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The folder that bounds what a model in `modelFolder` may name.
std::filesystem::path data_tree_root(const std::filesystem::path& modelFolder);

struct DataTreeFile {
    std::filesystem::path path;  // the model's folder joined with the reference, normalised
    std::string refusal;         // why the reference is refused; empty when it is accepted
};

// Where a file that a model in `modelFolder` names lies, or why it is refused.
DataTreeFile data_tree_file(const std::filesystem::path& modelFolder, std::string_view reference);
