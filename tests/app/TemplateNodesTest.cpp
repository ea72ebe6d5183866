// The make-up template nodes: a loaded template's channel becomes the
// coverage of one colour, recoloured and faded in place without a reload;
// the liner is cut along its eye corners into two halves that meet without a
// seam; only the latest template asked for is ever drawn.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/DisplayHost.h"
#include "platform/Event.h"
#include "platform/EventLoopWait.h"
#include "platform/Node.h"
#include "platform/Renderer.h"
#include "support/WarningCapture.h"
#include "views/OriginalEyeBasis.h"
#include "views/OriginalEyeLash.h"
#include "views/OriginalEyeLiner.h"
#include "views/OriginalEyeShadow.h"

using platform::BitmapData;
using platform::BitmapPtr;
using platform::Channel;
using platform::NodePtr;

namespace {

// A folder of template fixtures searched before the packaged assets, for as
// long as it lives; asset paths it does not hold still find the packaged files.
class TemplateFolder {
  public:
    // The members are built in declaration order, so the temporary folder exists and the old value
    // is saved before the body overwrites the variable. The separate flag is needed because an
    // unset variable and one set to nothing both read back as an empty byte array.
    TemplateFolder()
        : hadRoot_(qEnvironmentVariableIsSet("VANELLE_ASSETS")),
          previousRoot_(qgetenv("VANELLE_ASSETS")) {
        qputenv("VANELLE_ASSETS", dir_.path().toUtf8());
    }
    // Puts the environment back before the members are destroyed, so the variable stops naming the
    // folder before the folder is deleted. A variable that was unset is removed again rather than
    // left set to an empty value.
    ~TemplateFolder() {
        if (hadRoot_)
            qputenv("VANELLE_ASSETS", previousRoot_);
        else
            qunsetenv("VANELLE_ASSETS");
    }
    // A copy would restore the environment a second time, possibly while another folder is in
    // force.
    TemplateFolder(const TemplateFolder&) = delete;
    TemplateFolder& operator=(const TemplateFolder&) = delete;

    // Writes the image as a PNG at the asset path ("assets/…") and returns the path.
    QString put(const QString& assetPath, const QImage& image) {
        // The first seven characters are dropped unchecked, so the path must begin with "assets/":
        // "assets/fixture/a.png" is written to "fixture/a.png" inside the folder.
        const QString file = dir_.filePath(assetPath.mid(QStringLiteral("assets/").size()));
        QDir().mkpath(QFileInfo(file).path());
        // A fatal assertion cannot be used in a function that returns a value, so a failed write
        // is recorded and the path is returned all the same.
        EXPECT_TRUE(image.save(file, "PNG")) << file.toStdString();
        return assetPath;
    }

