// Automatic landmark placement: the skin model, the face ellipse and its dots
// on a synthetic photo, the eye and mouth proportions, and photos that leave
// the search nothing to find.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cmath>
#include <random>
#include <vector>

#include "platform/BitmapData.h"
#include "utilities/locate/Locate.h"
#include "views/bspline/CirclePoint.h"

namespace {

constexpr QRgb kBackground = 0xFF285AC8;  // RGB (40, 90, 200)
constexpr QRgb kSkinColour = 0xFFDCA082;  // RGB (220, 160, 130)

// A photo of the background colour with a filled ellipse of skin colour:
// pixel (x, y) is skin when ((x − cx) / rx)² + ((y − cy) / ry)² ≤ 1.
QImage ellipsePhoto(int w, int h, double cx, double cy, double rx, double ry,
                    QRgb skin = kSkinColour, QRgb background = kBackground) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double u = (x - cx) / rx, v = (y - cy) / ry;
            image.setPixel(x, y, u * u + v * v <= 1 ? skin : background);
        }
    }
    return image;
}

void expectPoints(const std::vector<QPointF>& actual, const std::vector<QPointF>& expected,
                  double tolerance) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x(), expected[i].x(), tolerance) << "point " << i;
        EXPECT_NEAR(actual[i].y(), expected[i].y(), tolerance) << "point " << i;
    }
}

bool allFinite(const std::vector<QPointF>& points) {
    for (const QPointF& p : points) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return false;
    }
    return true;
}

TEST(LocateSkin, LikelihoodPeaksAtTheSkinMean) {
    EXPECT_DOUBLE_EQ(Locate::calculate(106.1308, 156.4379), 1.0);
    EXPECT_NEAR(Locate::calculate(116.1308, 156.4379), std::exp(-0.5 * 0.1429 * 100), 1e-15);
    EXPECT_NEAR(Locate::calculate(116.1308, 166.4379), std::exp(-0.5 * (14.29 + 17.12 + 14.84)),
                1e-15);
    EXPECT_LT(Locate::calculate(0, 255), 1e-100);
}

TEST(LocateSkin, MaskMarksSkinPixelsWithZero) {
    struct Case {
        QRgb colour;
        double mask;
    };
    const std::vector<Case> cases = {
        {kSkinColour, 0}, {kBackground, 1}, {0xFFFF0000, 1},  // pure red: no green, never skin
        {0x00DCA082, 0},                                      // alpha is ignored
        {0xFFDC0082, 1},                                      // skin colour without its green
    };
    for (const Case& c : cases) {
        QImage image(3, 2, QImage::Format_ARGB32);
        image.fill(kBackground);
        image.setPixel(2, 1, c.colour);
        const Mat mask = Locate::skinMask(image);
        ASSERT_EQ(mask.numRow(), 2);
        ASSERT_EQ(mask.numCol(), 3);
        EXPECT_EQ(mask.getElement(2, 3), c.mask) << std::hex << c.colour;
        EXPECT_EQ(mask.getElement(1, 1), 1);
    }
}

TEST(LocateSkin, GreenIsReadOneLowerAndRedOneHigher) {
    // The shifted red and green move a colour across the threshold: find a
    // green value whose own chroma and shifted chroma fall on either side.
    auto likelihood = [](double r, double g, double b) {
        const double cb = -0.1687 * r - 0.3313 * g + 0.5 * b + 128;
        const double cr = 0.5 * r - 0.4187 * g - 0.0813 * b + 128;
        return Locate::calculate(cb, cr);
    };
    int found = 0;
    for (int g = 1; g < 256 && found < 3; ++g) {
        const double shifted = likelihood(221, g - 1, 130);
        const double plain = likelihood(220, g, 130);
        if ((shifted > 0.001) != (plain > 0.001)) {
            QImage image(1, 1, QImage::Format_ARGB32);
            image.setPixel(0, 0, qRgb(220, g, 130));
            EXPECT_EQ(Locate::skinMask(image).getElement(1, 1), shifted > 0.001 ? 0 : 1) << g;
            ++found;
        }
    }
    EXPECT_GT(found, 0);
}

