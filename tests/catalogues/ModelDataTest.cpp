// The model catalogue's tables, its lookups, and the generated model photos
// that the tables describe.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPointF>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>

#include "vo/ModelData.h"

namespace {

// ------------------------------------------------------------------ tables

TEST(ModelDataTable, HasFourModelsWithTheirPaths) {
    const ModelData data;
    ASSERT_EQ(data.count(), 4);
    const char* names[] = {"model1", "model2", "model3", "model5"};
    const char* numbers[] = {"1", "2", "3", "5"};
    for (int row = 0; row < 4; ++row) {
        const ModelImagePath& p = data.imagePath(row);
        EXPECT_EQ(p.name, names[row]);
        EXPECT_EQ(p.source, QString("assets/model/m%1.jpg").arg(numbers[row]));
        EXPECT_EQ(p.thumb, QString("assets/model/mth%1.jpg").arg(numbers[row]));
    }
}

TEST(ModelDataTable, ListsHaveOnePairPerLandmark) {
    const ModelData data;
    ASSERT_EQ(data.FacePoint.size(), 4u);
    ASSERT_EQ(data.EyePoint.size(), 4u);
    ASSERT_EQ(data.MouthPoint.size(), 4u);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(data.FacePoint[static_cast<std::size_t>(row)].size(), 16u);
        EXPECT_EQ(data.EyePoint[static_cast<std::size_t>(row)].size(), 28u);
        EXPECT_EQ(data.MouthPoint[static_cast<std::size_t>(row)].size(), 28u);
        EXPECT_EQ(data.facePoints(row).size(), 8);
        EXPECT_EQ(data.eyePoints(row).size(), 14);
        EXPECT_EQ(data.mouthPoints(row).size(), 14);
    }
}

struct SpotCheck {
    const char* list;
    int row;
    int index;
    QPointF expected;
};

TEST(ModelDataTable, SpotChecksAcrossAllLists) {
    const SpotCheck checks[] = {
        {"face", 0, 0, {307, 115}},   {"face", 0, 7, {133, 217}},   {"face", 1, 0, {312, 76}},
        {"face", 2, 4, {380, 729}},   {"face", 3, 2, {561, 457}},   {"face", 3, 4, {361, 714}},
        {"eye", 0, 0, {201, 416}},    {"eye", 0, 13, {400, 358}},   {"eye", 1, 6, {221, 302}},
        {"eye", 2, 8, {492, 442}},    {"eye", 3, 12, {519, 375}},   {"mouth", 0, 0, {247, 561}},
        {"mouth", 0, 13, {343, 582}}, {"mouth", 1, 6, {337, 502}},  {"mouth", 2, 9, {382, 596}},
        {"mouth", 3, 1, {468, 568}},  {"mouth", 3, 13, {407, 603}},
    };
    const ModelData data;
    for (const SpotCheck& c : checks) {
        const std::string list = c.list;
        const QList<QPointF> points = list == "face"  ? data.facePoints(c.row)
                                      : list == "eye" ? data.eyePoints(c.row)
                                                      : data.mouthPoints(c.row);
        EXPECT_EQ(points[c.index], c.expected)
            << c.list << " row " << c.row << " index " << c.index;
    }
}

TEST(ModelDataTable, OnlyTheSecondModelHasAClosedMouth) {
    const ModelData data;
    for (int row = 0; row < 4; ++row) {
        const QList<QPointF> mouth = data.mouthPoints(row);
        int atOrigin = 0;
        for (int i = 7; i < 14; ++i) atOrigin += mouth[i] == QPointF(0, 0) ? 1 : 0;
        EXPECT_EQ(atOrigin, row == 1 ? 7 : 0) << "row " << row;
    }
}

TEST(ModelDataTable, PointListsFollowTheFlatNumbers) {
    const ModelData data;
    for (int row = 0; row < 4; ++row) {
        const auto& flat = data.EyePoint[static_cast<std::size_t>(row)];
        const QList<QPointF> points = data.eyePoints(row);
        for (int i = 0; i < 14; ++i) {
            EXPECT_EQ(points[i].x(), flat[static_cast<std::size_t>(2 * i)]);
            EXPECT_EQ(points[i].y(), flat[static_cast<std::size_t>(2 * i + 1)]);
        }
    }
}