  private:
    QTemporaryDir dir_;
    bool hadRoot_;
    QByteArray previousRoot_;
};

// The format is not premultiplied and the fill is stored as given, so a pixel of alpha 0 keeps its
// colour bytes and a template value reaches the PNG exactly as written.
QImage blank(int w, int h, QRgb fill) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// Counts the completion events of `type` that reach the node.
std::shared_ptr<int> countCompletions(platform::Node& node, const char* type) {
    // The counter is shared with the listener, which is not removed again; it therefore stays
    // valid when the node outlives the caller's copy, as it does after loadAndWait returns.
    auto count = std::make_shared<int>(0);
    node.addEventListener(type, [count](platform::Event&) { ++*count; });
    return count;
}

// Sets the source and waits until its completion event has been heard.
::testing::AssertionResult loadAndWait(OriginalEyeBasis& node, const QString& src,
                                       const char* type) {
    // The listener goes on before the source is set, so the completion cannot slip past. Its count
    // starts at zero for this call, which keeps an earlier load of the same node from ending the
    // wait.
    auto count = countCompletions(node, type);
    node.setSrc(src);
    if (!fixtures::runEventsUntil([&] { return *count > 0; }))
        return ::testing::AssertionFailure() << "no completion for " << src.toStdString();
    return ::testing::AssertionSuccess();
}

// The node and its subtree as shown unplaced (its own opacity included), on
// a transparent picture of the given size.
QImage render(const platform::Node& node, int w, int h) {
    QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents; without the clearing, alphas read from untouched pixels
    // would mean nothing.
    picture.fill(0);
    platform::renderTree(node, picture, platform::Matrix{}, picture.rect());
    return picture;
}

// Lets the display repaint what has changed.
void settle() {
    // Several rounds are run because handling one event can post another, such as a paint request.
    // Work on other threads is not waited for here; tests use drainBackgroundWork for that.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The pixel of the display's last frame, as painted (not rendered anew).
QRgb shownAt(const platform::DisplayHost& host, QPoint p) {
    // Unpremultiplying gives straight ARGB, which can be compared with the colours passed to the
    // setters; at alpha 255 the conversion loses nothing.
    return qUnpremultiply(
        host.currentFrame().convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(p));
}

QImage frameOf(const platform::DisplayHost& host) {
    // The same pixel format as freshRender, since QImage equality also depends on the format.
    return host.currentFrame().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// What the display would show if it repainted everything now.
QImage freshRender(platform::DisplayHost& host) {
    QImage picture(host.currentFrame().size(), QImage::Format_ARGB32_Premultiplied);
    // The window colour goes down first, as the background of the real frame; on a transparent
    // picture the comparison with frameOf would differ wherever the node leaves the background
    // visible.
    picture.fill(host.palette().color(QPalette::Window));
    platform::renderTree(host.stage(), picture, platform::Matrix{}, picture.rect());
    return picture;
}

// One entry per pixel in the bitmap's own order, so that two snapshots of the same bitmap can be
// compared element by element.
std::vector<int> alphas(const BitmapData& bitmap) {
    std::vector<int> out;
    for (uint32_t p : bitmap.getVector()) out.push_back(int(p >> 24));
    return out;
}

// The largest difference among red, green and blue, with alpha ignored: 0xFF336699 and 0x00336799
// are 1 apart.
int channelDistance(uint32_t a, uint32_t b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

}  // namespace

// One template pixel per case feeds three regions at once, so the pixel (0x20, 0x40, 0x60) must
// come out with alpha 0x20 in the red region's bitmap, 0x40 in the green one and 0x60 in the blue
// one.
TEST(EyeShadowTemplate, EachRegionTakesItsCoverageFromItsOwnChannel) {
    struct Case {
        QRgb templatePixel;
        int red, green, blue;  // expected alpha of each region's pixel
    } cases[] = {
        {qRgb(255, 0, 128), 255, 0, 128},
        {qRgb(0, 255, 0), 0, 255, 0},
        {qRgb(0x20, 0x40, 0x60), 0x20, 0x40, 0x60},
    };
    TemplateFolder folder;
    QImage image = blank(int(std::size(cases)), 1, qRgb(0, 0, 0));
    for (int i = 0; i < int(std::size(cases)); ++i) image.setPixel(i, 0, cases[i].templatePixel);
    const QString src = folder.put("assets/fixture/shadow_pixels.png", image);

    auto shadow = std::make_shared<OriginalEyeShadow>();
    // Alpha bytes of 0 and 0x40: only the red, green and blue bytes count.
    shadow->setColorRed(0x00A01010);
    shadow->setColorGreen(0x4010A010);
    shadow->setColorBlue(0xFF1010A0);
    ASSERT_TRUE(loadAndWait(*shadow, src, OriginalEyeShadow::SHADOW_LOAD_COMPLETE));

    // Pairs a region with the colour set above, less its alpha byte, and with the Case member that
    // holds its expected alpha, so one loop can check all three.
    const struct {
        Channel region;
        uint32_t rgb;
        int Case::*alpha;
    } regions[] = {{Channel::Red, 0xA01010, &Case::red},
                   {Channel::Green, 0x10A010, &Case::green},
                   {Channel::Blue, 0x1010A0, &Case::blue}};
    for (const auto& r : regions) {
        const BitmapPtr& bitmap = shadow->coloredBitmap(r.region);
        ASSERT_TRUE(bitmap);
        ASSERT_EQ(bitmap->rect().size(), image.size());
        for (int i = 0; i < int(std::size(cases)); ++i) {
            const uint32_t pixel = bitmap->getPixel32(i, 0);
            EXPECT_EQ(int(pixel >> 24), cases[i].*r.alpha)
                << "region " << int(r.region) << " px " << i;
            // The allowed distance is 255 / alpha rounded up: 1 at alpha 255, 2 at 128, 8 at 0x20.
            // At alpha 0 the division is impossible and premultiplied storage has kept no colour
            // to compare.
            if (const int a = cases[i].*r.alpha; a > 0) {
                // Stored premultiplied: the colour reads back within 255 / alpha.
                EXPECT_LE(channelDistance(pixel, r.rgb), (255 + a - 1) / a)
                    << "region " << int(r.region) << " px " << i;
            }
        }
    }
}

TEST(EyeShadowTemplate, OpacityZeroHidesThatRegionOnly) {
    // Three 4 × 4 blocks: pure red, pure green, pure blue coverage.
    TemplateFolder folder;
    QImage image = blank(12, 4, qRgb(0, 0, 0));
    const QRgb blocks[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x) image.setPixel(x, y, blocks[x / 4]);
    const QString src = folder.put("assets/fixture/shadow_blocks.png", image);

    // Hiding is tried on both sides of the load: set early, the opacity has to survive until the
    // region is drawn; set late, it has to act on a region already drawn.
    struct Case {
        Channel hidden;
        bool beforeLoad;
    } cases[] = {{Channel::Red, true},
                 {Channel::Green, false},
                 {Channel::Blue, false},
                 {Channel::Blue, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "region " << int(c.hidden) << " before load " << c.beforeLoad);
        auto shadow = std::make_shared<OriginalEyeShadow>();
        auto hide = [&] {
            if (c.hidden == Channel::Red) shadow->setTransparencyRed(0);
            if (c.hidden == Channel::Green) shadow->setTransparencyGreen(0);
            if (c.hidden == Channel::Blue) shadow->setTransparencyBlue(0);
        };
        if (c.beforeLoad) hide();
        ASSERT_TRUE(loadAndWait(*shadow, src, OriginalEyeShadow::SHADOW_LOAD_COMPLETE));
        if (!c.beforeLoad) hide();
        // Rendering the node tests what is composed from the three regions, not the separate
        // bitmaps, whose alphas the previous test covers.
        const QImage shown = render(*shadow, 12, 4);
        const Channel order[] = {Channel::Red, Channel::Green, Channel::Blue};
        for (int block = 0; block < 3; ++block) {
            // Samples x = 2, 6 and 10 in row 2, inside the blocks and away from their borders.
            const QRgb pixel = shown.pixel(block * 4 + 2, 2);
            EXPECT_EQ(qAlpha(pixel), order[block] == c.hidden ? 0 : 255) << "block " << block;
        }
        // Hiding a region by fading the node would also take the other two regions with it.
        EXPECT_EQ(shadow->alpha(), 1.0) << "the node itself stays opaque";
    }
}

namespace {

// The three kinds behind one face, for the colour behaviour they share.
struct Kind {
    // The name labels failures and, with spaces turned into underscores, becomes the fixture's
    // file name, so it has to differ between kinds.
    const char* name;
    const char* completeType;
    std::function<std::shared_ptr<OriginalEyeBasis>()> make;
    std::function<void(OriginalEyeBasis&, uint32_t)> setColor;
    std::function<BitmapPtr(const OriginalEyeBasis&)> bitmap;
    // The template pixel that gives this kind the coverage 0..255.
    std::function<QRgb(int)> covered;
};

// The cast is to a reference, so a node of the wrong kind throws std::bad_cast instead of yielding
// a null pointer.
template <typename T>
const T& as(const OriginalEyeBasis& node) {
    return dynamic_cast<const T&>(node);
}
template <typename T>
T& as(OriginalEyeBasis& node) {
    return dynamic_cast<T&>(node);
}

std::vector<Kind> allKinds() {
    // The three shadow entries share a node class and differ in the region, the setter and the
    // template channel that carries the coverage.
    auto shadowRegion = [](const char* name, Channel region,
                           void (OriginalEyeShadow::*set)(uint32_t),
                           std::function<QRgb(int)> covered) {
        // The setter and the region are captured by value because the stored functions are called
        // long after this lambda has returned.
        return Kind{name,
                    OriginalEyeShadow::SHADOW_LOAD_COMPLETE,
                    [] { return std::make_shared<OriginalEyeShadow>(); },
                    [set](OriginalEyeBasis& n, uint32_t c) { (as<OriginalEyeShadow>(n).*set)(c); },
                    [region](const OriginalEyeBasis& n) {
                        return as<OriginalEyeShadow>(n).coloredBitmap(region);
                    },
                    std::move(covered)};
    };
    // The kinds read coverage differently: a shadow region from its own channel, the liner from
    // red and the lash from alpha. The lash pixels are white, so a colour taken from the template
    // instead of the setter would show.
    return {
        shadowRegion("shadow red", Channel::Red, &OriginalEyeShadow::setColorRed,
                     [](int v) { return qRgb(v, 0, 0); }),
        shadowRegion("shadow green", Channel::Green, &OriginalEyeShadow::setColorGreen,
                     [](int v) { return qRgb(0, v, 0); }),
        shadowRegion("shadow blue", Channel::Blue, &OriginalEyeShadow::setColorBlue,
                     [](int v) { return qRgb(0, 0, v); }),
        {"liner", OriginalEyeLiner::LINER_LOAD_COMPLETE,
         [] { return std::make_shared<OriginalEyeLiner>(); },
         [](OriginalEyeBasis& n, uint32_t c) { as<OriginalEyeLiner>(n).setColor(c); },
         [](const OriginalEyeBasis& n) { return as<OriginalEyeLiner>(n).coloredBitmap(); },
         [](int v) { return qRgb(v, 0, 0); }},
        {"lash", OriginalEyeLash::LASH_LOAD_COMPLETE,
         [] { return std::make_shared<OriginalEyeLash>(); },
         [](OriginalEyeBasis& n, uint32_t c) { as<OriginalEyeLash>(n).setColor(c); },
         [](const OriginalEyeBasis& n) { return as<OriginalEyeLash>(n).coloredBitmap(); },
         [](int v) { return qRgba(255, 255, 255, v); }},
    };
}

// 280 × 200 (the liner's corner line crosses both sides): a ramp of every
// coverage along row 10 and a fully covered block around (130, 140).
QImage kindTemplate(const Kind& kind) {
    // The background is this kind's pixel of coverage 0, which for the lash is a transparent pixel
    // and for the others an opaque black one.
    QImage image = blank(280, 200, kind.covered(0));
    for (int x = 0; x < 256; ++x) image.setPixel(x, 10, kind.covered(x));
    // The block is 60 × 60, and the liner's cut for an unlisted path passes through it: at x = 130
    // the line is at about y = 141.3. The sampled point (130, 140) lies 30 pixels from the left
    // and top edges, clear of any softening there.
    for (int y = 110; y < 170; ++y)
        for (int x = 100; x < 160; ++x) image.setPixel(x, y, kind.covered(255));
    return image;
}

}  // namespace

TEST(TemplateColours, ColourBeforeLoadIsShownAndALaterOneRecoloursInPlace) {
    TemplateFolder folder;
    const QPoint full(130, 140);
    for (const Kind& kind : allKinds()) {
        SCOPED_TRACE(kind.name);
        const QString src = folder.put(
            QStringLiteral("assets/fixture/%1.png").arg(QString(kind.name).replace(' ', '_')),
            kindTemplate(kind));
        auto node = kind.make();
        // Counting begins before the load and runs to the end of the case, so a reload set off by
        // the colour change would raise the count to 2.
        auto completions = countCompletions(*node, kind.completeType);
        kind.setColor(*node, 0xFF3366CC);
        ASSERT_TRUE(loadAndWait(*node, src, kind.completeType));
        const BitmapPtr bitmap = kind.bitmap(*node);
        ASSERT_TRUE(bitmap);
        // Exact equality is possible because the pixel is fully opaque and premultiplying leaves
        // its colour unchanged.
        EXPECT_EQ(bitmap->getPixel32(full.x(), full.y()), 0xFF3366CCu);
        // On a display, which repaints only what is marked changed.
        platform::DisplayHost host;
        // The window has the template's size, so window coordinates and bitmap coordinates agree.
        host.resize(280, 200);
        host.stage().addChild(node);
        host.show();
        settle();
        EXPECT_EQ(shownAt(host, full), 0xFF3366CCu) << "what the display shows";

        const std::vector<int> before = alphas(*bitmap);
        kind.setColor(*node, 0xFFCC8811);
        // Gives a load started by mistake the time to finish; otherwise the count below could be
        // read too early to notice it.
        fixtures::drainBackgroundWork();
        EXPECT_EQ(*completions, 1) << "recolouring loads nothing";
        // Compares pointers, not contents: the shape already drawn goes on using the same bitmap.
        EXPECT_EQ(kind.bitmap(*node), bitmap) << "recoloured in place";
        EXPECT_EQ(alphas(*bitmap), before) << "no pixel's alpha changes";
        int recoloured = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 280; ++x) {
                const uint32_t p = bitmap->getPixel32(x, y);
                // Fainter pixels are skipped because premultiplied storage rounds their colour too
                // coarsely. From alpha 0x40 upwards the error stays within 255 / 64 rounded up,
                // which is the 4 allowed below.
                if ((p >> 24) < 0x40) continue;
                EXPECT_LE(channelDistance(p, 0xCC8811), 4) << x << "," << y;
                ++recoloured;
            }
        // Keeps the loop from passing with nothing to check. The full block has 3600 pixels, so a
        // bound of 3000 leaves room for softened edges.
        EXPECT_GT(recoloured, 60 * 50);
        settle();
        // The bitmap alone would not prove this: the display repaints what is marked changed, so
        // the recolouring must also mark the node.
        EXPECT_EQ(shownAt(host, full), 0xFFCC8811u) << "what the display shows";
    }
}

// Coverage is a threshold here, not a scale: red 32 gives nothing, while 33 and 255 both give the
// colour's own alpha of 0x80.
TEST(EyeLinerTemplate, RedAboveThirtyTwoTakesTheWholeColourAlphaIncluded) {
    struct Case {
        int red;
        int alpha;  // of the liner pixel, unblurred, colour alpha 0x80
    } cases[] = {{0, 0}, {32, 0}, {33, 0x80}, {255, 0x80}};
    TemplateFolder folder;
    // Green and blue full everywhere: only red decides.
    QImage image = blank(280, 200, qRgb(0, 255, 255));
    // The test pixels stand at x = 20, 50, 80 and 110 in row 20, apart from one another on a
    // background whose red is 0.
    for (int i = 0; i < int(std::size(cases)); ++i)
        image.setPixel(20 + 30 * i, 20, qRgb(cases[i].red, 255, 255));
    const QString src = folder.put("assets/fixture/liner_threshold.png", image);

    auto liner = std::make_shared<OriginalEyeLiner>();
    liner->setBlur(0);  // a box narrower than 2 pixels leaves the liner unblurred
    liner->setColor(0x80336699);
    ASSERT_TRUE(loadAndWait(*liner, src, OriginalEyeLiner::LINER_LOAD_COMPLETE));
    const BitmapPtr& bitmap = liner->coloredBitmap();
    ASSERT_TRUE(bitmap);
    int covered = 0;
    // Counts over the whole bitmap, so a background pixel let in by its full green or blue would
    // raise the total above 2.
    for (uint32_t p : bitmap->getVector()) covered += (p >> 24) != 0;
    EXPECT_EQ(covered, 2) << "only the two pixels above the threshold";
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const uint32_t p = bitmap->getPixel32(20 + 30 * i, 20);
        EXPECT_EQ(int(p >> 24), cases[i].alpha) << "red " << cases[i].red;
        if (cases[i].alpha) {
            EXPECT_LE(channelDistance(p, 0x336699), 2) << "red " << cases[i].red;
        }
    }
    // This colour is fully opaque, yet the expected alphas stay at 0x80: a later colour replaces
    // red, green and blue and leaves the alpha fixed at load time.
    liner->setColor(0xFF00FF00);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const uint32_t p = bitmap->getPixel32(20 + 30 * i, 20);
        EXPECT_EQ(int(p >> 24), cases[i].alpha) << "recoloured, red " << cases[i].red;
        if (cases[i].alpha) {
            EXPECT_LE(channelDistance(p, 0x00FF00), 2) << "red " << cases[i].red;
        }
    }
}

