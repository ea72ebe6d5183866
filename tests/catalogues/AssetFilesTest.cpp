// The generated assets that the catalogues name: every path decodes, and
// each kind of picture has the properties its readers rely on.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "catalogues/AssetFolder.h"
#include "vo/EyeData.h"
#include "vo/HairData.h"
#include "vo/InterfacePictures.h"
#include "vo/ProductData.h"

namespace {

void expectDecodes(const QString& path) {
    EXPECT_TRUE(QFileInfo(assetFile(path)).isFile())
        << path.toStdString() << " in " << assetFolder().toStdString();
    const QImage img = loadAsset(path);
    EXPECT_FALSE(img.isNull()) << path.toStdString();
}

template <class Row>
void expectAllDecode(const std::vector<Row>& rows) {
    for (const Row& r : rows) expectDecodes(r.source);
}

TEST(AssetFiles, EveryCataloguePathDecodes) {
    const EyeData eye;
    expectAllDecode(eye.eyeShadowStyle);
    expectAllDecode(eye.eyeShadow);
    expectAllDecode(eye.eyeLinerStyle);
    expectAllDecode(eye.eyeLiner);
    expectAllDecode(eye.eyeLashStyle);
    expectAllDecode(eye.mascara);
    expectAllDecode(eye.lowerEyeLashStyle);
    expectAllDecode(eye.lowerMascara);
    const HairData hair;
    for (const HairStyleRow& r : hair.hairStyle) {
        expectDecodes(r.source);
        expectDecodes(r.mask);
    }
    expectAllDecode(hair.hair);
    const ProductData products;
    expectAllDecode(products.eyeLiner);
    expectAllDecode(products.eyeShadow);
    expectAllDecode(products.mouth);
    expectAllDecode(products.eyeLash);
}

TEST(AssetFiles, EveryInterfacePictureIsThereAtItsSize) {
    ASSERT_GT(std::size(kInterfacePictures), 0u);
    for (const InterfacePictureFile& row : kInterfacePictures) {
        const QString path = QString::fromLatin1(row.path);
        EXPECT_TRUE(QFileInfo(assetFile(path)).isFile())
            << row.path << " in " << assetFolder().toStdString();
        const QImage img = loadAsset(path);
        ASSERT_FALSE(img.isNull()) << row.path;
        EXPECT_EQ(img.size(), row.size) << row.path;
    }
}

TEST(AssetFiles, IconsAreGlyphsOnAClearGround) {
    for (const InterfacePictureFile& row : kInterfacePictures) {
        if (!QString::fromLatin1(row.path).startsWith(QLatin1String("assets/icons/"))) continue;
        const QImage icon =
            loadAsset(QString::fromLatin1(row.path)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(icon.isNull()) << row.path;
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << row.path;
        EXPECT_EQ(qAlpha(icon.pixel(icon.width() - 1, icon.height() - 1)), 0) << row.path;
        // Not an empty square: a good part of it is solid glyph.
        int solid = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) solid += qAlpha(icon.pixel(x, y)) > 200;
        EXPECT_GT(solid, icon.width() * icon.height() / 20) << row.path;
    }
}

// Relative luminance, 0 (black) to 255 (white).
double luminance(QRgb px) {
    return 0.2126 * qRed(px) + 0.7152 * qGreen(px) + 0.0722 * qBlue(px);
}

TEST(AssetFiles, ScreenBackgroundsStayLight) {
    // The screens set dark text and white tiles on these: every spot stays
    // light, and most of it very light.
    for (InterfacePicture picture :
         {InterfacePicture::HomeBackground, InterfacePicture::ModelsBackground}) {
        const char* path = interfacePictureFile(picture).path;
        const QImage img =
            loadAsset(QString::fromLatin1(path)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(img.isNull()) << path;
        double darkest = 255, sum = 0;
        int samples = 0;
        for (int y = 0; y < img.height(); y += 7) {
            for (int x = 0; x < img.width(); x += 7) {
                const double l = luminance(img.pixel(x, y));
                darkest = std::min(darkest, l);
                sum += l;
                ++samples;
            }
        }
        EXPECT_GT(darkest, 150) << path;
        EXPECT_GT(sum / samples, 225) << path;
    }
}

bool inside(const QImage& img, QPoint p) {
    return p.x() >= 0 && p.y() >= 0 && p.x() < img.width() && p.y() < img.height();
}

// The largest value of `channel` (0 red .. 3 alpha) in a square around `c`.
int peakAround(const QImage& img, QPoint c, int radius, int channel) {
    int peak = 0;
    for (int y = c.y() - radius; y <= c.y() + radius; ++y) {
        for (int x = c.x() - radius; x <= c.x() + radius; ++x) {
            if (!inside(img, {x, y})) continue;
            const QRgb px = img.pixel(x, y);
            const int v[] = {qRed(px), qGreen(px), qBlue(px), qAlpha(px)};
            peak = std::max(peak, v[channel]);
        }
    }
    return peak;
}

int channelPeak(const QImage& img, int channel) {
    return peakAround(img, {img.width() / 2, img.height() / 2}, std::max(img.width(), img.height()),
                      channel);
}

TEST(AssetFiles, ShadowTemplatesHoldTheirAnchorsAndTheRegionsTheyOffer) {
    const EyeData data;
    for (size_t i = 0; i < data.eyeShadowStyle.size(); ++i) {
        const EyeShadowStyleRow& row = data.eyeShadowStyle[i];
        const QImage img = loadAsset(row.source).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(img.isNull()) << i;
        for (QPoint p : {row.p1, row.p2, row.p3}) EXPECT_TRUE(inside(img, p)) << i;
        // Each region that the style offers has full coverage somewhere; the
        // others are empty, so an unused preset colour never shows.
        const int regions = data.eyeShadow[i].eyeShadowColorNumber;
        for (int k = 0; k < 3; ++k) {
            if (k < regions)
                EXPECT_GT(channelPeak(img, k), 200) << "row " << i << " channel " << k;
            else
                EXPECT_EQ(channelPeak(img, k), 0) << "row " << i << " channel " << k;
        }
        // The border fades out: no template edge can show on the face.
        for (int x = 0; x < img.width(); ++x) {
            EXPECT_EQ(img.pixel(x, 0) & 0xFFFFFF, 0u) << i;
            EXPECT_EQ(img.pixel(x, img.height() - 1) & 0xFFFFFF, 0u) << i;
        }
    }
}

TEST(AssetFiles, ShadowLiesOnTheLidAboveTheEye) {
    const EyeData data;
    for (size_t i = 0; i < data.eyeShadowStyle.size(); ++i) {
        const EyeShadowStyleRow& row = data.eyeShadowStyle[i];
        const QImage img = loadAsset(row.source).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(img.isNull());
        // Somewhere above the upper lid, within a lid's height, there is colour.
        const int lid = std::max(8, (row.p1.y() + row.p2.y()) / 2 - row.p3.y());
        int best = 0;
        for (int k = 0; k < 3; ++k) {
            for (int dx : {-lid, -lid / 2, 0, lid / 2}) {
                best = std::max(best, peakAround(img, row.p3 + QPoint(dx, -lid / 2), lid / 2, k));
            }
        }
        EXPECT_GT(best, 60) << "row " << i;
        // The far corners (cheek below the inner corner) stay bare.
        EXPECT_EQ(img.pixel(img.width() - 1, img.height() - 1) & 0xFFFFFF, 0u) << i;
    }
}

// The largest difference between horizontally or vertically neighbouring
// pixels of `channel` (0 red .. 2 blue).
int steepestStep(const QImage& img, int channel) {
    auto value = [&](int x, int y) {
        const QRgb px = img.pixel(x, y);
        const int v[] = {qRed(px), qGreen(px), qBlue(px)};
        return v[channel];
    };
    int steepest = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (x + 1 < img.width())
                steepest = std::max(steepest, std::abs(value(x + 1, y) - value(x, y)));
            if (y + 1 < img.height())
                steepest = std::max(steepest, std::abs(value(x, y + 1) - value(x, y)));
        }
    }
    return steepest;
}

