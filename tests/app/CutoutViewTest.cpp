// The own-photo road's first screen, driven as a user would: a photo chosen
// in the library or handed in as a path, the buttons clicked, the photo
// zoomed and dragged through the display's input entry points, and the photo
// record that Next hands to the face location screen read back from there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/DisplayHost.h"
#include "platform/ImageFixtures.h"
#include "platform/ViewNavigator.h"
#include "support/WaitUntil.h"
#include "support/WarningCapture.h"
#include "support/WidgetClick.h"
#include "vanelle.h"
#include "views/SelectModelView.h"
#include "views/component/HImageTextCell.h"
#include "views/component/PhotoStage.h"
#include "views/component/VImageTextCell.h"
#include "views/vanelleHomeView.h"
#include "views/wizard/CutoutView.h"
#include "views/wizard/LocateFaceView.h"
#include "vo/InitialItem.h"

namespace {

// Colours without an alpha byte; the comparison below looks at the three colour channels only, so
// pixels with any alpha can be matched against them.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00;
constexpr uint32_t kGrey = 0x808080, kMagenta = 0xFF00FF;

// Four quadrants: red top-left, green top-right, blue bottom-left, yellow bottom-right.
QImage quadrants(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // With an odd size the middle column and row go to the right and bottom quadrants: at
            // width 3 the split is 3 / 2 = 1, so column 0 is left and columns 1 and 2 are right.
            const bool right = x >= w / 2, bottom = y >= h / 2;
            row[x] = 0xFF000000 | (bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed));
        }
    }
    return image;
}