TEST(EyeLinerTemplate, CornerLineCrossesTheTemplateSides) {
    struct Case {
        const char* src;
        QSize fixture;  // written into the fixture folder; empty: the packaged template
        // Where the line through the eye corners meets x = 0 and x = width. For row 0 the slope is
        // (146 - 138) / (200 - 80) = 0.0667, so the left end is 138 - 80 × 0.0667 = 132.67 and the
        // right end of a 280-wide template is 146 + 80 × 0.0667 = 151.33. A 200-wide template ends
        // on the corner itself, at 146.
        QPointF left, right;
        // True where a crossing would fall outside the template's height. In the 145-high case the
        // right end would be 151.33, so its y is held at 145 while its x stays at the side, 280,
        // although the line passes the bottom near x = 185.
        bool heldAtEdge;
    } cases[] = {
        // Row 0's corners (80,138), (200,146).
        {"assets/eyeLinerStyle/eyeLinerStyle_00.png", {}, {0, 132.67}, {280, 151.33}, false},
        // A path no row holds takes row 0's corners.
        {"assets/fixture/unlisted_liner.png", {280, 200}, {0, 132.67}, {280, 151.33}, false},
        {"assets/fixture/narrow_liner.png", {200, 200}, {0, 132.67}, {200, 146.00}, false},
        // Row 9's corners (87,134), (200,143).
        {"assets/eyeLinerStyle/eyeLinerStyle_13.png",
         {280, 200},
         {0, 127.07},
         {280, 149.37},
         false},
        // Row 0's line leaves a 145-pixel-high template through its bottom.
        {"assets/fixture/low_liner.png", {280, 145}, {0, 132.67}, {280, 145}, true},
    };
    TemplateFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        // With no fixture written, the lookup passes over the folder and finds the packaged file.
        if (!c.fixture.isEmpty())
            folder.put(c.src, blank(c.fixture.width(), c.fixture.height(), qRgb(255, 0, 0)));
        // A new capture per case, so a warning from one template is not counted for the next.
        WarningCapture warnings;
        auto liner = std::make_shared<OriginalEyeLiner>();
        ASSERT_TRUE(loadAndWait(*liner, c.src, OriginalEyeLiner::LINER_LOAD_COMPLETE));
        if (c.fixture.isEmpty()) {
            // The expected right crossing was worked out for a width of 280, so the packaged file
            // must have that size for the figures to apply.
            EXPECT_EQ(liner->coloredBitmap()->rect().size(), QSize(280, 200))
                << "the packaged template";
        }
        // The expected values are rounded to two decimals, hence a tolerance of half a hundredth.
        EXPECT_NEAR(liner->leftCrossing().x(), c.left.x(), 0.005);
        EXPECT_NEAR(liner->leftCrossing().y(), c.left.y(), 0.005);
        EXPECT_NEAR(liner->rightCrossing().x(), c.right.x(), 0.005);
        EXPECT_NEAR(liner->rightCrossing().y(), c.right.y(), 0.005);
        // The case held at the edge must warn exactly once, and the others must not warn at all.
        EXPECT_EQ(warnings.count({"eye liner", c.src}), c.heldAtEdge ? 1 : 0);
    }
}

