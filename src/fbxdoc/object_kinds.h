// The object kind made for each element under "Objects", the link pass that resolves connections
// between objects, and the post pass that completes them once every link is known.
#pragma once

#include "fbxdoc/objects.h"

namespace fbxdoc {

// Makes the object for an element by its name and class; `out` stays null for elements that make
// no object. False when the kind's parser refuses the element.
bool makeObject(Scene& scene, Element& element, PageAllocator& allocator, ParseJobs& jobs, Object*& out);

// Applies the connections (in file order) between objects: deformers, materials, textures, curves.
bool linkObjects(Scene& scene);

// First step of the post pass, in id-map order: completes what needs no deferred work at once and
// sets `deferred` for objects whose post-processing runs as a job (postprocessObject).
bool preparePostprocess(Scene& scene, Object& object, bool& deferred);
bool postprocessObject(Object& object);

}  // namespace fbxdoc