// The largest value of any colour channel within `margin` pixels of the border.
int peakOnBorder(const QImage& img, int margin) {
    int peak = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const bool border =
                x < margin || y < margin || x >= img.width() - margin || y >= img.height() - margin;
            if (!border) continue;
            const QRgb px = img.pixel(x, y);
            peak = std::max({peak, qRed(px), qGreen(px), qBlue(px)});
        }
    }
    return peak;
}

TEST(AssetFiles, ShadowRegionsFeatherOutWithoutHardEdges) {
    // Each channel is blended onto the skin as is, so a steep step anywhere
    // shows as a cut edge of make-up. A region that fades over about ten
    // pixels changes by about 40 between neighbours at its steepest; a cut
    // (or a region clipped by the template's side) by well over 100.
    const int kMaxStep = 48;
    // A few clear pixels all round: nothing reaches the template's sides.
    const int kClearMargin = 3;
    const EyeData data;
    for (size_t i = 0; i < data.eyeShadowStyle.size(); ++i) {
        const std::string name = data.eyeShadowStyle[i].source.toStdString();
        const QImage img =
            loadAsset(data.eyeShadowStyle[i].source).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(img.isNull()) << name;
        for (int k = 0; k < 3; ++k)
            EXPECT_LE(steepestStep(img, k), kMaxStep) << name << " channel " << k;
        EXPECT_EQ(peakOnBorder(img, kClearMargin), 0) << name;
    }
}