TEST(EyeLinerTemplate, HalvesTogetherCoverTheTemplateWithoutASeamAlongTheCut) {
    struct Case {
        const char* src;
        bool fullyCovered;  // a fixture all liner, else the packaged template
        double blur;
    } cases[] = {{"assets/fixture/all_liner.png", true, 0},
                 {"assets/fixture/all_liner.png", true, 3},
                 {"assets/eyeLinerStyle/eyeLinerStyle_00.png", false, 3}};
    TemplateFolder folder;
    folder.put("assets/fixture/all_liner.png", blank(280, 200, qRgb(255, 0, 0)));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.src << " blur " << c.blur);
        // The colour and blur are set before the load, so the bitmap being cut is already coloured
        // and blurred when the halves are compared with it.
        auto liner = std::make_shared<OriginalEyeLiner>();
        liner->setColor(0xFF202020);
        liner->setBlur(c.blur);
        ASSERT_TRUE(loadAndWait(*liner, c.src, OriginalEyeLiner::LINER_LOAD_COMPLETE));
        const BitmapData& bitmap = *liner->coloredBitmap();
        ASSERT_EQ(bitmap.rect().size(), QSize(280, 200));
        // Three pictures of the same liner: the whole node, and each half drawn alone. The bitmap
        // itself supplies the expected alpha for them.
        const QImage both = render(*liner, 280, 200);
        const QImage upper = render(*liner->upperShape(), 280, 200);
        const QImage lower = render(*liner->lowerShape(), 280, 200);
        const QPointF l = liner->leftCrossing(), r = liner->rightCrossing();
        int mismatches = 0, onCut = 0, coveredOnCut = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 280; ++x) {
                const int expected = int(bitmap.getPixel32(x, y) >> 24);
                // The height of the cut at the pixel's centre, interpolated between the two
                // crossings. With row 0's corners it is about 132.70 in column 0, so row 132
                // (centre 132.5) belongs to the upper half and row 133 (centre 133.5) to the
                // lower.
                const double cutY = l.y() + (r.y() - l.y()) * (x + 0.5) / 280;
                const bool above = y + 0.5 < cutY;
                const int a = qAlpha(both.pixel(x, y));
                const int au = qAlpha(upper.pixel(x, y)), al = qAlpha(lower.pixel(x, y));
                // A centre on the cut itself may go to either half, but to one only.
                const bool onLine = std::abs(y + 0.5 - cutY) < 1e-6;
                // A pixel fails if the whole node differs from the bitmap, if the halves do not
                // add up to it (too little is a gap, too much an overlap), or if a half paints on
                // the other's side. One level of alpha is allowed for rounding.
                const bool bad = std::abs(a - expected) > 1 || std::abs(au + al - expected) > 1 ||
                                 (!onLine && (above ? al : au) != 0);
                // A band 3 pixels high around the cut, where a seam would appear. It holds about
                // three rows in a column, so more than 2 × 280 pixels must be counted below.
                if (std::abs(y + 0.5 - cutY) < 1.5) {
                    ++onCut;
                    coveredOnCut += expected > 0;
                }
                // All bad pixels are counted, but no more than five are described, since a
                // misplaced cut could fail thousands.
                if (bad && ++mismatches <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": liner alpha " << expected
                                  << ", shown " << a << " (upper " << au << ", lower " << al << ")";
            }
        EXPECT_EQ(mismatches, 0);
        EXPECT_GT(onCut, 2 * 280);
        if (c.fullyCovered) {
            // Together with the mismatch check, this shows that the band was really covered; an
            // empty liner would match an empty bitmap without testing the seam.
            EXPECT_EQ(coveredOnCut, onCut);
        } else {
            EXPECT_GT(coveredOnCut, 0) << "the packaged liner reaches the cut";
        }
    }
}