// Every reader makes its own instance, and nothing one reader does reaches
// another: the point lists it is handed are its own to change, the rows it
// looks up are those of its own instance and outlive every other one, and an
// instance made after others were used and destroyed holds the tabled values.
TEST(ModelDataTable, ReadersShareNothing) {
    auto first = std::make_unique<ModelData>();
    QList<QPointF> moved = first->facePoints(2);
    const QList<QPointF> asTabled = moved;
    ASSERT_EQ(asTabled[4], QPointF(380, 729));
    moved[4] = QPointF(-1, -1);  // a reader dragging its copy of the chin
    const ModelData second;
    EXPECT_EQ(first->facePoints(2), asTabled);
    EXPECT_EQ(second.facePoints(2), asTabled);

    const ModelImagePath& path = second.imagePath(3);
    EXPECT_EQ(&path, &second.ImagePath[3]);
    EXPECT_EQ(&second.imagePath(7), &second.ImagePath[0]) << "the fallback row, too, is its own";
    first.reset();
    const ModelData third;
    EXPECT_EQ(path.source, "assets/model/m5.jpg");
    ASSERT_EQ(third.count(), 4);
    for (std::size_t row = 0; row < 4; ++row) {
        EXPECT_EQ(third.ImagePath[row].source, second.ImagePath[row].source) << row;
        EXPECT_EQ(third.FacePoint[row], second.FacePoint[row]) << row;
        EXPECT_EQ(third.EyePoint[row], second.EyePoint[row]) << row;
        EXPECT_EQ(third.MouthPoint[row], second.MouthPoint[row]) << row;
    }
    EXPECT_EQ(third.FacePoint[0][0], 307);
    EXPECT_EQ(third.MouthPoint[3][2 * 13 + 1], 603);
}

// ----------------------------------------------------------------- lookups

TEST(ModelDataLookup, SourceFindsItsRowAndAnythingElseFindsRowZero) {
    const ModelData data;
    const std::pair<QString, int> cases[] = {
        {"assets/model/m1.jpg", 0},  {"assets/model/m2.jpg", 1},
        {"assets/model/m3.jpg", 2},  {"assets/model/m5.jpg", 3},
        {"assets/model/m4.jpg", 0},  {"assets/model/mth3.jpg", 0},
        {"assets/model/M3.jpg", 0},  {"model/m3.jpg", 0},
        {"assets/model/m3.jpg ", 0}, {"", 0},
    };
    for (const auto& [source, row] : cases)
        EXPECT_EQ(data.rowOfSource(source), row) << source.toStdString();
}

TEST(ModelDataLookup, RowsOutsideTheTableReadRowZero) {
    const ModelData data;
    for (int row : {-1, 4, 100}) {
        EXPECT_EQ(data.imagePath(row).source, "assets/model/m1.jpg");
        EXPECT_EQ(data.facePoints(row), data.facePoints(0));
        EXPECT_EQ(data.eyePoints(row), data.eyePoints(0));
        EXPECT_EQ(data.mouthPoints(row), data.mouthPoints(0));
    }
    EXPECT_NE(data.facePoints(3), data.facePoints(0));
}

// ------------------------------------------------------------------ photos

QString assetRoot() {
    const QString env = qEnvironmentVariable("VANELLE_ASSETS");
    return env.isEmpty() ? QString(VANELLE_BUILD_ASSET_DIR) : env;
}

QString assetFile(const QString& assetPath) {
    QString rel = assetPath;
    if (rel.startsWith("assets/")) rel = rel.mid(7);
    return assetRoot() + "/" + rel;
}

const QImage& photo(int row) {
    static std::map<int, QImage> cache;
    auto it = cache.find(row);
    if (it == cache.end()) {
        it = cache
                 .emplace(row, QImage(assetFile(ModelData().imagePath(row).source))
                                   .convertToFormat(QImage::Format_RGB32))
                 .first;
    }
    return it->second;
}

// The chroma skin likelihood used by automatic face placement: a Gaussian in
// the Cb/Cr plane, with red taken as R + 1 and green as G - 1 (unsigned).
bool isSkin(QRgb c) {
    const std::uint32_t red = static_cast<std::uint32_t>(qRed(c)) + 1U;
    const std::uint32_t green = static_cast<std::uint32_t>(qGreen(c)) - 1U;
    const std::uint32_t blue = static_cast<std::uint32_t>(qBlue(c));
    const double cb = -0.1687 * red - 0.3313 * green + 0.5 * blue + 128;
    const double cr = 0.5 * red - 0.4187 * green - 0.0813 * blue + 128;
    const double dCb = cb - 106.1308, dCr = cr - 156.4379;
    return std::exp(-0.5 * (0.1429 * dCb * dCb + (0.0856 + 0.0856) * dCr * dCb +
                            0.1484 * dCr * dCr)) > 0.001;
}

struct Colour {
    double r = 0, g = 0, b = 0;
    double luma() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
    double saturation() const {
        const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
        return mx > 0 ? (mx - mn) / mx : 0;
    }
    QRgb rgb() const { return qRgb(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b)); }
};

