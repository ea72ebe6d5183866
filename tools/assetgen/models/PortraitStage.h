#pragma once

#include <cstddef>
#include <cstdint>

#include "FaceLayout.h"
#include "ModelLook.h"
#include "Parallel.h"
#include "PortraitNoise.h"
#include "Vec.h"

namespace assetgen::models {

// What every stage of a portrait knows: the sitter's face layout and look,
// the photo's size, and the measures its shading scales with. It holds no
// pictures; each stage takes the planes it reads and returns what it makes.
class PortraitStage {
  public:
    PortraitStage(const FaceLayout& face, const ModelLook& look);

  protected:
    const FaceLayout& face_;
    const ModelLook& look_;
    int width_, height_;  // photo pixels
    float faceWidth_;     // cheek to cheek, photo pixels: the size of the head's relief
    float scale_;         // photo pixels per pixel of a face 330 pixels wide
    float eyeWidth_;      // the two eyes' mean width, photo pixels

    // The centre of photo pixel (x, y), in photo pixels.
    V2 pixel(int x, int y) const {
        return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
    }
    // Where photo pixel (x, y) lies in a plane of the photo's size.
    std::size_t idx(int x, int y) const { return static_cast<std::size_t>(y * width_ + x); }
    std::uint32_t seed(PortraitNoise texture) const { return noiseSeed(look_.seed, texture); }

    // Runs body(y) for every photo row on the thread pool; the bodies only
    // write their own row's pixels.
    template <typename Body>
    void forEachRow(Body body) const {
        parallelFor(height_, body);
    }
};

}  // namespace assetgen::models
