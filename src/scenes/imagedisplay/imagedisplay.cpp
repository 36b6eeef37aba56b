/*
 * Loads every listed image up front and shows one of them per draw, so changing the track only
 * changes an index and never loads a file. imageIndex() brings whatever the track holds into the
 * list, which lets draw() index without a check once init() has filled it.
 */
#include "scenes/imagedisplay/imagedisplay.h"

#include <string>

#include <GL/glew.h>

#include "util/float_to_int.h"
#include "util/music/music.h"
#include "util/texture/texture.h"

namespace {

const std::string& imageTrack() {
    static const std::string name = "ImageNumber";
    return name;
}

}  // namespace

size_t imageIndex(float trackValue, size_t imageCount) noexcept {
    const int32_t number = truncate_to_int(trackValue);
    // Both cases must leave before the line below: an empty list would wrap imageCount - 1, and a
    // negative number would become a huge size_t. With two images, -3 gives 0, 1.9 gives 1 and 5
    // gives 1.
    if (imageCount == 0 || number < 0) {
        return 0;
    }
    return static_cast<size_t>(number) >= imageCount ? imageCount - 1 : static_cast<size_t>(number);
}

ImageDisplay::ImageDisplay() = default;
ImageDisplay::~ImageDisplay() = default;

void ImageDisplay::init() {
    music->open_track(imageTrack(), 0.0f, true);
    for (const char* path : kImages) {
        images_.push_back(std::make_unique<Texture>(path, false, false, GL_LINEAR, GL_LINEAR));
    }
    BindTextureDefaultShader();  // its program is built while the production loads
}

void ImageDisplay::draw() {
    const Texture& image = *images_[imageIndex(music->get_value(imageTrack()), images_.size())];
    BindTextureDefaultShader();
    image.draw_fitted(0.0f, 0.0f, 1.0f, 1.0f, aspect);
}

std::unique_ptr<Scene> makeImageDisplay() {
    return std::make_unique<ImageDisplay>();
}