TEST(LocateSkin, MaskAgreesWithTheLikelihoodForEveryRedAndGreen) {
    // Every red and green value at a few blues, against the likelihood of
    // the shifted channels (red + 1, green − 1 as an unsigned 32-bit value).
    for (int blue : {0, 90, 130, 200, 255}) {
        QImage image(256, 256, QImage::Format_ARGB32);
        for (int g = 0; g < 256; ++g) {
            for (int r = 0; r < 256; ++r) image.setPixel(r, g, qRgb(r, g, blue));
        }
        const Mat mask = Locate::skinMask(image);
        int skin = 0;
        for (int g = 0; g < 256; ++g) {
            for (int r = 0; r < 256; ++r) {
                const double red = r + 1.0;
                const double green = g == 0 ? 4294967295.0 : g - 1.0;
                const double cb = -0.1687 * red - 0.3313 * green + 0.5 * blue + 128;
                const double cr = 0.5 * red - 0.4187 * green - 0.0813 * blue + 128;
                const bool expected = Locate::calculate(cb, cr) > 0.001;
                skin += expected;
                ASSERT_EQ(mask.getElement(g + 1, r + 1), expected ? 0 : 1)
                    << "rgb " << r << " " << g << " " << blue;
            }
        }
        if (blue == 130) {
            EXPECT_GT(skin, 100);
        }
    }
}

// ---- the 200 × 240 ellipse -------------------------------------------------

class LocateEllipse : public ::testing::Test {
  protected:
    QImage photo = ellipsePhoto(200, 240, 100, 120, 60, 80);
};

TEST_F(LocateEllipse, CentreSemiAxesAndEdges) {
    const FaceEllipse e = Locate::faceEllipse(Locate::skinMask(photo));
    EXPECT_EQ(e.cy, 121);
    EXPECT_EQ(e.cx, 101);
    EXPECT_EQ(e.a, 80);
    EXPECT_EQ(e.b, 60);
    EXPECT_EQ(e.topRow, 41);
    EXPECT_EQ(e.leftColumn, 41);
    EXPECT_EQ(e.rightColumn, 161);
    EXPECT_FALSE(e.isDefault);
}

TEST_F(LocateEllipse, FaceDots) {
    expectPoints(Locate::facePoints(photo),
                 {{101, 41},
                  {153, 81},
                  {162, 121},
                  {144, 177.57},
                  {101, 196},
                  {50, 161},
                  {41, 121},
                  {59, 64.43}},
                 0.005);
}

TEST_F(LocateEllipse, EdgeMapIsBinaryAndMarksTheSkinBoundary) {
    const Mat mask = Locate::skinMask(photo);
    const Mat edges = Locate::edgeMap(mask, Locate::faceEllipse(mask));
    for (const auto& row : edges._data()) {
        for (double v : row) ASSERT_TRUE(v == 0 || v == 1);
    }
    // Far outside the ellipse's neighbourhood the map keeps 1; the last skin
    // pixel of the centre row is 0 and the pixel beyond it 1.
    EXPECT_EQ(edges.getElement(1, 1), 1);
    EXPECT_EQ(edges.getElement(121, 161), 0);
    EXPECT_EQ(edges.getElement(121, 162), 1);
}

TEST_F(LocateEllipse, EyeBlocks) {
    const std::vector<QPointF> face = Locate::facePoints(photo);
    const std::vector<QPointF> left = {{64.7, 93}, {88.9, 93}, {76.8, 89}, {76.8, 97},
                                       {64.7, 77}, {88.9, 77}, {76.8, 74}};
    std::vector<QPointF> right;
    for (const QPointF& p : left) right.push_back(p + QPointF(48.4, 0));
    expectPoints(Locate::leftEyePoints(face), left, 1e-9);
    expectPoints(Locate::rightEyePoints(face), right, 1e-9);
}

// ---- mouths of the first catalogue model -----------------------------------

TEST(LocateMouth, OuterAndInnerFromTheFirstModelsFace) {
    const std::vector<QPointF> face = {{307, 115}, {474, 227}, {475, 415}, {446, 560},
                                       {311, 672}, {181, 573}, {144, 422}, {133, 217}};
    const std::vector<QPointF> outer = Locate::outerMouthPoints(face);
    expectPoints(outer,
                 {{244.8, 517.8},
                  {377.2, 517.8},
                  {311, 487.1},
                  {297.76, 477.89},
                  {324.24, 477.89},
                  {264.66, 548.5},
                  {357.34, 548.5}},
                 1e-9);
    expectPoints(Locate::innerMouthPoints(outer),
                 {{251.8, 519.8},
                  {370.2, 519.8},
                  {311, 497.1},
                  {294.76, 487.89},
                  {327.24, 487.89},
                  {267.66, 538.5},
                  {354.34, 538.5}},
                 1e-9);
}

