#pragma once

#include <vector>

#include "Vec.h"

// Float image planes for the portrait renderer (one value per photo pixel).
namespace assetgen::models {

struct Plane {
    int w = 0, h = 0;
    std::vector<float> v;
    Plane() = default;
    Plane(int width, int height, float fill = 0)
        : w(width), h(height), v(static_cast<std::size_t>(width * height), fill) {}
    float& at(int x, int y) { return v[static_cast<std::size_t>(y * w + x)]; }
    float at(int x, int y) const { return v[static_cast<std::size_t>(y * w + x)]; }
    float clamped(int x, int y) const {
        x = x < 0 ? 0 : (x >= w ? w - 1 : x);
        y = y < 0 ? 0 : (y >= h ? h - 1 : y);
        return at(x, y);
    }
    // Bilinear read at a photo position (pixel centres at integer + 0.5).
    float sample(float x, float y) const;
};

// Approximately Gaussian blur (three box passes each way) of standard
// deviation `sigma` pixels.
void gaussianBlur(Plane& p, float sigma);

struct RgbPlane {
    Plane r, g, b;
    RgbPlane() = default;
    RgbPlane(int w, int h) : r(w, h), g(w, h), b(w, h) {}
    Rgb at(int x, int y) const { return {r.at(x, y), g.at(x, y), b.at(x, y)}; }
    void set(int x, int y, Rgb c) {
        r.at(x, y) = c.r;
        g.at(x, y) = c.g;
        b.at(x, y) = c.b;
    }
};

}  // namespace assetgen::models
