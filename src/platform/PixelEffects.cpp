/*
 * Applies blurs, drop shadows, bevels and colour transforms in place to 32-bit premultiplied
 * images. A shadow or bevel takes the image's alpha into a float buffer, blurs it, samples it at
 * an offset and composites the tinted result with the pixels. Filter lengths are multiplied by sx
 * and sy to become pixels. The image keeps its size, so whatever lands past its edge is lost;
 * filterMargin says how much room to allow, and has to stay in step with how the blurs and offsets
 * are computed.
 */
#include "platform/PixelEffects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/BitmapRows.h"
#include "platform/FloatBoxBlur.h"
#include "platform/RowBands.h"

namespace platform::effects {

namespace {

using floatblur::Box;

// One horizontal pass over a row of n pixels of CH channels, through a
// zero-padded copy so the inner loop needs no bounds checks.
template <int CH>
void boxRow(float* row, int n, const Box& b, std::vector<float>& padded) {
    // The loop below reads indices -r-1 to n+r, which r+2 zeros on each side cover: with n = 4 and
    // r = 1 it reads -2..5 and the copy holds -3..6.
    const int pad = b.r + 2;
    padded.assign(static_cast<size_t>(n + 2 * pad) * CH, 0.f);
    std::copy(row, row + static_cast<size_t>(n) * CH,
              padded.begin() + static_cast<size_t>(pad) * CH);
    const float* x = padded.data() + static_cast<size_t>(pad) * CH;  // x[-pad*CH .. ] valid
    float sum[CH] = {};
    for (int k = -b.r; k <= b.r; ++k)
        for (int c = 0; c < CH; ++c) sum[c] += x[k * CH + c];
    // sum holds the 2r+1 whole pixels centred on i; the pixel just beyond each end counts by the
    // fraction b.f. Each step adds the pixel entering and drops the one leaving. Input comes from
    // the copy because row already holds results.
    for (int i = 0; i < n; ++i) {
        const float* lo = x + (i - b.r - 1) * CH;
        const float* hi = x + (i + b.r + 1) * CH;
        const float* out = x + (i - b.r) * CH;
        for (int c = 0; c < CH; ++c) {
            row[i * CH + c] = (sum[c] + b.f * (lo[c] + hi[c])) * b.inv;
            sum[c] += hi[c] - out[c];
        }
    }
}

// One vertical pass: a running sum per column, sliding down the rows.
template <int CH>
void boxColumns(std::vector<float>& buf, int w, int h, const Box& b, std::vector<float>& out) {
    const size_t stride = static_cast<size_t>(w) * CH;
    // Old contents may remain after the resize; they do no harm, as each value is written below
    // before the swap.
    out.resize(buf.size());
    std::vector<float> sum(stride, 0.f);
    // Rows beyond the edges read as this row of zeros, so that the loops
    // below have no branch and vectorise.
    const std::vector<float> zeros(stride, 0.f);
    auto row = [&](int y) -> const float* {
        return (y < 0 || y >= h) ? zeros.data() : buf.data() + static_cast<size_t>(y) * stride;
    };
    for (int k = -b.r; k <= b.r; ++k) {
        const float* r = row(k);
        for (size_t i = 0; i < stride; ++i) sum[i] += r[i];
    }
    for (int y = 0; y < h; ++y) {
        float* o = out.data() + static_cast<size_t>(y) * stride;
        const float* lo = row(y - b.r - 1);
        const float* hi = row(y + b.r + 1);
        const float* leaving = row(y - b.r);
        for (size_t i = 0; i < stride; ++i) {
            o[i] = (sum[i] + b.f * (lo[i] + hi[i])) * b.inv;
            sum[i] = (sum[i] + hi[i]) - leaving[i];
        }
    }
    buf.swap(out);
}

// Interleaved float buffer of an image (CH channels per pixel).
template <int CH>
void blurBuffer(std::vector<float>& buf, int w, int h, double wx, double wy, int passes) {
    std::vector<float> scratch;
    // An axis of width 1 or less is left unblurred below; its Box is still built, from 1.
    const Box bx(std::max(1.0, wx)), by(std::max(1.0, wy));
    for (int p = 0; p < passes; ++p) {
        if (wx > 1)
            for (int y = 0; y < h; ++y)
                boxRow<CH>(buf.data() + static_cast<size_t>(y) * w * CH, w, bx, scratch);
        if (wy > 1) boxColumns<CH>(buf, w, h, by, scratch);
    }
}

// Coverage 0..1, rows packed without padding. The filters read the shape from this copy because
// they overwrite the image's own alpha as they go.
std::vector<float> alphaOf(const QImage& img) {
    std::vector<float> a(static_cast<size_t>(img.width()) * img.height());
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            a[static_cast<size_t>(y) * img.width() + x] = (row[x] >> 24) / 255.f;
    }
    return a;
}

// Bilinear sample of a one-channel buffer; 0 outside.
float sample(const std::vector<float>& a, int w, int h, double x, double y) {
    // floor rather than a plain cast, so that points left of or above the image blend correctly: x
    // = -0.25 gives column -1 with tx = 0.75, hence 0.75 of column 0.
    const double fx = std::floor(x), fy = std::floor(y);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const float tx = static_cast<float>(x - fx), ty = static_cast<float>(y - fy);
    auto at = [&](int xx, int yy) -> float {
        return (xx < 0 || yy < 0 || xx >= w || yy >= h) ? 0.f : a[static_cast<size_t>(yy) * w + xx];
    };
    const float top = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx;
    const float bot = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx;
    return top * (1 - ty) + bot * ty;
}

// Ignores the top byte of rgb. Colour and alpha are scaled by the same clamped factor, so no
// channel exceeds alpha: 0xFF8000 at 0.5 becomes 0x80804000.
uint32_t premul(uint32_t rgb, float alpha) {
    const float a = std::clamp(alpha, 0.f, 1.f);
    const auto ch = [&](int shift) {
        return static_cast<uint32_t>(std::lround(((rgb >> shift) & 0xFF) * a)) << shift;
    };
    return (static_cast<uint32_t>(std::lround(a * 255)) << 24) | ch(16) | ch(8) | ch(0);
}

// src over dst, premultiplied.
uint32_t over(uint32_t src, uint32_t dst) {
    const uint32_t ia = 255 - (src >> 24);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        // Adding 127 rounds the division to nearest, and the cap keeps a sum from carrying into
        // the next channel. 0x80800000 over 0xFF0000FF has ia = 127 and gives 0xFF80007F.
        out |= std::min<uint32_t>(255, s + (d * ia + 127) / 255) << shift;
    }
    return out;
}