TEST(EyeLinerTemplate, BlurSetterBlursAgainAndTheNextLoadStartsUnblurred) {
    TemplateFolder folder;
    QImage image = blank(280, 200, qRgb(0, 0, 0));
    for (int y = 120; y < 150; ++y)
        for (int x = 100; x < 180; ++x) image.setPixel(x, y, qRgb(200, 0, 0));
    const QString src = folder.put("assets/fixture/liner_block.png", image);
    // Builds the expected liner independently of the node: red 200 is above the threshold, so the
    // block takes the full colour and the rest stays transparent.
    auto unblurred = [&] {
        BitmapData liner(280, 200, true, 0);
        for (int y = 120; y < 150; ++y)
            for (int x = 100; x < 180; ++x) liner.setPixel32(x, y, 0xFF112233);
        return liner;
    };

    auto liner = std::make_shared<OriginalEyeLiner>();
    liner->setColor(0xFF112233);
    liner->setBlur(3);
    ASSERT_TRUE(loadAndWait(*liner, src, OriginalEyeLiner::LINER_LOAD_COMPLETE));
    // The node's result has to equal one 3 × 3 pass of the same blur over the hard-edged block,
    // value for value.
    BitmapData blurredOnce = unblurred();
    blurredOnce.blur3(3, 3);
    EXPECT_EQ(liner->coloredBitmap()->getVector(), blurredOnce.getVector());

    platform::DisplayHost host;
    host.resize(280, 200);
    host.stage().addChild(liner);
    host.show();
    settle();
    const QImage firstFrame = frameOf(host);
    // Holds on to the bitmap from before the setter runs, so the check below can tell an in-place
    // change from a replacement.
    const BitmapPtr shown = liner->coloredBitmap();
    liner->setBlur(4);
    BitmapData blurredTwice = blurredOnce;
    blurredTwice.blur3(4, 4);
    EXPECT_EQ(liner->coloredBitmap(), shown) << "blurred in place";
    EXPECT_EQ(shown->getVector(), blurredTwice.getVector()) << "4 on top of 3";
    settle();
    // Without this check, the next one could pass on a frame in which the blur had made no
    // difference.
    EXPECT_NE(frameOf(host), firstFrame);
    // The frame was repainted where marked changed and freshRender draws everything, so a region
    // that was not marked would leave old pixels and make them differ.
    EXPECT_EQ(frameOf(host), freshRender(host)) << "the display shows the new blur";

    // The path is the same as before, yet setting it has to load again and complete again.
    ASSERT_TRUE(loadAndWait(*liner, src, OriginalEyeLiner::LINER_LOAD_COMPLETE));
    BitmapData fresh = unblurred();
    fresh.blur3(4, 4);
    // Blurring by 3 and then 4 must differ from blurring once by 4, or the last check could not
    // tell a fresh start from a blur added to the old result.
    ASSERT_NE(fresh.getVector(), blurredTwice.getVector());
    EXPECT_EQ(liner->coloredBitmap()->getVector(), fresh.getVector())
        << "once by the latest amount";
}