TEST(LocateMouth, SmallFacesPutTheInnerUpperMiddleBelowTheInnerLowerDots) {
    // H = 80 < 100: the lip height is 8, less than the fixed 10-pixel offsets.
    const std::vector<QPointF> face = {{101, 41},  {153, 81}, {162, 121}, {144, 177.57},
                                       {101, 196}, {50, 161}, {41, 121},  {59, 64.43}};
    const std::vector<QPointF> inner = Locate::innerMouthPoints(Locate::outerMouthPoints(face));
    EXPECT_GT(inner[2].y(), inner[5].y());
    EXPECT_GT(inner[2].y(), inner[6].y());
}

TEST(LocateMouth, ShortListsGiveNoPoints) {
    const std::vector<QPointF> three(3);
    EXPECT_TRUE(Locate::leftEyePoints(three).empty());
    EXPECT_TRUE(Locate::outerMouthPoints(three).empty());
    EXPECT_TRUE(Locate::innerMouthPoints(three).empty());
}

// ---- landmark dots ---------------------------------------------------------

TEST(LocateDots, NewDefaultDotsAtThePlacedPoints) {
    const platform::BitmapData photo(ellipsePhoto(200, 240, 100, 120, 60, 80));
    const DotList face = Locate::locateFace(photo);
    const std::vector<QPointF> points = Locate::facePoints(photo);
    ASSERT_EQ(face.size(), Locate::FACE_LENGTH);
    for (std::size_t i = 0; i < face.size(); ++i) {
        ASSERT_TRUE(face[i]);
        EXPECT_EQ(QPointF(face[i]->x(), face[i]->y()), points[i]) << i;
        EXPECT_EQ(face[i]->radius(), CirclePoint::DEFAULT_RADIUS);
        EXPECT_EQ(face[i]->color(), CirclePoint::DEFAULT_COLOR);
    }
    EXPECT_NE(Locate::locateFace(photo)[0], face[0]);  // new dots every time

    const QSize size(200, 240);
    const DotList left = Locate::locateLeftEye(face, size);
    const DotList right = Locate::locateRightEye(face, size);
    ASSERT_EQ(left.size(), Locate::EYE_LENGTH);
    ASSERT_EQ(right.size(), Locate::EYE_LENGTH);
    EXPECT_NEAR(left[0]->x(), 64.7, 1e-9);
    EXPECT_NEAR(right[0]->x(), 64.7 + 48.4, 1e-9);

    const DotList outer = Locate::locateOuterMouth(face, size);
    const DotList inner = Locate::locateInnerMouth(outer, size);
    ASSERT_EQ(outer.size(), Locate::MOUTH_LENGTH);
    ASSERT_EQ(inner.size(), Locate::MOUTH_LENGTH);
    EXPECT_EQ(inner[2]->y(), outer[2]->y() + 10);

    // A dot list with a missing dot gives no dots.
    DotList broken = face;
    broken[3] = nullptr;
    EXPECT_TRUE(Locate::locateLeftEye(broken, size).empty());
}

// ---- photos that leave parts of the search open ----------------------------

TEST(LocateOpenCases, PhotoWithoutSkinGetsACentredDefaultEllipse) {
    QImage photo(300, 400, QImage::Format_ARGB32);
    photo.fill(kBackground);
    const FaceEllipse e = Locate::faceEllipse(Locate::skinMask(photo));
    EXPECT_TRUE(e.isDefault);
    EXPECT_EQ(e.cy, 200);
    EXPECT_EQ(e.cx, 150);
    EXPECT_GT(e.a, 0);
    EXPECT_GT(e.b, 0);

    const std::vector<QPointF> face = Locate::facePoints(photo);
    ASSERT_EQ(face.size(), 8u);
    EXPECT_TRUE(allFinite(face));
    // A face-shaped loop around the centre: top above, chin below, the right
    // dots right of the centre and the left dots left of it.
    EXPECT_LT(face[0].y(), 200);
    EXPECT_GT(face[4].y(), 200);
    for (int i : {1, 2, 3}) EXPECT_GT(face[i].x(), 150) << i;
    for (int i : {5, 6, 7}) EXPECT_LT(face[i].x(), 150) << i;
}

TEST(LocateOpenCases, SkinTouchingNeitherSideGetsHalfTheCentreColumn) {
    // A skin band across the whole width: no background beside it in the
    // centre row, so neither side edge is found.
    QImage photo = ellipsePhoto(120, 100, 60, 50, 1000, 20);
    const FaceEllipse e = Locate::faceEllipse(Locate::skinMask(photo));
    EXPECT_FALSE(e.leftColumn.has_value());
    EXPECT_FALSE(e.rightColumn.has_value());
    EXPECT_EQ(e.b, e.cx / 2);
}

