// ImageDisplay: one of a fixed list of images over the whole view, chosen every frame by the
// track "ImageNumber" (truncated; clamped into the list) and fitted with its proportions kept.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scenes/scene.h"

class Texture;

// The list index an "ImageNumber" value shows: truncated toward zero, then 0 below the list and the
// last image above it (0 for an empty list). NaN shows image 0.
size_t imageIndex(float trackValue, size_t imageCount) noexcept;

class ImageDisplay : public Scene {
public:
    static constexpr const char* kImages[] = {"data/scenes/quorl2025/greetings.png",
                                              "data/scenes/quorl2025/credits.png"};

    ImageDisplay();
    ~ImageDisplay() override;

    void init() override;
    void draw() override;

    const std::vector<std::unique_ptr<Texture>>& images() const noexcept { return images_; }

private:
    std::vector<std::unique_ptr<Texture>> images_;
};

std::unique_ptr<Scene> makeImageDisplay();