// Pixels to allow on one side for a blur of width w. Width 5 in 2 passes gives 2 * (3 + 1) = 8; a
// width that blurBuffer skips gives 0.
int blurReach(double w, int passes) {
    return w > 1 ? passes * (static_cast<int>(std::ceil(w / 2)) + 1) : 0;
}

// Used for both drawing and margins, so the two agree on the count. 0 passes means no blur.
int passesOf(int q) {
    return std::clamp(q, 0, 15);
}

void dropShadow(QImage& img, const DropShadowFilter& f, double sx, double sy) {
    const int w = img.width(), h = img.height();
    const std::vector<float> a = alphaOf(img);
    std::vector<float> b = f.inner ? std::vector<float>(a.size()) : a;
    // An inner shadow is cast by what surrounds the shape, so the inverse coverage is blurred.
    if (f.inner)
        for (size_t i = 0; i < a.size(); ++i) b[i] = 1.f - a[i];
    blurBuffer<1>(b, w, h, f.blurX * sx, f.blurY * sy, passesOf(f.quality));
    const double rad = f.angle * std::numbers::pi / 180.0;
    // The buffer is sampled at minus this offset, which moves the shadow by plus it: distance 4 at
    // 90 degrees with sy = 2 puts it 8 rows further down.
    const double dx = f.distance * std::cos(rad) * sx, dy = f.distance * std::sin(rad) * sy;
    const float strength = static_cast<float>(f.strength), alpha = static_cast<float>(f.alpha);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float objA = a[static_cast<size_t>(y) * w + x];
            // Strength is capped before alpha applies, so it hardens the soft edge without
            // exceeding alpha: 0.5 at strength 3 caps at 1, and alpha 0.4 leaves 0.4.
            float s = std::min(1.f, sample(b, w, h, x - dx, y - dy) * strength) * alpha;
            if (f.inner)
                s *= objA;  // only inside the shape
            else if (f.knockout)
                s *= 1.f - objA;  // only outside it
            const uint32_t shadow = premul(f.color, s);
            // Both flags drop the object's pixels. hideObject alone keeps the outer shadow whole
            // where the object was, while knockout has also cut it away there.
            if (f.hideObject || f.knockout)
                row[x] = shadow;
            else
                row[x] = f.inner ? over(shadow, row[x]) : over(row[x], shadow);
        }
    }
}

