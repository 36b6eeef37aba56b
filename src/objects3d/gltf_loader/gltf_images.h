// Image decoding for the glTF importer. The parser would hand an image's buffer view to its
// decoder without checking that the view lies inside its buffer, so the importer decodes every
// image itself: images of external files and data URIs as the parser reads them (it owns those
// bytes), images in buffer views after the parse, from views checked against their buffers.
//
// Every decoded image is charged to the import's budget before its pixels are made.
//
//   parser.SetImageLoader(gltf_decode_or_defer_image, &budget);
//   parser.LoadBinaryFromMemory(&gltf, ...);
//   gltf_decode_view_images(gltf, budget);   // throws GltfRefusal for a view outside its buffer
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "objects3d/gltf_loader/gltf_unfold_budget.h"
#include "objects3d/gltf_loader/tinygltf_config.h"

// The parser's image callback: decodes bytes it read from a file or data URI (four 8 or 16-bit
// channels, as the parser's own decoder gives them) and leaves images in buffer views untouched.
// `userData` is the import's GltfUnfoldBudget (an external image's bytes count as read).
bool gltf_decode_or_defer_image(tinygltf::Image* image, int index, std::string* err, std::string* warn, int width,
                                int height, const unsigned char* bytes, int size, void* userData);

// The JSON chunk of a binary file (empty when the header does not describe one).
std::pair<const uint8_t*, size_t> gltf_json_chunk(const uint8_t* glb, size_t size);

// Decodes every image that lies in a buffer view, after checking the view and its buffer.
void gltf_decode_view_images(tinygltf::Model& gltf, GltfUnfoldBudget& budget);

// Decodes encoded bytes into the image; false with the decoder's reason in `err`. The pixels the
// header announces are charged first (GltfRefusal when over the budget).
bool gltf_decode_image(tinygltf::Image& image, const uint8_t* bytes, size_t size, std::string& err,
                       GltfUnfoldBudget& budget);