// Where the line through a and b meets the vertical x = side.
double lineAt(QPoint a, QPoint b, double side) {
    return a.y() + (b.y() - a.y()) * (side - a.x()) / double(b.x() - a.x());
}

TEST(AssetFiles, LinerTemplatesAreCutByTheirCornerLine) {
    const EyeData data;
    for (size_t i = 0; i < data.eyeLinerStyle.size(); ++i) {
        const EyeLinerStyleRow& row = data.eyeLinerStyle[i];
        const QImage img = loadAsset(row.source).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(img.isNull()) << i;
        for (QPoint p : {row.p1, row.p2, row.p3, row.p4}) EXPECT_TRUE(inside(img, p)) << i;
        const double l = lineAt(row.p1, row.p2, 0), r = lineAt(row.p1, row.p2, img.width());
        EXPECT_GE(l, 0) << i;
        EXPECT_LE(l, img.height()) << i;
        EXPECT_GE(r, 0) << i;
        EXPECT_LE(r, img.height()) << i;
        // The upper line sits on the upper lid (red above 32 just at p3).
        EXPECT_GT(peakAround(img, row.p3 + QPoint(0, -1), 2, 0), 32) << i;
        // Nothing is liner far from the eye: the template's corners are clear.
        EXPECT_LE(qRed(img.pixel(0, 0)), 32) << i;
        EXPECT_LE(qRed(img.pixel(img.width() - 1, img.height() - 1)), 32) << i;
    }
    // The example row's corner line: L (0, 132.67), R (280, 151.33) on a 280-wide template.
    const QImage first = loadAsset(data.eyeLinerStyle[0].source);
    ASSERT_EQ(first.width(), 280);
    EXPECT_NEAR(lineAt(data.eyeLinerStyle[0].p1, data.eyeLinerStyle[0].p2, 0), 132.67, 0.01);
    EXPECT_NEAR(lineAt(data.eyeLinerStyle[0].p1, data.eyeLinerStyle[0].p2, 280), 151.33, 0.01);
}

// Sum of alpha on each side of the line through the corner anchors.
std::pair<double, double> alphaAboveAndBelow(const QImage& img, QPoint a, QPoint b) {
    double above = 0, below = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const int alpha = qAlpha(img.pixel(x, y));
            (y < lineAt(a, b, x) ? above : below) += alpha;
        }
    }
    return {above, below};
}