// Whether a (possibly JPEG-blurred) colour is near `expected`, channel by channel.
bool near(uint32_t got, uint32_t expected, int tolerance = 40) {
    // The channels are widened to int before the subtraction, as an unsigned difference such as 0
    // - 8 would wrap to a huge number. A difference equal to the tolerance still passes.
    for (int shift : {16, 8, 0})
        if (std::abs(int((got >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// Searches the whole picture with a tolerance of 8 instead of 40, so that a blurred edge between
// two colours is not easily taken for the one looked for.
bool holdsColour(const platform::BitmapData& b, uint32_t colour) {
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (near(b.getPixel(x, y), colour, 8)) return true;
    return false;
}

// The visible file dialog among the application's windows, or null. A closed dialog may exist
// until it is deleted, so visibility decides; the tests rely on null as proof that no library
// opened.
QFileDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

void settle() {
    QApplication::processEvents();
    // Plain event processing leaves deleteLater() objects alone when no event loop is running, so
    // they are deleted explicitly here. The second pass handles whatever their destruction posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Gives each test a new application window and an empty temporary folder. The helpers below open
// photos, work the library dialog and press Next; those that return a value report with EXPECT,
// since ASSERT works only in void functions, and hand back null for the caller to assert on.
struct CutoutScreen : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        app = std::make_unique<vanelle>();
        // A fixed window size, so the viewport and the fit scales derived from it do not depend on
        // the desktop.
        app->resize(540, 960);
        app->show();
        settle();
    }
    void TearDown() override {
        // The window is destroyed and its deferred deletions are run before the next test starts,
        // so that openDialog() and active() cannot meet leftovers.
        app.reset();
        settle();
    }
    platform::ViewNavigator& nav() { return *app->navigator(); }
    template <typename V>
    V* active() {
        // Null when another kind of screen is active, so the tests use it both to fetch a screen
        // and to ask which one is shown.
        return dynamic_cast<V*>(nav().activeView());
    }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(fixtures::writeFile(path, bytes));
        return path;
    }
    QString writePng(const QString& name, const QImage& image) {
        return write(name, fixtures::encode(image, "png"));
    }

    // Waits for the screen to show a photo or a message.
    static bool settled(CutoutView* v) {
        // Either outcome ends the wait. It is meant for a screen's first photo: with a photo
        // already there it returns at once, so tests that open a second file wait for a condition
        // of their own.
        return waitUntil([v] { return v->bmp() || !v->message().isEmpty(); });
    }
    // The own-photo screen opened on a file, as the command line does it.
    CutoutView* openOn(const QString& path) {
        app->openPhoto(path);
        auto* v = active<CutoutView>();
        EXPECT_NE(v, nullptr);
        // The failure is already recorded above; the guard only keeps settled() from following a
        // null pointer.
        if (v) {
            EXPECT_TRUE(settled(v));
        }
        return v;
    }
    // Chooses `path` in the photo library that is open now, typing it into
    // the name field as a user may (selectFile leaves a focused field alone).
    static void choose(const QString& path) {
        QFileDialog* d = openDialog();
        // An ASSERT here leaves only choose(), not the calling test, so callers check afterwards
        // that the photo has arrived.
        ASSERT_NE(d, nullptr) << "no photo library open";
        // The object name that Qt's own file dialog gives its name field; a dialog drawn by the
        // desktop has no such child.
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(path);
        // QFileDialog makes accept() protected, while it is public in QDialog. Called through the
        // base, the virtual call still runs the file dialog's version.
        static_cast<QDialog*>(d)->accept();
    }
    // Presses Next and returns the record the face location screen received.
    InitialItemPtr next(CutoutView* v) {
        EXPECT_TRUE(v->nextBtn()->isEnabled());
        clickCentre(v->nextBtn());
        auto* locate = active<LocateFaceView>();
        if (!locate) {
            ADD_FAILURE() << "Next did not open the face location screen";
            return nullptr;
        }
        // The pointer form of any_cast gives null for another type instead of throwing. The checks
        // that follow go from the outside in: the stored type, the record, then its bitmap.
        const auto* record = std::any_cast<InitialItemPtr>(&locate->data());
        if (!record || !*record || !(*record)->bitmap()) {
            ADD_FAILURE() << "the face location screen has no photo record";
            return nullptr;
        }
        // The same object, not an equal one: both screens share a single record.
        EXPECT_EQ(*record, v->initialItem());
        return *record;
    }
    static void turn(CutoutView* v, int quarterTurns) {
        // The sign picks the button and the size the number of clicks; 0 clicks nothing.
        for (int i = 0; i < std::abs(quarterTurns); ++i)
            clickCentre(quarterTurns > 0 ? v->rotateRightBtn() : v->rotateLeftBtn());
    }
    static platform::DisplayHost* host(CutoutView* v) { return v->photoStage()->fixedCanvas(); }

    // Declared before `app`, so the folder is removed after the window that may still use its
    // files.
    QTemporaryDir dir;
    std::unique_ptr<vanelle> app;
};

// --- what Next hands on -----------------------------------------------------

struct HandOnCase {
    QSize photo;
    int quarterTurns;  // clicks: > 0 right, < 0 left
    // The longer side becomes 500 and the other is scaled alike: 3000 × 2000 gives 2000 × 500 /
    // 3000 = 333.3, so 500 × 333. An odd number of quarter turns swaps the two.
    QSize handedOn;
    // Where the photo's red top-left quadrant lies in the handed-on picture.
    bool redRight, redBottom;
};

// GoogleTest finds this by its signature and prints the case readably instead of as raw bytes.
void PrintTo(const HandOnCase& c, std::ostream* os) {
    *os << c.photo.width() << "x" << c.photo.height() << " turned " << c.quarterTurns;
}

struct HandOn : CutoutScreen, ::testing::WithParamInterface<HandOnCase> {};

TEST_P(HandOn, NextHandsTheWholePhotoTurnedAsShownWith500PixelsOnItsLongerSide) {
    const HandOnCase& c = GetParam();
    CutoutView* v = openOn(writePng("photo.png", quadrants(c.photo.width(), c.photo.height())));
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->bmp());
    turn(v, c.quarterTurns);
    // The count is the plain sum of clicks, not reduced to a full turn: three clicks to the right
    // give 3, though the picture looks as it does after one click to the left.
    EXPECT_EQ(v->rotateNum(), c.quarterTurns);
    const InitialItemPtr record = next(v);
    ASSERT_TRUE(record);
    const platform::BitmapData& b = *record->bitmap();
    EXPECT_EQ(QSize(b.width(), b.height()), c.handedOn);
    // A corner of each quadrant, a few pixels in: the pixels are turned, not
    // just the picture on screen.
    const int left = 4, right = b.width() - 5, top = 4, bottom = b.height() - 5;
    const uint32_t tl = b.getPixel(left, top), tr = b.getPixel(right, top);
    const uint32_t bl = b.getPixel(left, bottom), br = b.getPixel(right, bottom);
    // Picks the corner in which this case expects the red quadrant.
    const uint32_t red = c.redRight ? (c.redBottom ? br : tr) : (c.redBottom ? bl : tl);
    EXPECT_TRUE(near(red, kRed)) << std::hex << red;
    // Going clockwise round the picture the quadrants keep their order.
    const uint32_t clockwise[4] = {tl, tr, br, bl};
    // Indexes the clockwise list above. After one right turn red is at 1 (top right), so green is
    // expected at 2, yellow at 3 and blue at 4 % 4 = 0. A mirrored picture could have red in the
    // right place but would fail here.
    const int redAt = c.redRight ? (c.redBottom ? 2 : 1) : (c.redBottom ? 3 : 0);
    EXPECT_TRUE(near(clockwise[(redAt + 1) % 4], kGreen));
    EXPECT_TRUE(near(clockwise[(redAt + 2) % 4], kYellow));
    EXPECT_TRUE(near(clockwise[(redAt + 3) % 4], kBlue));
    EXPECT_FALSE(v->bmp()) << "the full-size photo is released";
}

// Three right turns and one left turn must give the same picture. The last case is smaller than
// 500 and is enlarged: 300 × 500 / 400 = 375.
INSTANTIATE_TEST_SUITE_P(CutoutView, HandOn,
                         ::testing::Values(HandOnCase{{3000, 2000}, 0, {500, 333}, false, false},
                                           HandOnCase{{3000, 2000}, 1, {333, 500}, true, false},
                                           HandOnCase{{3000, 2000}, 3, {333, 500}, false, true},
                                           HandOnCase{{3000, 2000}, -1, {333, 500}, false, true},
                                           HandOnCase{{3000, 2000}, 2, {500, 333}, true, true},
                                           HandOnCase{{400, 300}, 0, {500, 375}, false, false}));

TEST_F(CutoutScreen, FourTurnsInOneDirectionBringBackTheFirstTransformAndFit) {
    CutoutView* v = openOn(writePng("photo.png", quadrants(300, 200)));
    ASSERT_NE(v, nullptr);
    PhotoStage* stage = v->photoStage();
    // Copies of both matrices as they are straight after loading; the loop compares with them
    // exactly, so rounding errors gathered over four turns would show.
    const platform::Matrix photoFirst = stage->backgroundImg().matrix();
    const platform::Matrix canvasFirst = stage->movingCanvas().matrix();
    int turns = 0;
    for (int direction : {1, -1}) {
        // One turn first, to see that the state really changes; the three that follow complete the
        // circle.
        turn(v, direction);
        EXPECT_NE(stage->backgroundImg().matrix(), photoFirst);
        EXPECT_EQ(stage->photoSize(), QSize(200, 300));
        // The turned photo's box starts at the stage's origin.
        EXPECT_EQ(stage->backgroundImg().bounds(&stage->movingCanvas()), QRectF(0, 0, 200, 300));
        // Zoomed in: the next turn fits afresh all the same.
        host(v)->zoomGesture(QPointF(100, 100), 2, 2);
        turn(v, 3 * direction);
        // The first pass ends at 4 and the second, turning left, brings the count back to 0.
        turns += 4 * direction;
        EXPECT_EQ(v->rotateNum(), turns);
        EXPECT_EQ(stage->backgroundImg().matrix(), photoFirst);
        EXPECT_EQ(stage->movingCanvas().matrix(), canvasFirst);
        EXPECT_EQ(stage->photoSize(), QSize(300, 200));
    }
}

TEST_F(CutoutScreen, ZoomAndPanBeforeNextStillHandOnTheWholePhoto) {
    CutoutView* v = openOn(writePng("photo.png", quadrants(900, 600)));
    ASSERT_NE(v, nullptr);
    platform::DisplayHost* h = host(v);
    const QPointF centre(h->width() / 2.0, h->height() / 2.0);
    h->zoomGesture(centre, 3, 3);
    h->pointerPress(centre);
    h->pointerMove(centre + QPointF(120, 80));
    h->pointerRelease(centre + QPointF(120, 80));
    // Makes sure the gestures took effect, since without a zoom the checks on the handed-on
    // picture would show nothing.
    EXPECT_GT(v->photoStage()->movingCanvas().scaleX(), 1.0);
    const InitialItemPtr record = next(v);
    ASSERT_TRUE(record);
    const platform::BitmapData& b = *record->bitmap();
    EXPECT_EQ(QSize(b.width(), b.height()), QSize(500, 333));
    // Two opposite corners, three pixels in: column 496 of 500 and row 329 of 333. A picture made
    // from the zoomed viewport could not have both.
    EXPECT_TRUE(near(b.getPixel(3, 3), kRed));
    EXPECT_TRUE(near(b.getPixel(496, 329), kYellow));
}

// A grey photo with a red block in its top-left corner and a small magenta
// block to the right of its middle.
QImage markedPhoto() {
    QImage image(1200, 800, QImage::Format_RGB32);
    image.fill(0xFF000000 | kGrey);
    // The red corner marks what a cut around the magenta block has to lose.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) image.setPixel(x, y, 0xFF000000 | kRed);
    // Columns 880 to 919 and rows 380 to 419, so the block's middle is at (900, 400), the point
    // the cut test zooms in on.
    for (int y = 380; y < 420; ++y)
        for (int x = 880; x < 920; ++x) image.setPixel(x, y, 0xFF000000 | kMagenta);
    return image;
}

TEST_F(CutoutScreen, CutKeepsWhatTheViewportShowsAtFullResolutionAndATurnKeepsTheCut) {
    CutoutView* v = openOn(writePng("photo.png", markedPhoto()));
    ASSERT_NE(v, nullptr);
    PhotoStage* stage = v->photoStage();
    platform::DisplayHost* h = host(v);
    // Zoom in on the magenta block, the point under the fingers staying put.
    const QPointF marker = stage->movingCanvas().localToGlobal(QPointF(900, 400));
    h->zoomGesture(marker, 4, 4);
    // Read before the cut, because the cut fits the canvas afresh and this scale is then gone.
    const double scale = stage->movingCanvas().scaleX();
    clickCentre(v->cutBtn());
    ASSERT_TRUE(v->bmp());
    const platform::BitmapData& cut = *v->bmp();
    // One photo pixel per pixel: the viewport's size divided by the zoom.
    const QSize viewport = stage->viewportSize();
    // Photo pixels shown are screen pixels divided by the scale: a viewport 540 wide at scale 1.8
    // would show 300. Two pixels of slack cover the rounding at both edges.
    EXPECT_NEAR(cut.width(), viewport.width() / scale, 2.0);
    EXPECT_NEAR(cut.height(), viewport.height() / scale, 2.0);
    EXPECT_TRUE(holdsColour(cut, kMagenta));
    EXPECT_FALSE(holdsColour(cut, kRed)) << "the corner lay outside the viewport";
    EXPECT_EQ(v->rotateNum(), 0);
    EXPECT_EQ(stage->photoSize(), QSize(cut.width(), cut.height()));
    // Refitted: the cut part fills the viewport's width or height.
    const QRectF shown = stage->movingCanvas().bounds(nullptr);
    // Only one side has to match, as the cut need not have exactly the viewport's proportions.
    EXPECT_TRUE(std::abs(shown.width() - viewport.width()) < 1 ||
                std::abs(shown.height() - viewport.height()) < 1);

    // Copied because `cut` refers to the screen's bitmap, which is released when Next is pressed;
    // the reference must not be used after that.
    const QSize cutSize(cut.width(), cut.height());
    clickCentre(v->rotateRightBtn());
    const InitialItemPtr record = next(v);
    ASSERT_TRUE(record);
    const platform::BitmapData& b = *record->bitmap();
    const double s = 500.0 / std::max(cutSize.width(), cutSize.height());
    // Width and height change places because of the right turn. A cut of 300 × 400 would have s =
    // 1.25, scale to 375 × 500 and arrive as 500 × 375.
    EXPECT_EQ(QSize(b.width(), b.height()),
              QSize(int(std::lround(cutSize.height() * s)), int(std::lround(cutSize.width() * s))));
    EXPECT_TRUE(holdsColour(b, kMagenta));
    EXPECT_FALSE(holdsColour(b, kRed));
}

TEST_F(CutoutScreen, ACutTooSmallToHoldAFaceKeepsThePhoto) {
    CutoutView* v = openOn(writePng("photo.png", markedPhoto()));
    ASSERT_NE(v, nullptr);
    // Keeps hold of the bitmap itself, so the comparison after the cut shows that it is the very
    // same object and not a new one of equal content.
    const platform::BitmapPtr photo = v->bmp();
    platform::DisplayHost* h = host(v);
    // A few photo pixels across the whole viewport.
    h->zoomGesture(QPointF(h->width() / 2.0, h->height() / 2.0), 400, 400);
    clickCentre(v->cutBtn());
    EXPECT_EQ(v->bmp(), photo);
    EXPECT_EQ(v->photoStage()->photoSize(), QSize(1200, 800));
}

TEST_F(CutoutScreen, ButtonsDoNothingBeforeAPhotoAndTheCancelledLibraryLeaves) {
    clickCentre(active<vanelleHomeView>()->selectBtn());
    // A guarded pointer: cancelling the library makes the program leave this screen, and the
    // pointer turns null if the screen is deleted, where a plain one would dangle.
    QPointer<CutoutView> v = active<CutoutView>();
    ASSERT_FALSE(v.isNull());
    EXPECT_EQ(v->title(), QStringLiteral("调整图像"));
    EXPECT_TRUE(v->titleBarVisible());
    ASSERT_NE(openDialog(), nullptr) << "the library opens with the screen";
    for (VImageTextCell* b : {v->rotateLeftBtn(), v->rotateRightBtn(), v->cutBtn(), v->nextBtn()}) {
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        // Clicked although disabled: the unchanged turn count and active screen below show that
        // nothing reached the handlers.
        clickCentre(b);
    }
    EXPECT_EQ(v->rotateNum(), 0);
    EXPECT_EQ(active<CutoutView>(), v.data());
    // With no photo to work on, cancelling closes the screen as well; the next test covers the
    // opposite case, where a photo is already shown.
    openDialog()->reject();
    settle();
    EXPECT_NE(active<vanelleHomeView>(), nullptr) << "nothing to adjust: back home";
}

TEST_F(CutoutScreen, APhotoChosenInTheLibraryIsShownAndACancelLaterKeepsIt) {
    // The size of 90 × 60 identifies this photo when it is read back from the screen.
    const QString photo = writePng("photo.png", quadrants(90, 60));
    clickCentre(active<vanelleHomeView>()->selectBtn());
    CutoutView* v = active<CutoutView>();
    ASSERT_NE(v, nullptr);
    choose(photo);
    ASSERT_TRUE(settled(v));
    ASSERT_TRUE(v->bmp());
    EXPECT_EQ(QSize(v->bmp()->width(), v->bmp()->height()), QSize(90, 60));
    for (VImageTextCell* b : {v->rotateLeftBtn(), v->rotateRightBtn(), v->cutBtn(), v->nextBtn()})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    // Open the library again (as a tap on a message does) and cancel it.
    v->openLibrary();
    ASSERT_NE(openDialog(), nullptr);
    openDialog()->reject();
    // Leaving would happen by way of pending events, so they are run before the check that the
    // screen stayed.
    settle();
    EXPECT_EQ(active<CutoutView>(), v) << "a photo is shown: the screen stays";
    EXPECT_TRUE(v->bmp());
    clickCentre(v->backBtn());
    settle();
    EXPECT_NE(active<vanelleHomeView>(), nullptr);
}

TEST_F(CutoutScreen, AJpegTurnedByItsExifOrientationArrivesUpright) {
    // Stored 120 × 80, to be shown turned a quarter clockwise (orientation 6).
    const QByteArray jpeg = fixtures::encode(quadrants(120, 80), "jpeg");
    CutoutView* v = openOn(write("turned.jpg", fixtures::withExifOrientation(jpeg, 6)));
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->bmp());
    const platform::BitmapData& b = *v->bmp();
    EXPECT_EQ(QSize(b.width(), b.height()), QSize(80, 120));
    EXPECT_TRUE(near(b.getPixel(75, 5), kRed)) << "the stored top-left lands top-right";
    // The stored bottom left has moved to the top left. Red on the right and blue on the left at
    // the top together tell a clockwise turn from a counter-clockwise one or a mirrored picture.
    EXPECT_TRUE(near(b.getPixel(5, 5), kBlue));
    EXPECT_EQ(v->photoStage()->photoSize(), QSize(80, 120));
}

// --- photos that cannot be used -------------------------------------------

struct BadInput {
    // Names the case in failure messages, through PrintTo below.
    const char* name;
    // Makes the file (or not) in `dir` and returns its path.
    QString (*make)(const QString& dir);
    const char* says;  // the start of the message
};

void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.name;
}