TEST(LocateOpenCases, DotsBeyondThePhotosEdgeStayOnTheirSide) {
    // Skin that runs off the right side: the right scan reaches the photo's
    // edge without meeting the ellipse.
    QImage photo = ellipsePhoto(200, 240, 170, 120, 90, 80);
    const FaceEllipse e = Locate::faceEllipse(Locate::skinMask(photo));
    ASSERT_GT(e.cx + e.b, 200);
    const std::vector<QPointF> face = Locate::facePoints(photo);
    EXPECT_TRUE(allFinite(face));
    for (int i : {1, 2, 3}) {
        EXPECT_GE(face[i].x(), e.cx) << i;
        EXPECT_LE(face[i].x(), 200) << i;
        EXPECT_GE(face[i].x(), 190) << i;
    }
    for (int i : {5, 6, 7}) EXPECT_LT(face[i].x(), e.cx) << i;
}

TEST(LocateOpenCases, ZeroSemiAxesAreReplaced) {
    // Skin only in the first row and column: the centre lies on row 1 or
    // column 1, which makes both semi-axes 0 before the fallback.
    QImage photo(50, 60, QImage::Format_ARGB32);
    photo.fill(kBackground);
    photo.setPixel(0, 0, kSkinColour);
    const FaceEllipse e = Locate::faceEllipse(Locate::skinMask(photo));
    EXPECT_EQ(e.cy, 1);
    EXPECT_EQ(e.cx, 1);
    EXPECT_GT(e.a, 0);
    EXPECT_GT(e.b, 0);
    EXPECT_TRUE(allFinite(Locate::facePoints(photo)));
}

TEST(LocateOpenCases, EdgeMapOfEqualValuesIsAllZero) {
    const Mat mask = Mat::allOnes(4, 4);
    FaceEllipse e;
    e.cy = e.cx = 2;
    e.a = e.b = 1;
    const Mat edges = Locate::edgeMap(mask, e);  // the filter region is empty for 4 × 4
    EXPECT_EQ(edges.getMax(), 0);
    EXPECT_EQ(edges.getMin(), 0);
}

TEST(LocateOpenCases, RandomPhotosAlwaysGiveFiniteDots) {
    std::mt19937 random(20260101);
    std::uniform_int_distribution<int> size(1, 64);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int round = 0; round < 300; ++round) {
        const int w = size(random), h = size(random);
        QImage photo;
        const int kind = round % 3;
        if (kind == 0) {  // noise of skin and background pixels
            photo = QImage(w, h, QImage::Format_ARGB32);
            const double share = unit(random);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    photo.setPixel(x, y, unit(random) < share ? kSkinColour : kBackground);
                }
            }
        } else if (kind == 1) {  // an ellipse anywhere, possibly off the photo
            photo = ellipsePhoto(w, h, unit(random) * w * 1.4 - 0.2 * w,
                                 unit(random) * h * 1.4 - 0.2 * h, 1 + unit(random) * w,
                                 1 + unit(random) * h);
        } else {  // random colours
            photo = QImage(w, h, QImage::Format_ARGB32);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) photo.setPixel(x, y, 0xFF000000u | random());
            }
        }
        const std::vector<QPointF> face = Locate::facePoints(photo);
        ASSERT_EQ(face.size(), 8u) << round;
        ASSERT_TRUE(allFinite(face)) << "round " << round << " " << w << "x" << h;
        std::vector<QPointF> all = Locate::leftEyePoints(face);
        for (const auto& p : Locate::rightEyePoints(face)) all.push_back(p);
        const auto outer = Locate::outerMouthPoints(face);
        for (const auto& p : outer) all.push_back(p);
        for (const auto& p : Locate::innerMouthPoints(outer)) all.push_back(p);
        ASSERT_TRUE(allFinite(all)) << round;
    }
}

// ---- every placed dot inside the photo -------------------------------------

// Every dot the placement gives for the photo: face, both eye blocks, outer
// and inner mouth, as the wizard screens place them.
std::vector<QPointF> allPlacedDots(const QImage& photo) {
    const DotList face = Locate::locateFace(photo);
    DotList all = face;
    for (const DotList& block :
         {Locate::locateLeftEye(face, photo.size()), Locate::locateRightEye(face, photo.size())})
        all.insert(all.end(), block.begin(), block.end());
    const DotList outer = Locate::locateOuterMouth(face, photo.size());
    const DotList inner = Locate::locateInnerMouth(outer, photo.size());
    all.insert(all.end(), outer.begin(), outer.end());
    all.insert(all.end(), inner.begin(), inner.end());
    return positionsOf(all);
}