TEST(TemplateLoads, OnlyTheLatestSrcEndsUpDrawnAndCompletesOnce) {
    // Both orders of size are tried because a small image may finish sooner than a large one: in
    // the first case the outdated load is likely to end last, in the second it is likely to end
    // first.
    struct Case {
        QSize first, second;
    } cases[] = {{{600, 600}, {20, 10}}, {{20, 10}, {600, 600}}};
    TemplateFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "second " << c.second.width() << "x" << c.second.height());
        // The width serves as the file name, so both cases write the same two files, lash_600.png
        // and lash_20.png, with the same contents.
        const QString first =
            folder.put(QStringLiteral("assets/fixture/lash_%1.png").arg(c.first.width()),
                       blank(c.first.width(), c.first.height(), qRgba(0, 0, 0, 255)));
        const QString second =
            folder.put(QStringLiteral("assets/fixture/lash_%1.png").arg(c.second.width()),
                       blank(c.second.width(), c.second.height(), qRgba(0, 0, 0, 255)));
        // A parent with a listener of its own is needed to see whether the event travels upwards.
        auto holder = std::make_shared<platform::Node>();
        auto lash = std::make_shared<OriginalEyeLash>();
        holder->addChild(lash);
        auto completions = countCompletions(*lash, OriginalEyeLash::LASH_LOAD_COMPLETE);
        auto heardAbove = countCompletions(*holder, OriginalEyeLash::LASH_LOAD_COMPLETE);
        lash->setSrc(first);
        lash->setSrc(second);
        // Read before any events are run: setting a source must not complete within the call
        // itself.
        EXPECT_FALSE(lash->isLoadCompleted());
        ASSERT_TRUE(fixtures::runEventsUntil([&] { return *completions > 0; }));
        // Waits for the replaced load as well, which might otherwise deliver its picture or a
        // second event after the checks.
        fixtures::drainBackgroundWork();
        EXPECT_EQ(*completions, 1);
        EXPECT_EQ(*heardAbove, 0) << "the event does not bubble";
        EXPECT_TRUE(lash->isLoadCompleted());
        EXPECT_EQ(lash->src(), second);
        EXPECT_EQ(lash->coloredBitmap()->rect().size(), c.second);
        // Measured in the lash's own coordinates. A 600 × 600 shape left behind under a 20 × 10
        // one would enlarge the bounds.
        EXPECT_EQ(lash->bounds(lash.get()), QRectF(QPointF(0, 0), QSizeF(c.second)));
    }
}