// A free function, because the table's lambdas have no captures and so cannot reach the fixture's
// own write().
QString writeIn(const QString& dir, const char* name, const QByteArray& bytes) {
    const QString path = QDir(dir).filePath(QString::fromLatin1(name));
    fixtures::writeFile(path, bytes);
    return path;
}

// Each row makes one kind of unusable path and gives the start of the message it must lead to. The
// empty file and the text file share a message although both are named .jpg, so the content
// decides, not the name. At four bytes a pixel, 60000 × 60000 would need 14.4 GB.
const BadInput kBadInputs[] = {
    {"empty file", [](const QString& d) { return writeIn(d, "empty.jpg", {}); },
     "这不是能打开的图片格式。"},
    {"text named .jpg",
     [](const QString& d) { return writeIn(d, "notes.jpg", "shopping: milk, eggs, lipstick\n"); },
     "这不是能打开的图片格式。"},
    {"truncated jpeg",
     [](const QString& d) {
         const QByteArray whole = fixtures::encode(quadrants(64, 48), "jpeg");
         // Half of a real JPEG: it begins as a proper picture and then breaks off, so it has to be
         // told apart from a file in an unknown format.
         return writeIn(d, "cut.jpg", whole.left(whole.size() / 2));
     },
     "照片文件不完整。"},
    {"60000 x 60000 png",
     [](const QString& d) { return writeIn(d, "huge.png", fixtures::pngAnnouncing(60000, 60000)); },
     "照片太大了"},
    {"directory",
     [](const QString& d) {
         // The folder's name ends like a picture's, so only a look at what the path is can reveal
         // it.
         QDir(d).mkdir("album.jpg");
         return QDir(d).filePath("album.jpg");
     },
     "这是一个文件夹"},
    {"missing file", [](const QString& d) { return QDir(d).filePath("gone.jpg"); },
     "找不到这个文件。"},
};

