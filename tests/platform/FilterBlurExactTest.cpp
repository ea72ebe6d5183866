// The layer blur filter gives exactly the pixels of a plain float box blur
// written channel by channel, pass after pass over the whole image: the same
// float operations in the same order, so the same bits, whatever order the
// filter itself visits the rows in. Sizes and widths cover whole and
// fractional boxes, boxes wider than the image, one-pixel images, one
// direction only, and many passes.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/PixelEffects.h"

namespace {

struct ReferenceBox {
    int r;
    float f, inv;
    explicit ReferenceBox(double w)
        : r(static_cast<int>(std::floor((w - 1) / 2))),
          f(static_cast<float>((w - 1) / 2 - std::floor((w - 1) / 2))),
          inv(static_cast<float>(1.0 / w)) {}
};

// Channel c of pixel i of a line of n, 0 beyond its ends.
using Line = std::vector<float>;
float at(const Line& line, int n, int i, int c) {
    return i < 0 || i >= n ? 0.f : line[static_cast<size_t>(i) * 4 + static_cast<size_t>(c)];
}

// out[i] = (Σ_{|k|≤r} x[i+k] + f·(x[i−r−1] + x[i+r+1])) / w, the sum slid
// along the line as sum += (entering − leaving).
void horizontalLine(Line& line, int n, const ReferenceBox& b) {
    const Line x = line;
    for (int c = 0; c < 4; ++c) {
        float sum = 0;
        for (int k = -b.r; k <= b.r; ++k) sum += at(x, n, k, c);
        for (int i = 0; i < n; ++i) {
            const float lo = at(x, n, i - b.r - 1, c), hi = at(x, n, i + b.r + 1, c);
            line[static_cast<size_t>(i) * 4 + static_cast<size_t>(c)] =
                (sum + b.f * (lo + hi)) * b.inv;
            sum += hi - at(x, n, i - b.r, c);
        }
    }
}

// The same down a column, the sum slid as (sum + entering) − leaving.
void verticalLine(Line& column, int n, const ReferenceBox& b) {
    const Line x = column;
    for (int c = 0; c < 4; ++c) {
        float sum = 0;
        for (int k = -b.r; k <= b.r; ++k) sum += at(x, n, k, c);
        for (int i = 0; i < n; ++i) {
            const float lo = at(x, n, i - b.r - 1, c), hi = at(x, n, i + b.r + 1, c);
            column[static_cast<size_t>(i) * 4 + static_cast<size_t>(c)] =
                (sum + b.f * (lo + hi)) * b.inv;
            sum = (sum + hi) - at(x, n, i - b.r, c);
        }
    }
}

void referenceBoxBlur(QImage& image, double wx, double wy, int passes) {
    if (passes <= 0 || (wx <= 1 && wy <= 1)) return;
    const int w = image.width(), h = image.height();
    std::vector<Line> rows(static_cast<size_t>(h), Line(static_cast<size_t>(w) * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                rows[size_t(y)][size_t(x) * 4 + size_t(c)] =
                    float((image.pixel(x, y) >> (8 * c)) & 0xFF);
    const ReferenceBox bx(std::max(1.0, wx)), by(std::max(1.0, wy));
    for (int p = 0; p < passes; ++p) {
        if (wx > 1)
            for (Line& row : rows) horizontalLine(row, w, bx);
        if (wy > 1)
            for (int x = 0; x < w; ++x) {
                Line column(static_cast<size_t>(h) * 4);
                for (int y = 0; y < h; ++y)
                    std::copy_n(&rows[size_t(y)][size_t(x) * 4], 4, &column[size_t(y) * 4]);
                verticalLine(column, h, by);
                for (int y = 0; y < h; ++y)
                    std::copy_n(&column[size_t(y) * 4], 4, &rows[size_t(y)][size_t(x) * 4]);
            }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float* in = &rows[size_t(y)][size_t(x) * 4];
            const auto alpha = static_cast<uint32_t>(std::clamp(in[3] + 0.5f, 0.f, 255.f));
            uint32_t px = alpha << 24;
            for (int c = 0; c < 3; ++c)
                px |= std::min(alpha, static_cast<uint32_t>(std::max(in[c] + 0.5f, 0.f)))
                      << (8 * c);
            image.setPixel(x, y, px);
        }
}

// Premultiplied pixels, alpha varying, a transparent band across the middle
// (where the running sums fall back towards zero and round below it).
QImage randomPicture(int w, int h, uint32_t seed) {
    std::mt19937 random(seed);
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool clear = y > h / 3 && y < h / 2;
            const uint32_t a = clear ? 0 : random() % 256;
            const uint32_t r = random() % (a + 1), g = random() % (a + 1), b = random() % (a + 1);
            image.setPixel(x, y, (a << 24) | (r << 16) | (g << 8) | b);
        }
    return image;
}

TEST(FilterBlurExact, EveryPixelAsThePlainPassesGiveIt) {
    struct Case {
        int w, h;
        double wx, wy;
        int passes;
    };
    const Case cases[] = {
        {61, 47, 4, 4, 3},   {61, 47, 6.5, 6.5, 3},  {37, 90, 2.25, 9.75, 2}, {90, 37, 9.75, 1, 3},
        {53, 41, 1, 5.5, 3}, {29, 33, 40, 40, 3},    {1, 35, 3, 3, 3},        {35, 1, 3.5, 3.5, 3},
        {1, 1, 7, 7, 2},     {44, 52, 3.1, 2.9, 15}, {300, 20, 17, 6, 1},     {20, 300, 6, 17, 1},
    };
    uint32_t seed = 1;
    for (const Case& c : cases) {
        const QImage original = randomPicture(c.w, c.h, seed++);
        QImage filtered = original.copy(), expected = original.copy();
        platform::effects::boxBlur(filtered, c.wx, c.wy, c.passes);
        referenceBoxBlur(expected, c.wx, c.wy, c.passes);
        int differing = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) differing += filtered.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0) << c.w << " x " << c.h << ", box " << c.wx << " x " << c.wy << ", "
                                << c.passes << " passes";
        EXPECT_NE(filtered, original) << "the blur must change the picture";
    }
}

}  // namespace