TEST(TemplateLoads, AFailedLoadLeavesTheNodeAsItWas) {
    TemplateFolder folder;
    const QString good =
        folder.put("assets/fixture/lash_good.png", blank(8, 6, qRgba(0, 0, 0, 200)));
    const QString missing = QStringLiteral("assets/fixture/no_such_lash.png");

    WarningCapture warnings;
    auto fresh = std::make_shared<OriginalEyeLash>();
    auto freshCompletions = countCompletions(*fresh, OriginalEyeLash::LASH_LOAD_COMPLETE);
    fresh->setSrc(missing);
    // A failed load sends no completion event, so the warning is the signal to wait for.
    ASSERT_TRUE(fixtures::runEventsUntil([&] {
        return warnings.count({"eye template not loaded", missing}) > 0;
    }));
    fixtures::drainBackgroundWork();
    EXPECT_EQ(*freshCompletions, 0);
    EXPECT_FALSE(fresh->isLoadCompleted());
    // A node that has not loaded anything must stay empty: no bitmap and nothing drawn.
    EXPECT_FALSE(fresh->coloredBitmap());
    EXPECT_TRUE(fresh->graphics().isEmpty());

    auto lash = std::make_shared<OriginalEyeLash>();
    auto completions = countCompletions(*lash, OriginalEyeLash::LASH_LOAD_COMPLETE);
    ASSERT_TRUE(loadAndWait(*lash, good, OriginalEyeLash::LASH_LOAD_COMPLETE));
    const BitmapPtr drawn = lash->coloredBitmap();
    const QImage before = render(*lash, 8, 6);
    // The missing path is used again, so the earlier warning would otherwise end the next wait at
    // once.
    warnings.clear();
    lash->setSrc(missing);
    EXPECT_TRUE(lash->isLoadCompleted()) << "a later src does not reset it";
    ASSERT_TRUE(fixtures::runEventsUntil([&] {
        return warnings.count({"eye template not loaded", missing}) > 0;
    }));
    fixtures::drainBackgroundWork();
    EXPECT_EQ(*completions, 1);
    // The same pointer shows that the bitmap was not replaced, and the rendering below shows that
    // the shape drawn from it was not cleared.
    EXPECT_EQ(lash->coloredBitmap(), drawn);
    EXPECT_EQ(render(*lash, 8, 6), before);
    // Confirms that the picture compared above was not blank: the template's alpha of 200 reaches
    // the rendered pixel.
    EXPECT_EQ(qAlpha(before.pixel(4, 3)), 200);
}

TEST(TemplateOpacity, LinerAndLashFadeTheWholeNodeAtOnce) {
    struct Case {
        const char* name;
        std::shared_ptr<OriginalEyeBasis> node;
        std::function<void(double)> setTransparency;
    };
    // Declared outside the table because the functions in it capture these variables by reference.
    auto liner = std::make_shared<OriginalEyeLiner>();
    auto lash = std::make_shared<OriginalEyeLash>();
    Case cases[] = {{"liner", liner, [&](double a) { liner->setTransparency(a); }},
                    {"lash", lash, [&](double a) { lash->setTransparency(a); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setTransparency(0.25);  // not loaded yet
        EXPECT_DOUBLE_EQ(c.node->alpha(), 0.25);
        // Opacity multiplies down the tree, so a child also set to 0.25 would be shown at 0.25 ×
        // 0.25 = 0.0625.
        for (const NodePtr& child : c.node->children()) EXPECT_DOUBLE_EQ(child->alpha(), 1.0);
    }
}