struct Unusable : CutoutScreen, ::testing::WithParamInterface<BadInput> {};

TEST_P(Unusable, SaysWhatIsWrongAndATapOnTheMessageOpensTheLibraryAgain) {
    const BadInput& c = GetParam();
    const QString bad = c.make(dir.path());
    // Has to exist before the photo is opened, or the warning would be missed.
    WarningCapture warnings;
    CutoutView* v = openOn(bad);
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->bmp());
    // The message begins with the cause and ends with the invitation to tap; whatever stands
    // between them is left open.
    EXPECT_TRUE(v->message().startsWith(QString::fromUtf8(c.says))) << v->message().toStdString();
    EXPECT_TRUE(v->message().endsWith(QStringLiteral("轻触此处重新选择照片。")));
    EXPECT_FALSE(v->nextBtn()->isEnabled());
    clickCentre(v->nextBtn());
    EXPECT_EQ(active<CutoutView>(), v);
    EXPECT_GE(warnings.count(QFileInfo(bad).fileName()), 1) << "warned";
    // The library must not open by itself; the user first gets to read the message.
    EXPECT_EQ(openDialog(), nullptr);

    // The message is the way on: a tap opens the library, a good photo shows.
    auto* label = v->findChild<QWidget*>("message");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    // A widget's geometry is given in its parent's coordinates, so the parent's area is taken from
    // (0, 0).
    EXPECT_TRUE(QRect(QPoint(0, 0), label->parentWidget()->size()).contains(label->geometry()))
        << "the message lies inside the viewport";
    clickCentre(label);
    ASSERT_NE(openDialog(), nullptr);
    // Opening the library clears the old message, so a message seen later belongs to the next
    // file.
    EXPECT_TRUE(v->message().isEmpty());
    choose(writePng("good.png", quadrants(60, 40)));
    // Waits for the photo alone, as settled() would accept an error message too.
    ASSERT_TRUE(waitUntil([v] { return v->bmp() != nullptr; }));
    const platform::BitmapPtr good = v->bmp();
    EXPECT_EQ(good->width(), 60);
    EXPECT_TRUE(v->nextBtn()->isEnabled());

    // The same file again, now over a photo: the photo stays and still turns.
    app->openPhoto(bad);
    ASSERT_EQ(active<CutoutView>(), v);
    ASSERT_TRUE(waitUntil([v] { return !v->message().isEmpty(); }));
    EXPECT_TRUE(v->message().startsWith(QString::fromUtf8(c.says)));
    // The same bitmap object, so the failed load did not touch the photo.
    EXPECT_EQ(v->bmp(), good);
    clickCentre(v->rotateRightBtn());
    EXPECT_EQ(v->photoStage()->photoSize(), QSize(40, 60));
    const InitialItemPtr record = next(v);
    ASSERT_TRUE(record);
    // The turned photo is 40 × 60, so its width becomes 40 × 500 / 60 = 333.3, rounded to 333.
    EXPECT_EQ(record->bitmap()->width(), 333);
}