TEST(AssetFiles, LashesGrowFromTheirLid) {
    const EyeData data;
    auto check = [](const EyeLashStyleRow& row, bool upper) {
        const QImage img = loadAsset(row.source).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(img.isNull()) << row.source.toStdString();
        for (QPoint p : {row.p1, row.p2, row.p3})
            EXPECT_TRUE(inside(img, p)) << row.source.toStdString();
        // The lash band runs through the lid point, and the template's corner is clear.
        EXPECT_GT(peakAround(img, row.p3, 3, 3), 128) << row.source.toStdString();
        EXPECT_EQ(qAlpha(img.pixel(img.width() - 1, img.height() - 1)), 0)
            << row.source.toStdString();
        const auto [above, below] = alphaAboveAndBelow(img, row.p1, row.p2);
        if (upper)
            EXPECT_GT(above, 3 * below) << row.source.toStdString();
        else
            EXPECT_GT(below, 3 * above) << row.source.toStdString();
    };
    for (const EyeLashStyleRow& r : data.eyeLashStyle) check(r, true);
    for (const EyeLashStyleRow& r : data.lowerEyeLashStyle) check(r, false);
    // The first three upper templates are several times larger than the last three.
    const int small = loadAsset(data.eyeLashStyle[3].source).width();
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(loadAsset(data.eyeLashStyle[i].source).width(), 3 * small) << i;
    for (int i : {0, 1, 3}) {
        EXPECT_GT(loadAsset(data.lowerEyeLashStyle[i].source).width(),
                  3 * loadAsset(data.lowerEyeLashStyle[2].source).width())
            << i;
    }
}

TEST(AssetFiles, ThumbnailsShareOneProportion) {
    const EyeData data;
    std::vector<QString> paths;
    for (const auto& r : data.eyeShadow) paths.push_back(r.source);
    for (const auto& r : data.eyeLiner) paths.push_back(r.source);
    for (const auto& r : data.mascara) paths.push_back(r.source);
    for (const auto& r : data.lowerMascara) paths.push_back(r.source);
    for (const QString& p : paths) {
        const QImage img = loadAsset(p);
        ASSERT_FALSE(img.isNull()) << p.toStdString();
        EXPECT_NEAR(double(img.width()) / img.height(), 10.0 / 7.0, 0.02) << p.toStdString();
    }
}

// The binarised mask: hair where red exceeds 128.
struct Binary {
    int w = 0, h = 0;
    std::vector<uint8_t> hair;
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < w && y < h && hair[size_t(y) * w + x];
    }
};

Binary binarise(const QImage& mask) {
    const QImage m = mask.convertToFormat(QImage::Format_RGB32);
    Binary b{m.width(), m.height(), std::vector<uint8_t>(size_t(m.width()) * m.height())};
    for (int y = 0; y < b.h; ++y) {
        for (int x = 0; x < b.w; ++x) b.hair[size_t(y) * b.w + x] = qRed(m.pixel(x, y)) > 128;
    }
    return b;
}