void expectInside(const QImage& photo, const std::string& name) {
    const std::vector<QPointF> dots = allPlacedDots(photo);
    ASSERT_EQ(dots.size(), 8u + 14u + 14u) << name;
    for (std::size_t i = 0; i < dots.size(); ++i) {
        const QPointF p = dots[i];
        EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y())) << name << " dot " << i;
        EXPECT_TRUE(p.x() >= 0 && p.x() <= photo.width() && p.y() >= 0 && p.y() <= photo.height())
            << name << " dot " << i << " at " << p.x() << ", " << p.y() << " outside "
            << photo.width() << " x " << photo.height();
    }
}

QImage filled(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

TEST(LocateInsidePhoto, SkinAtThePhotosEdgesKeepsEveryDotInside) {
    QImage cornerDot = filled(50, 60, kBackground);
    cornerDot.setPixel(0, 0, kSkinColour);  // centre on row 1: a zero semi-axis replaced
    QImage topRow = filled(80, 100, kBackground);
    for (int x = 0; x < 80; ++x) topRow.setPixel(x, 0, kSkinColour);
    QImage leftColumn = filled(80, 100, kBackground);
    for (int y = 0; y < 100; ++y) leftColumn.setPixel(0, y, kSkinColour);
    const struct Case {
        const char* name;
        QImage photo;
    } cases[] = {
        {"skin in the first pixel only", cornerDot},
        {"skin on the top row", topRow},
        {"skin in the left column", leftColumn},
        {"ellipse cut by the top edge", ellipsePhoto(200, 240, 100, 10, 60, 80)},
        {"ellipse cut by the bottom edge", ellipsePhoto(200, 240, 100, 225, 60, 80)},
        {"ellipse cut by the left edge", ellipsePhoto(200, 240, 5, 120, 60, 80)},
        {"ellipse cut by the right edge", ellipsePhoto(200, 240, 195, 120, 60, 80)},
        {"ellipse in the top left corner", ellipsePhoto(120, 120, 0, 0, 50, 50)},
        {"ellipse in the bottom right corner", ellipsePhoto(120, 120, 119, 119, 50, 50)},
        {"all skin", filled(90, 120, kSkinColour)},
        {"no skin", filled(90, 120, kBackground)},
    };
    for (const Case& c : cases) expectInside(c.photo, c.name);
}

TEST(LocateInsidePhoto, TinyPhotosKeepEveryDotInside) {
    for (int w = 1; w <= 12; ++w) {
        for (int h = 1; h <= 12; ++h) {
            const std::string size = std::to_string(w) + " x " + std::to_string(h);
            expectInside(filled(w, h, kSkinColour), "all skin " + size);
            expectInside(filled(w, h, kBackground), "no skin " + size);
            QImage corner = filled(w, h, kBackground);
            corner.setPixel(0, 0, kSkinColour);
            expectInside(corner, "skin in the corner " + size);
        }
    }
}

TEST(LocateInsidePhoto, APhotoThatHoldsTheFaceIsPlacedByTheProportionsAlone) {
    const QImage photo = ellipsePhoto(200, 240, 100, 120, 60, 80);
    const DotList face = Locate::locateFace(photo);
    const std::vector<QPointF> points = positionsOf(face);
    const QSize size = photo.size();
    EXPECT_EQ(positionsOf(Locate::locateLeftEye(face, size)), Locate::leftEyePoints(points));
    EXPECT_EQ(positionsOf(Locate::locateRightEye(face, size)), Locate::rightEyePoints(points));
    const DotList outer = Locate::locateOuterMouth(face, size);
    EXPECT_EQ(positionsOf(outer), Locate::outerMouthPoints(points));
    EXPECT_EQ(positionsOf(Locate::locateInnerMouth(outer, size)),
              Locate::innerMouthPoints(positionsOf(outer)));
}

TEST(LocateInsidePhoto, PointsBeyondTheEdgeMoveOntoIt) {
    const std::vector<QPointF> moved = Locate::insidePhoto(
        {{-3, 5}, {12, -0.5}, {25, 7}, {4, 31}, {10, 20}, {0, 30}}, QSize(20, 30));
    EXPECT_EQ(moved, (std::vector<QPointF>{{0, 5}, {12, 0}, {20, 7}, {4, 30}, {10, 20}, {0, 30}}));
}

}  // namespace