INSTANTIATE_TEST_SUITE_P(CutoutView, Unusable, ::testing::ValuesIn(kBadInputs));

TEST_F(CutoutScreen, ATapOnTheEmptyViewportOpensTheLibrary) {
    // A missing file is a quick way to a screen without a photo and without an open library.
    CutoutView* v = openOn(dir.filePath("gone.png"));
    ASSERT_NE(v, nullptr);
    platform::DisplayHost* h = host(v);
    // Away from the message, which lies in the middle.
    const QPointF corner(10, 10);
    // Press and release at one point make a tap; a move between them would be a drag.
    h->pointerPress(corner);
    h->pointerRelease(corner);
    EXPECT_NE(openDialog(), nullptr);
}

// --- other ways in ---------------------------------------------------------

TEST_F(CutoutScreen, APathFromTheCommandLineOpensOverHomeFromAnyScreen) {
    // A screen above home, which must be gone once the photo opens: the length of 2 below would
    // otherwise be 3.
    nav().pushView<SelectModelView>();
    const QString first = writePng("first.png", quadrants(90, 60));
    CutoutView* v = openOn(first);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(nav().length(), 2) << "home, then the photo";
    EXPECT_EQ(openDialog(), nullptr) << "no library when a file is handed in";
    ASSERT_TRUE(v->bmp());
    EXPECT_EQ(v->bmp()->width(), 90);
    // A second path goes to the same screen.
    app->openPhoto(writePng("second.png", quadrants(50, 70)));
    EXPECT_EQ(active<CutoutView>(), v);
    // The first photo is still there at the start, so a test for any photo would pass too early;
    // the width of 50 belongs to the second one alone.
    ASSERT_TRUE(waitUntil([v] { return v->bmp() && v->bmp()->width() == 50; }));
    clickCentre(v->backBtn());
    settle();
    EXPECT_NE(active<vanelleHomeView>(), nullptr);
}

