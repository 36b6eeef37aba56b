// The names the data layer files assets under.
//
//   data_name("C:\\code\\demo\\data\\scenes\\a\\duck.glb")   // "data/scenes/a/duck.glb"
//   data_name("data/scenes/a/duck.glb")                       // unchanged
//   name_stem("C:\\models\\duck.glb")                         // "duck"
//
// Some productions name their assets by the absolute Windows folder they were authored in. Such a
// name (drive letter, colon, separator) stands for its place in our own data tree: the part from
// the first folder called "data" on, with every "\" turned into "/". Every load, existence check
// and pack entry goes through this mapping, so the asset has one name in every data-file mode.
#pragma once

#include <string>
#include <string_view>

// The data-tree name of an absolute Windows name that holds a "data" folder; any other name as it is.
std::string data_name(std::string_view name);

// The last component of a path ("/" and "\" both separate) without its last extension:
// "data/earth.glb" gives "earth", "model.tar.gz" gives "model.tar", ".hidden" stays ".hidden".
std::string name_stem(std::string_view path);