// Mean colour of the 3 x 3 pixels around a photo position.
Colour at(const QImage& img, QPointF p) {
    Colour c;
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QRgb px = img.pixel(static_cast<int>(p.x()) + dx, static_cast<int>(p.y()) + dy);
            c.r += qRed(px);
            c.g += qGreen(px);
            c.b += qBlue(px);
            ++n;
        }
    }
    c.r /= n;
    c.g /= n;
    c.b /= n;
    return c;
}

QPointF mid(QPointF a, QPointF b, double t = 0.5) {
    return a + (b - a) * t;
}

class ModelPhotoTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        ASSERT_FALSE(photo(GetParam()).isNull())
            << assetFile(data.imagePath(GetParam()).source).toStdString();
    }
    const ModelData data;
    int row() const { return GetParam(); }
    const QImage& img() const { return photo(GetParam()); }
    QList<QPointF> face() const { return data.facePoints(row()); }
    QList<QPointF> eyes() const { return data.eyePoints(row()); }
    QList<QPointF> mouth() const { return data.mouthPoints(row()); }
    // A point on the cheek below an eye block (k = 0 or 7).
    QPointF cheekBelow(int k) const {
        const QList<QPointF> e = eyes();
        const double width = std::abs(e[k + 1].x() - e[k].x());
        return mid(e[k], e[k + 1]) + QPointF(0, 1.0 * width);
    }
};

TEST_P(ModelPhotoTest, PhotoAndThumbnailDecodeAndHoldEveryLandmark) {
    const ModelImagePath& paths = data.imagePath(row());
    EXPECT_TRUE(QFileInfo::exists(assetFile(paths.source)));
    QImageReader thumbReader(assetFile(paths.thumb));
    const QImage thumb = thumbReader.read();
    ASSERT_FALSE(thumb.isNull()) << paths.thumb.toStdString();
    EXPECT_LT(thumb.width(), img().width());
    EXPECT_NEAR(static_cast<double>(thumb.height()) / thumb.width(),
                static_cast<double>(img().height()) / img().width(), 0.01);
    // Every landmark (except a closed mouth's inner dots at the origin) has room around it.
    const int margin = 40;
    for (const QList<QPointF>& list : {face(), eyes(), mouth()}) {
        for (const QPointF& p : list) {
            if (p == QPointF(0, 0)) continue;
            EXPECT_GE(p.x(), margin);
            EXPECT_GE(p.y(), margin);
            EXPECT_LE(p.x(), img().width() - margin);
            EXPECT_LE(p.y(), img().height() - margin);
        }
    }
}

TEST_P(ModelPhotoTest, EyesLieBetweenTheirCorners) {
    for (int k : {0, 7}) {
        const Colour eye = at(img(), mid(eyes()[k], eyes()[k + 1]));
        const Colour cheek = at(img(), cheekBelow(k));
        EXPECT_LT(eye.luma(), 0.75 * cheek.luma()) << "eye block " << k;
        // Just outside the corners there is skin again, not eye.
        const QPointF outer =
            k == 0 ? eyes()[k] - QPointF(0.4 * (eyes()[k + 1].x() - eyes()[k].x()), 0)
                   : eyes()[k + 1] + QPointF(0.4 * (eyes()[k + 1].x() - eyes()[k].x()), 0);
        EXPECT_TRUE(isSkin(at(img(), outer).rgb())) << "beyond the outer corner of block " << k;
    }
}

TEST_P(ModelPhotoTest, CheeksForeheadAndChinPassTheSkinTest) {
    const QPointF forehead = mid(face()[0], mid(eyes()[6], eyes()[13]), 0.5);
    const QPointF chin = mid(face()[4], mid(mouth()[5], mouth()[6]), 0.5);
    for (const QPointF& p : {cheekBelow(0), cheekBelow(7), forehead, chin}) {
        EXPECT_TRUE(isSkin(at(img(), p).rgb())) << "at " << p.x() << ", " << p.y();
    }
}

TEST_P(ModelPhotoTest, KeyLightFromTheLeftModelsTheFace) {
    // A studio key from the photo's left: the far cheek lies clearly in
    // shade (while still passing the skin test above), not evenly lit.
    const Colour nearCheek = at(img(), cheekBelow(0));
    const Colour farCheek = at(img(), cheekBelow(7));
    EXPECT_GT(nearCheek.luma(), 1.4 * farCheek.luma());
}

TEST_P(ModelPhotoTest, BackdropCarriesTheCamerasGrain) {
    // Skin and backdrop share one camera: even the smooth backdrop in the
    // top-left corner shows sensor grain, the luma's spread about its 3 x 3
    // local mean.
    auto luma = [&](int x, int y) {
        const QRgb c = img().pixel(x, y);
        return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
    };
    double sum = 0;
    int n = 0;
    for (int y = 30; y < 70; ++y) {
        for (int x = 30; x < 70; ++x) {
            double local = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) local += luma(x + dx, y + dy);
            const double d = luma(x, y) - local / 9;
            sum += d * d;
            ++n;
        }
    }
    EXPECT_GT(std::sqrt(sum / n), 1.0);
}