TEST_F(CutoutScreen, AFileDroppedOnTheWindowIsOpened) {
    const QString photo = writePng("dropped.png", quadrants(70, 50));
    // The events keep only a pointer to this object, so it has to outlive them.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(photo)});
    const QPointF at(app->width() / 2.0, app->height() / 2.0);
    // During a real drag Qt delivers the drop only to a widget that accepted the enter event, so
    // acceptance is checked before the drop is sent.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(app.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(app.get(), &drop);
    auto* v = active<CutoutView>();
    ASSERT_NE(v, nullptr);
    // The drop only starts the loading; the photo arrives a little later.
    ASSERT_TRUE(settled(v));
    ASSERT_TRUE(v->bmp());
    EXPECT_EQ(QSize(v->bmp()->width(), v->bmp()->height()), QSize(70, 50));

    // Two files, or something that is no local file, are not taken.
    QMimeData two;
    two.setUrls({QUrl::fromLocalFile(photo), QUrl::fromLocalFile(photo)});
    QDragEnterEvent enterTwo(at.toPoint(), Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
    // Starts the event as not accepted, so a true flag afterwards could come only from the window.
    enterTwo.setAccepted(false);
    QApplication::sendEvent(app.get(), &enterTwo);
    EXPECT_FALSE(enterTwo.isAccepted());
    QMimeData web;
    // A web address is a valid URL but names no local file, so there is nothing to open.
    web.setUrls({QUrl("https://example.invalid/face.jpg")});
    QDragEnterEvent enterWeb(at.toPoint(), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    enterWeb.setAccepted(false);
    QApplication::sendEvent(app.get(), &enterWeb);
    EXPECT_FALSE(enterWeb.isAccepted());
}

}  // namespace