// Lights edges by comparing blurred coverage on either side of each pixel. Where both samples
// match, as deep inside a shape, neither highlight nor shadow appears.
void bevel(QImage& img, const BevelFilter& f, double sx, double sy) {
    const int w = img.width(), h = img.height();
    const std::vector<float> a = alphaOf(img);
    std::vector<float> b = a;
    blurBuffer<1>(b, w, h, f.blurX * sx, f.blurY * sy, passesOf(f.quality));
    // The shadow side lies along the angle; sample half the distance each way.
    const double rad = f.angle * std::numbers::pi / 180.0;
    const double dx = f.distance * std::cos(rad) * sx / 2, dy = f.distance * std::sin(rad) * sy / 2;
    const float strength = static_cast<float>(f.strength);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float toward = sample(b, w, h, x + dx, y + dy);
            const float away = sample(b, w, h, x - dx, y - dy);
            const float objA = a[static_cast<size_t>(y) * w + x];
            const float region = f.type == BevelFilter::Type::Inner ? objA : 1.f - objA;
            // The two differences are opposites, so at most one survives the clamp: toward 0.75
            // and away 0.25 at strength 1 give highlight 0.5 and shadow 0.
            const float hl = std::clamp((toward - away) * strength, 0.f, 1.f) * region;
            const float sh = std::clamp((away - toward) * strength, 0.f, 1.f) * region;
            uint32_t px = f.knockout ? 0u : row[x];
            if (f.type == BevelFilter::Type::Inner && !f.knockout) {
                // Atop the object: the light never spills beyond its alpha.
                px = over(premul(f.highlightColor, hl * static_cast<float>(f.highlightAlpha)), px);
                px = over(premul(f.shadowColor, sh * static_cast<float>(f.shadowAlpha)), px);
            } else {
                // Here the light goes beneath the pixel, so the object stays on top. With knockout
                // px starts empty and only the light remains.
                px = over(px, premul(f.highlightColor, hl * static_cast<float>(f.highlightAlpha)));
                px = over(px, premul(f.shadowColor, sh * static_cast<float>(f.shadowAlpha)));
            }
            row[x] = px;
        }
    }
}

}  // namespace

// Takes widths in pixels and hands passes on as given; applyFilter clamps the count before
// calling.
void boxBlur(QImage& image, double wx, double wy, int passes) {
    floatblur::blur(image, wx, wy, passes);
}

void applyColorTransform(QImage& image, const ColorTransform& ct) {
    if (ct.isIdentity()) return;
    // Each output channel depends on its own un-premultiplied input channel
    // only, so one table per channel gives exactly ColorTransform::apply's
    // result without its per-pixel arithmetic.
    std::array<uint32_t, 256> red, green, blue, alpha;
    // Clamping happens before the unsigned conversion, so negative results become 0 instead of
    // wrapping. Multiplier 1.5 with offset -20 maps 100 to 130, and 200 to 280, stored as 255.
    const auto fill = [](std::array<uint32_t, 256>& table, double multiplier, double offset) {
        for (int v = 0; v < 256; ++v)
            table[static_cast<std::size_t>(v)] =
                static_cast<uint32_t>(std::clamp(std::lround(v * multiplier + offset), 0L, 255L));
    };
    fill(red, ct.redMultiplier, ct.redOffset);
    fill(green, ct.greenMultiplier, ct.greenOffset);
    fill(blue, ct.blueMultiplier, ct.blueOffset);
    fill(alpha, ct.alphaMultiplier, ct.alphaOffset);
    // Fully transparent pixels only change when an alpha offset gives them alpha.
    const rows::ChannelTables tables{red.data(), green.data(), blue.data(), alpha.data(),
                                     ct.alphaOffset <= 0};
    // bits() detaches an image whose data is shared, so it is called once before the bands start;
    // they only compute row addresses from it.
    uchar* bits = image.bits();
    const auto stride = static_cast<std::size_t>(image.bytesPerLine());
    forEachRowBand(image.height(), bandRowsFor(image.width()), [&](int first, int end) {
        for (int y = first; y < end; ++y)
            rows::mapChannels(
                reinterpret_cast<uint32_t*>(bits + stride * static_cast<std::size_t>(y)),
                image.width(), tables);
    });
}

// One margin serves all four sides, so it takes the larger blur reach of the two axes.
int filterMargin(const Filter& f, double sx, double sy) {
    const double s = std::max(std::abs(sx), std::abs(sy));
    return std::visit(
        [&](const auto& v) -> int {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, BlurFilter>) {
                return std::max(blurReach(v.blurX * sx, passesOf(v.passes)),
                                blurReach(v.blurY * sy, passesOf(v.passes)));
            } else {
                const int blur = std::max(blurReach(v.blurX * sx, passesOf(v.quality)),
                                          blurReach(v.blurY * sy, passesOf(v.quality)));
                // The larger scale bounds the offset at any angle, and the extra pixel leaves room
                // for bilinear sampling. Blur 6 by 4, quality 1, distance 3 at scale 2 gives 7 + 6
                // + 1 = 14.
                return blur + static_cast<int>(std::ceil(std::abs(v.distance) * s)) + 1;
            }
        },
        f);
}

// Whatever is neither a blur nor a drop shadow is drawn as a bevel, so a new kind of filter needs
// its own branch here and a check of filterMargin's general case.
void applyFilter(QImage& image, const Filter& f, double sx, double sy) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, BlurFilter>)
                boxBlur(image, v.blurX * sx, v.blurY * sy, passesOf(v.passes));
            else if constexpr (std::is_same_v<T, DropShadowFilter>)
                dropShadow(image, v, sx, sy);
            else
                bevel(image, v, sx, sy);
        },
        f);
}

}  // namespace platform::effects