TEST_P(ModelPhotoTest, JawAndHairlineSeparateSkinFromWhatSurroundsIt) {
    const QPointF centre = mid(face()[6], face()[2]);
    for (int i : {3, 5}) {
        const QPointF out = face()[i] - centre;
        const QPointF dir = out / std::hypot(out.x(), out.y());
        EXPECT_TRUE(isSkin(at(img(), face()[i] - dir * 14).rgb())) << "inside jaw dot " << i;
        EXPECT_FALSE(isSkin(at(img(), face()[i] + dir * 14).rgb())) << "outside jaw dot " << i;
    }
    // Hair above the hairline, forehead below it.
    EXPECT_FALSE(isSkin(at(img(), face()[0] - QPointF(0, 14)).rgb()));
    EXPECT_TRUE(isSkin(at(img(), face()[0] + QPointF(0, 14)).rgb()));
}

TEST_P(ModelPhotoTest, SkinRegionIsCentredOnTheFace) {
    // Automatic placement starts from the centre of all skin pixels; it must
    // fall on the face, between the eyes and the chin.
    double sx = 0, sy = 0;
    long n = 0;
    for (int y = 0; y < img().height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img().constScanLine(y));
        for (int x = 0; x < img().width(); ++x) {
            if (isSkin(line[x])) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    }
    ASSERT_GT(n, 0);
    const QPointF c(sx / n, sy / n);
    EXPECT_GT(c.x(), face()[6].x());
    EXPECT_LT(c.x(), face()[2].x());
    EXPECT_GT(c.y(), face()[0].y() + 0.3 * (face()[4].y() - face()[0].y()));
    EXPECT_LT(c.y(), face()[4].y());
    // Placement mirrors the top of the face about that centre to find the
    // chin, so skin below the jaw (neck, chest) must not drag it down: it
    // lies near the middle between hairline and chin.
    const double faceLength = face()[4].y() - face()[0].y();
    EXPECT_NEAR(c.y(), 0.5 * (face()[0].y() + face()[4].y()), 0.06 * faceLength);
    // Scanning down the centre column, skin begins at the hairline.
    int top = -1;
    for (int y = 5; y < img().height() - 2 && top < 0; ++y) {
        const int x = static_cast<int>(c.x());
        if (isSkin(img().pixel(x, y)) && isSkin(img().pixel(x, y + 1)) &&
            !isSkin(img().pixel(x, y - 1)) && !isSkin(img().pixel(x, y - 2)) &&
            !isSkin(img().pixel(x, y - 3)))
            top = y;
    }
    EXPECT_NEAR(top, face()[0].y(), 25);
}

TEST_P(ModelPhotoTest, MouthMatchesItsContours) {
    const QList<QPointF> m = mouth();
    const Colour cheek = at(img(), cheekBelow(0));
    // The lower lip, between its outer edge and the inner contour (or the
    // meeting line), is redder than the cheek.
    const QPointF lowerLip =
        row() == 1 ? mid(m[2], mid(m[5], m[6]), 0.7) : mid(mid(m[12], m[13]), mid(m[5], m[6]));
    const Colour lip = at(img(), lowerLip);
    EXPECT_GT((lip.r - lip.g) / lip.r, (cheek.r - cheek.g) / cheek.r + 0.05);
    if (row() == 1) {
        // Closed: no dark gap or teeth just below the upper lip's middle.
        EXPECT_GT(at(img(), mid(m[2], mid(m[5], m[6]), 0.55)).luma(), 0.3 * cheek.luma());
        return;
    }
    // Open: across the inner contour there is only teeth or the dark of the mouth.
    for (double t : {0.3, 0.5, 0.7}) {
        const QPointF upper =
            t < 0.5 ? mid(m[10], m[9], (t - 0.3) / 0.2) : mid(m[9], m[11], (t - 0.5) / 0.2);
        const QPointF lower = t < 0.5 ? mid(m[12], mid(m[12], m[13]), (t - 0.3) / 0.2)
                                      : mid(mid(m[12], m[13]), m[13], (t - 0.5) / 0.2);
        const Colour inside = at(img(), mid(upper, lower));
        const bool dark = inside.luma() < 0.35 * cheek.luma();
        const bool teeth = inside.saturation() < 0.25 && inside.luma() > 0.35 * cheek.luma();
        EXPECT_TRUE(dark || teeth)
            << "t " << t << " rgb " << inside.r << "," << inside.g << "," << inside.b;
        EXPECT_FALSE(isSkin(inside.rgb())) << "t " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(AllModels, ModelPhotoTest, ::testing::Range(0, 4));

}  // namespace