TEST(AssetFiles, HairMasksFitTheHeadAndTheirOutlineCloses) {
    const HairData data;
    for (const HairStyleRow& row : data.hairStyle) {
        const std::string name = row.source.toStdString();
        const QImage img = loadAsset(row.source), mask = loadAsset(row.mask);
        ASSERT_FALSE(img.isNull()) << name;
        ASSERT_FALSE(mask.isNull()) << name;
        EXPECT_EQ(img.size(), mask.size()) << name;
        for (QPoint p : {row.p1, row.p2, row.p3}) EXPECT_TRUE(inside(mask, p)) << name;
        const Binary b = binarise(mask);
        const double face = std::hypot(row.p3.x() - row.p2.x(), row.p3.y() - row.p2.y());
        const int d = int(face * 0.05);
        // Hair just outside the face's sides at eye height and over the top
        // of the head; the face itself clear.
        EXPECT_TRUE(b.at(row.p2.x() - d, row.p2.y())) << name;
        EXPECT_TRUE(b.at(row.p3.x() + d, row.p3.y())) << name;
        EXPECT_TRUE(b.at(row.p1.x(), row.p1.y() - 2 * d)) << name;
        EXPECT_FALSE(b.at(row.p2.x() + 2 * d, row.p2.y())) << name;
        EXPECT_FALSE(b.at(row.p3.x() - 2 * d, row.p3.y())) << name;
        EXPECT_FALSE(b.at((row.p2.x() + row.p3.x()) / 2, (row.p2.y() + row.p3.y()) / 2)) << name;
        // Full coverage in the hair, none on the face, a soft edge between.
        const QImage m = mask.convertToFormat(QImage::Format_RGB32);
        EXPECT_GE(qRed(m.pixel(row.p1.x(), row.p1.y() - 2 * d)), 250) << name;
        EXPECT_LE(qRed(m.pixel((row.p2.x() + row.p3.x()) / 2, (row.p2.y() + row.p3.y()) / 2)), 5)
            << name;
        int soft = 0;
        for (int y = 0; y < m.height(); y += 3) {
            for (int x = 0; x < m.width(); ++x) {
                const int r = qRed(m.pixel(x, y));
                soft += r > 40 && r < 215;
            }
        }
        EXPECT_GT(soft, 50) << name;
        // Every lock lies inside the picture: none is cut off by its sides.
        for (int y = 0; y < b.h; ++y) {
            EXPECT_FALSE(b.at(0, y) || b.at(b.w - 1, y)) << name << " row " << y;
            if (b.at(0, y) || b.at(b.w - 1, y)) break;
        }
        // A curved top: the first hair row is short and the next rows reach
        // out on both sides (a square corner there would stop the trace
        // from closing).
        int top = -1, startX = -1;
        for (int y = 0; y < b.h && top < 0; ++y) {
            for (int x = 0; x < b.w; ++x) {
                if (b.at(x, y)) {
                    top = y;
                    startX = x;
                    break;
                }
            }
        }
        ASSERT_GE(top, 1) << name;
        int run = 0;
        while (b.at(startX + run, top)) ++run;
        EXPECT_LT(run, int(face * 0.35)) << name;
        EXPECT_TRUE(b.at(startX - 1, top + 1)) << name;
        EXPECT_TRUE(b.at(startX + run, top + 1)) << name;
        // One piece: the outline that the trace follows is one closed loop.
        std::vector<uint8_t> seen(b.hair.size(), 0);
        std::vector<std::pair<int, int>> stack{{startX, top}};
        seen[size_t(top) * b.w + startX] = 1;
        size_t reached = 0;
        while (!stack.empty()) {
            const auto [x, y] = stack.back();
            stack.pop_back();
            ++reached;
            const int nx[] = {x + 1, x - 1, x, x};
            const int ny[] = {y, y, y + 1, y - 1};
            for (int k = 0; k < 4; ++k) {
                if (!b.at(nx[k], ny[k]) || seen[size_t(ny[k]) * b.w + nx[k]]) continue;
                seen[size_t(ny[k]) * b.w + nx[k]] = 1;
                stack.push_back({nx[k], ny[k]});
            }
        }
        const size_t total = size_t(std::count(b.hair.begin(), b.hair.end(), uint8_t(1)));
        EXPECT_EQ(reached, total) << name;
    }
}

TEST(AssetFiles, HairThumbnailsKeepTheirProportions) {
    const HairData data;
    for (const HairRow& r : data.hair) {
        const QImage img = loadAsset(r.source);
        ASSERT_FALSE(img.isNull()) << r.source.toStdString();
        EXPECT_EQ(img.width(), 240);
        EXPECT_GT(img.height(), img.width() * 3 / 4);
    }
}

}  // namespace
