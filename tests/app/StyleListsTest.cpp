// The style lists of the palette tabs, driven by taps, drags, the wheel and
// keys: each spinner sends its own event type with the chosen thumbnail path
// only when the user chooses, and the hair tiles keep their pictures'
// proportions and one selection among them.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "events/ListImageEvent.h"
#include "events/SendIdEvent.h"
#include "platform/SpinnerList.h"
#include "platform/WidgetDispatcher.h"
#include "support/WaitUntil.h"
#include "support/WarningCapture.h"
#include "support/WidgetClick.h"
#include "support/WidgetDrag.h"
#include "views/component/ImageItemRenderer.h"
#include "views/component/SpinListEyeLiner.h"
#include "views/component/SpinListEyeShadow.h"
#include "views/component/SpinListLowerEyeLash.h"
#include "views/component/SpinListUpperEyeLash.h"
#include "views/component/TileListImage.h"
#include "views/component/imageCell.h"
#include "vo/EyeData.h"
#include "vo/PublicData.h"

namespace {

const char* const kAllTypes[] = {ListImageEvent::EYESHADOW_CLICK, ListImageEvent::EYELINER_CLICK,
                                 ListImageEvent::UPPEREYELASH_CLICK,
                                 ListImageEvent::LOWEREYELASH_CLICK, ListImageEvent::HAIR_CLICK};

// What is kept of an event: copies of its type and path, which stay readable after the event is
// gone.
struct Sent {
    std::string type;
    QString source;
};

// Stands for the tab: a dispatcher widget above the control, recording every
// list event that bubbles up to it.
class TabStandIn : public QWidget, public platform::WidgetDispatcher {
  public:
    // As the first base, QWidget is constructed before the dispatcher is given `this`.
    TabStandIn() : WidgetDispatcher(this) {
        resize(600, 700);
        for (const char* type : kAllTypes)
            listen<ListImageEvent>(type, [this](ListImageEvent& e) {
                // An event without a source is recorded with an empty path, so it still counts as
                // sent.
                sent.push_back({e.type(), e.source().value_or(QString())});
            });
    }
    std::vector<Sent> sent;
};

// Works for each of the catalogue's row types, as it needs nothing of them but a `source` member;
// the order of the rows is kept.
QStringList sourcesOf(const auto& rows) {
    QStringList out;
    for (const auto& row : rows) out << row.source;
    return out;
}

// Ties a list's constructor to the event type it must send and to the catalogue column it must
// show.
struct SpinCase {
    const char* name;
    std::function<SpinListBase*(QWidget*)> make;
    const char* type;
    std::function<QStringList(const EyeData&)> rows;
};

// Some tests pick their case by position: 0 is eye shadow, 1 eye liner and 3 the lower lash, so a
// new case belongs at the end.
const SpinCase kSpinCases[] = {
    {"eyeShadow", [](QWidget* p) { return new SpinListEyeShadow(p); },
     ListImageEvent::EYESHADOW_CLICK, [](const EyeData& d) { return sourcesOf(d.eyeShadow); }},
    {"eyeLiner", [](QWidget* p) { return new SpinListEyeLiner(p); }, ListImageEvent::EYELINER_CLICK,
     [](const EyeData& d) { return sourcesOf(d.eyeLiner); }},
    {"upperLash", [](QWidget* p) { return new SpinListUpperEyeLash(p); },
     ListImageEvent::UPPEREYELASH_CLICK, [](const EyeData& d) { return sourcesOf(d.mascara); }},
    {"lowerLash", [](QWidget* p) { return new SpinListLowerEyeLash(p); },
     ListImageEvent::LOWEREYELASH_CLICK,
     [](const EyeData& d) { return sourcesOf(d.lowerMascara); }},
};

// A spinner list as its tab shows it.
SpinListBase* showSpinList(const SpinCase& c, TabStandIn& tab, QSize size = {100, 150}) {
    // The list is a child of the tab, which deletes it. It is sized before creationComplete(), and
    // pending events are worked off after show(), so that the rows have their places before a test
    // taps one.
    SpinListBase* list = c.make(&tab);
    list->resize(size);
    list->creationComplete();
    tab.show();
    QApplication::processEvents();
    return list;
}

// The row must be in view, since its centre is where the tap lands. The list moves after a tap, so
// the helper waits until it rests; a wait that runs out is not reported here but shows in the
// caller's checks.
void tapRow(platform::SpinnerList* spin, int row) {
    clickAt(spin->viewport(), QRectF(spin->rowRect(row)).center());
    waitUntil([&] { return !spin->isMoving(); });
}

}  // namespace

TEST(SpinLists, EachOffersItsCatalogueListAndSendsItsTypeForATappedRow) {
    const EyeData catalogue;
    for (const SpinCase& c : kSpinCases) {
        SCOPED_TRACE(c.name);
        TabStandIn tab;
        SpinListBase* list = showSpinList(c, tab);
        const QStringList expected = c.rows(catalogue);
        EXPECT_EQ(list->collection(), expected);
        EXPECT_EQ(list->spinList()->rows(), expected);
        EXPECT_EQ(list->spinList()->rowHeight(), int(std::lround(0.7 * PublicData::one_cm())));
        // Row 0 is selected from the start, so a tap on row 2 makes a real change.
        tapRow(list->spinList(), 2);
        ASSERT_EQ(tab.sent.size(), 1u);
        EXPECT_EQ(tab.sent[0].type, c.type);
        EXPECT_EQ(tab.sent[0].source, expected.at(2));
        EXPECT_EQ(list->spinList()->selectedIndex(), 2);
    }
}

TEST(SpinLists, TheLowerLashListOffersFourRowsAndSendsTheTappedPath) {
    TabStandIn tab;
    // Case 3 is the lower lash list. This test spells out count, type and path, so it also notices
    // a changed catalogue, which the comparison with EyeData in the test above would follow.
    SpinListBase* list = showSpinList(kSpinCases[3], tab);
    EXPECT_EQ(list->spinList()->count(), 4);
    tapRow(list->spinList(), 2);
    ASSERT_EQ(tab.sent.size(), 1u);
    EXPECT_EQ(tab.sent[0].type, "lowerEyeLash_click");
    EXPECT_EQ(tab.sent[0].source, "assets/mascara/lower_mascara_18.jpg");
}

TEST(SpinLists, ShowingAListSendsNothing) {
    for (const SpinCase& c : kSpinCases) {
        SCOPED_TRACE(c.name);
        TabStandIn tab;
        SpinListBase* list = showSpinList(c, tab);
        // Waiting runs the event loop, which gives an event sent late, by a timer or a lay-out,
        // the chance to arrive before the check that nothing was sent.
        QTest::qWait(50);
        list->resize(120, 300);  // the tab sizing it after it was shown
        QTest::qWait(50);
        EXPECT_TRUE(tab.sent.empty());
        EXPECT_EQ(list->spinList()->selectedIndex(), 0);
        // After the resize the first row must still lie exactly in the selection window, so the
        // rows have followed the new height.
        EXPECT_EQ(list->spinList()->rowRect(0), list->spinList()->selectionWindow());
    }
}

TEST(SpinLists, ASpinSettlesOnAnotherRowInTheWindowAndSendsItOnce) {
    TabStandIn tab;
    SpinListBase* list = showSpinList(kSpinCases[0], tab, {216, 648});
    platform::SpinnerList* spin = list->spinList();
    QWidget* viewport = spin->viewport();
    // Dragging from near the bottom up to y = 60 pulls later rows into the window, so the
    // selection must end beyond row 0.
    dragAlong(viewport, {100, viewport->height() - 40.0}, {100, 60});
    ASSERT_TRUE(waitUntil([&] { return !spin->isMoving(); }));
    const int row = spin->selectedIndex();
    EXPECT_GT(row, 0);
    EXPECT_EQ(spin->rowRect(row), spin->selectionWindow());
    // Many rows may pass through the window during the spin, yet only the one it settles on is
    // sent.
    ASSERT_EQ(tab.sent.size(), 1u);
    EXPECT_EQ(tab.sent[0].type, "eyeShadow_click");
    EXPECT_EQ(tab.sent[0].source, list->collection().at(row));
}

TEST(SpinLists, AWheelNotchAndTheDownKeyEachMoveOneRowAndSend) {
    TabStandIn tab;
    SpinListBase* list = showSpinList(kSpinCases[1], tab);
    platform::SpinnerList* spin = list->spinList();
    wheelNotches(spin->viewport(), QRectF(spin->selectionWindow()).center(), -1);
    // The key is pressed only once the list is at rest, so that its step counts from row 1 and
    // ends on row 2.
    ASSERT_TRUE(waitUntil([&] { return !spin->isMoving(); }));
    QTest::keyClick(spin, Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return !spin->isMoving(); }));
    ASSERT_EQ(tab.sent.size(), 2u);
    EXPECT_EQ(tab.sent[0].source, list->collection().at(1));
    EXPECT_EQ(tab.sent[1].source, list->collection().at(2));
    EXPECT_EQ(spin->rowRect(2), spin->selectionWindow());
}

namespace {

// Picture files for the tiles, found by the asset lookup as "assets/tiles/…".
class TileListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // qgetenv gives an empty value both for an unset variable and for one set to nothing, so
        // `had` records which it was and TearDown() can restore precisely that.
        had = qEnvironmentVariableIsSet("VANELLE_ASSETS");
        previous = qgetenv("VANELLE_ASSETS");
        qputenv("VANELLE_ASSETS", dir.path().toLocal8Bit());
        ASSERT_TRUE(QDir(dir.path()).mkpath("tiles"));
        // Two clear proportions: 2 to 3 for the tall picture and 2 to 1 for the wide one.
        writePicture("tall.png", {200, 300});
        writePicture("wide.png", {300, 150});
    }
    void TearDown() override {
        if (had)
            qputenv("VANELLE_ASSETS", previous);
        else
            qunsetenv("VANELLE_ASSETS");
    }
    void writePicture(const QString& name, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(0x80, 0x60, 0x50));
        // A failed assertion leaves only this helper, not SetUp(), but it still marks the test as
        // failed.
        ASSERT_TRUE(image.save(dir.filePath("tiles/" + name)));
    }

    // Width, column count and paths are set before creationComplete(), which reads them once. With
    // 600 px in 4 columns each column has 150 px, and the gap of 6 leaves 144 for the tile. The
    // list belongs to the tab.
    TileListImage* makeList(const QStringList& paths, int width = 600) {
        auto* list = new TileListImage(&tab);
        list->resize(width, 500);
        list->setColumn(4);
        list->setList(paths);
        list->creationComplete();
        tab.show();
        return list;
    }

    // Members are destroyed in reverse order, so the tab and its tiles are gone before the folder
    // with their pictures is deleted.
    QTemporaryDir dir;
    bool had = false;
    QByteArray previous;
    TabStandIn tab;
};

const QString kTall = "assets/tiles/tall.png";
const QString kWide = "assets/tiles/wide.png";
const QString kMissing = "assets/tiles/missing.png";

}  // namespace

TEST_F(TileListTest, TilesTakeTheirShareOfTheWidthAndTheirPicturesProportions) {
    TileListImage* list = makeList({kTall, kWide, kMissing});
    EXPECT_EQ(list->horizontalGap(), 6);
    ASSERT_EQ(list->tiles().size(), 3u);
    imageCell* tall = list->tiles()[0];
    imageCell* wide = list->tiles()[1];
    imageCell* missing = list->tiles()[2];
    ASSERT_TRUE(waitUntil([&] { return tall->isLoaded() && wide->isLoaded(); }));
    QTest::qWait(50);  // the failing load has its say too
    // The width is fixed and the height follows the picture: 144 × 300 / 200 = 216, and below 144
    // × 150 / 300 = 72.
    EXPECT_EQ(tall->size(), QSize(144, 216));
    EXPECT_EQ(wide->size(), QSize(144, 72));
    EXPECT_FALSE(missing->isLoaded());
    EXPECT_EQ(missing->size(), QSize(144, 100)) << "a failed picture leaves the tile as it was";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->tiles()[size_t(i)]->imgId(), i);
        // The tiles are children of the group inside the list and not of the list itself; they
        // reach one another through it.
        EXPECT_EQ(list->tiles()[size_t(i)]->parentWidget(), list->tg());
    }
    EXPECT_EQ(tall->src(), kTall);
    // The thumbnail inside the tile's rim shows the picture whole, uncropped.
    for (imageCell* t : {tall, wide}) {
        const QSize thumb = t->thumbnail()->size();
        // The thumbnail is smaller than the tile, so whole pixels can shift its proportion a
        // little; one per cent is allowed.
        EXPECT_NEAR(double(thumb.width()) / thumb.height(), double(t->width()) / t->height(),
                    0.01 * t->width() / t->height());
    }
}

TEST_F(TileListTest, EightTilesInFourColumnsFillTwoRows) {
    // Each row holds one picture that sets it apart: the tall one at index 1 and the missing one
    // at index 6.
    TileListImage* list = makeList({kWide, kTall, kWide, kWide, kWide, kWide, kMissing, kWide});
    ASSERT_TRUE(
        waitUntil([&] { return list->tiles()[1]->isLoaded() && list->tiles()[7]->isLoaded(); }));
    QTest::qWait(50);
    const auto& t = list->tiles();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Columns are 150 px apart and half the gap of 6 lies to the left of each tile: tile 5
        // stands in column 1, at 150 + 3 = 153.
        EXPECT_EQ(t[size_t(i)]->x(), (i % 4) * 150 + 3);
    }
    for (int i = 1; i < 4; ++i) EXPECT_EQ(t[size_t(i)]->y(), t[0]->y());
    for (int i = 5; i < 8; ++i) EXPECT_EQ(t[size_t(i)]->y(), t[4]->y());
    // The first row is as high as its tallest tile.
    EXPECT_EQ(t[4]->y(), t[0]->y() + 216 + list->verticalGap());
    EXPECT_GE(list->tg()->height(), t[6]->geometry().bottom());
}

TEST_F(TileListTest, OnlyTheLastTappedTileShowsItsSelection) {
    QStringList paths;
    for (int i = 0; i < 8; ++i) paths << (i % 2 ? kTall : kWide);
    TileListImage* list = makeList(paths);
    const auto& t = list->tiles();
    ASSERT_TRUE(waitUntil([&] { return t[2]->isLoaded() && t[5]->isLoaded(); }));

    struct Step {
        int tap;
        int sentSoFar;
    };
    // The second tap on tile 5 keeps the selection and sends once more, so the count goes 1, 2, 3.
    for (const Step& s : {Step{2, 1}, Step{5, 2}, Step{5, 3}}) {
        SCOPED_TRACE(s.tap);
        clickCentre(t[size_t(s.tap)]->thumbnail());
        for (int i = 0; i < 8; ++i) EXPECT_EQ(t[size_t(i)]->isSelected(), i == s.tap) << i;
        ASSERT_EQ(tab.sent.size(), size_t(s.sentSoFar));
        EXPECT_EQ(tab.sent.back().type, "hair_click");
        EXPECT_EQ(tab.sent.back().source, t[size_t(s.tap)]->src());
    }
}

TEST_F(TileListTest, TheSelectionBackgroundAndFrameTakeNoTaps) {
    TileListImage* list = makeList({kTall});
    imageCell* tile = list->tiles()[0];
    ASSERT_TRUE(waitUntil([&] { return tile->isLoaded(); }));
    // One pixel in from the left edge, halfway down: on the rim, outside the thumbnail.
    const QPoint rim(1, tile->height() / 2);
    const QPoint middle = tile->rect().center();
    // childAt passes over children that are transparent for the mouse, so null here means that
    // background and frame let taps through to the tile, which does nothing with them.
    EXPECT_EQ(tile->childAt(rim), nullptr);
    EXPECT_EQ(tile->childAt(middle), tile->thumbnail());
    clickAt(tile, rim);
    EXPECT_FALSE(tile->isSelected());
    EXPECT_TRUE(tab.sent.empty());
}

TEST_F(TileListTest, ATileWhosePictureFailedStillSelectsAndSends) {
    TileListImage* list = makeList({kWide, kMissing});
    imageCell* failed = list->tiles()[1];
    // There is no signal to wait for when a load fails, so the test allows it a fixed time.
    QTest::qWait(100);
    ASSERT_FALSE(failed->isLoaded());
    clickCentre(list->tiles()[0]->thumbnail());
    // The first tile is chosen beforehand, so this tap has to clear another selection as well as
    // set its own.
    clickCentre(failed->thumbnail());
    EXPECT_TRUE(failed->isSelected());
    EXPECT_FALSE(list->tiles()[0]->isSelected());
    EXPECT_EQ(failed->size(), QSize(144, 100));
    ASSERT_EQ(tab.sent.size(), 2u);
    EXPECT_EQ(tab.sent[1].source, kMissing);
}

TEST_F(TileListTest, ATileTellsTheOthersThroughItsGroup) {
    TileListImage* list = makeList({kWide, kWide, kWide});
    // Declared before the subscription that writes to it, so it is destroyed after it.
    std::vector<int> notices;
    platform::Subscription heard =
        dynamic_cast<platform::EventDispatcher*>(list->tg())
            ->subscribe<SendIdEvent>(SendIdEvent::IMAGECELL_CLICK,
                                     [&](SendIdEvent& e) { notices.push_back(e.id()); });
    // The ids are the tiles' positions in the list, so tapping the second and then the third gives
    // 1 and 2.
    clickCentre(list->tiles()[1]->thumbnail());
    clickCentre(list->tiles()[2]->thumbnail());
    EXPECT_EQ(notices, (std::vector<int>{1, 2}));
}

namespace {

// Two spinner lists alike but for the renderer: the rows' own pixels are
// where their grabs differ.
struct RendererPair {
    explicit RendererPair(const QStringList& rows, QSize size = {300, 200}) {
        for (platform::SpinnerList* l : {&drawn, &blank}) {
            l->resize(size);
            l->setRowHeight(int(std::lround(0.7 * PublicData::one_cm())));
            l->setRows(rows);
            l->show();
        }
        // The only difference between the two lists. Qt does not take ownership of a delegate, so
        // the renderer must outlive the view that uses it.
        drawn.setItemDelegate(&renderer);
        QApplication::processEvents();
    }
    QImage grabDrawn() { return drawn.grab().toImage(); }
    QImage grabBlank() { return blank.grab().toImage(); }

    // Declared before the lists and therefore destroyed after them, as the delegate must be.
    ImageItemRenderer renderer;
    platform::SpinnerList drawn, blank;
};

// The bounding box of the pixels where two images of one size differ.
QRect differences(const QImage& a, const QImage& b) {
    // Starts empty and grows by one pixel at a time; two equal images leave it empty, which
    // callers use to tell that nothing was drawn.
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
    return box;
}

int rosyPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts when its red is above 150 and exceeds green by more than 70. The test
            // pictures, with red 128 and green 96, meet neither condition, so what is counted
            // comes from the selection marks.
            n += c.red() - c.green() > 70 && c.red() > 150;
        }
    return n;
}

}  // namespace

TEST(ImageItemRenderer, DrawsTheRowsPictureInACentredCellOfTheRow) {
    const QString picture = EyeData().eyeShadow.at(0).source;
    RendererPair lists({picture, picture});
    const QRect window = lists.drawn.selectionWindow();
    // Both lists have the same size, rows and selection, so whatever differs was painted by the
    // renderer.
    const QRect drawn = differences(lists.grabDrawn(), lists.grabBlank());
    ASSERT_FALSE(drawn.isEmpty());
    const QRectF cell = lists.renderer.cellRect(QRectF(window));
    EXPECT_NEAR(cell.width(), PublicData::one_cm(), 0.01);
    EXPECT_NEAR(cell.height(), 0.7 * PublicData::one_cm(), 0.01);
    // The window's row and the part of the next one in view, nothing beside them.
    EXPECT_GE(drawn.left(), int(cell.left()));
    EXPECT_LE(drawn.right(), int(std::ceil(cell.right())));
    // Only the top is bounded: a part of the next row is in view too, and its picture extends the
    // box downwards.
    EXPECT_GE(drawn.top(), int(cell.top()));
    EXPECT_NEAR(double(drawn.center().x()), window.center().x(), 1.0);
}

TEST(ImageItemRenderer, ANarrowListGetsTheCellScaledDownInProportion) {
    const QString picture = EyeData().eyeShadow.at(0).source;
    // Half of the cell's usual width, so the cell must shrink to half its height as well, 0.35 cm;
    // one pixel is allowed for rounding.
    const int narrow = int(PublicData::one_cm() / 2);
    RendererPair lists({picture}, {narrow, 200});
    const QRect drawn = differences(lists.grabDrawn(), lists.grabBlank());
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_LE(drawn.width(), narrow);
    EXPECT_LE(drawn.height(), int(std::ceil(0.7 * PublicData::one_cm() / 2)) + 1);
}

TEST(ImageItemRenderer, AMissingPictureDrawsNothingAndIsWarnedAboutOnce) {
    const QString missing = "assets/eyeshadow/no_such_style.jpg";
    WarningCapture warnings;
    // Three rows share the missing path and the lists are painted several times, yet a single
    // warning is expected: the failure has to be remembered by path, not reported for each row or
    // repaint.
    RendererPair lists({missing, missing, missing});
    EXPECT_EQ(lists.grabDrawn(), lists.grabBlank());
    // Both lists get the same selection, otherwise their grabs would differ for that reason.
    lists.drawn.setSelectedIndex(1);
    lists.blank.setSelectedIndex(1);
    EXPECT_EQ(lists.grabDrawn(), lists.grabBlank());
    EXPECT_EQ(warnings.count(missing), 1);
}

TEST_F(TileListTest, AChosenTileLooksChosen) {
    TileListImage* list = makeList({kWide, kWide});
    imageCell* tile = list->tiles()[0];
    ASSERT_TRUE(waitUntil([&] { return tile->isLoaded(); }));
    QWidget* thumb = tile->thumbnail();
    // Counted before the tap, so that rosy pixels already there are not taken for the mark.
    const int before = rosyPixels(tile->grab().toImage());
    const int beforeInside = rosyPixels(thumb->grab().toImage());
    clickCentre(thumb);
    const int after = rosyPixels(tile->grab().toImage());
    // The mark must add at least a twentieth of the tile's area, so a barely visible hairline
    // would not pass.
    EXPECT_GT(after - before, tile->width() * tile->height() / 20);
    // Marked on the picture too, not only on the rim around it.
    EXPECT_GT(rosyPixels(thumb->grab().toImage()) - beforeInside,
              thumb->width() * thumb->height() / 100);
    clickCentre(list->tiles()[1]->thumbnail());
    // Choosing another tile removes the mark completely, back to the exact earlier count.
    EXPECT_EQ(rosyPixels(tile->grab().toImage()), before);
}

TEST_F(TileListTest, ListAndColumnAreReadOnceWhenTheTilesAreMade) {
    TileListImage* list = makeList({kWide, kWide, kWide, kWide, kWide});
    ASSERT_TRUE(waitUntil([&] { return list->tiles()[4]->isLoaded(); }));
    // All three calls come after the tiles were made. None of them may change the grid, and
    // column() still has to report 4.
    list->setColumn(2);
    list->setList({kTall});
    list->creationComplete();
    list->resize(list->width(), list->height() + 10);  // a later lay-out
    EXPECT_EQ(list->column(), 4);
    EXPECT_EQ(list->tiles().size(), 5u);
    EXPECT_EQ(list->tiles()[3]->y(), list->tiles()[0]->y()) << "still four to a row";
    // With four to a row the fifth tile opens the second row; with two to a row the tile at index
    // 3 would have moved down as well.
    EXPECT_GT(list->tiles()[4]->y(), list->tiles()[0]->y());
}

TEST_F(TileListTest, ATileOutsideAGroupSaysSoAndStillSends) {
    WarningCapture warnings;
    // The parent is a plain widget and no tile group, so there is nobody to pass the selection
    // notice to. The tile still lies beneath the tab, and its list event bubbles up to it.
    auto* tile = new imageCell(new QWidget(&tab));
    tile->setSrc(kWide);
    tab.show();
    clickCentre(tile->thumbnail());
    EXPECT_TRUE(tile->isSelected());
    EXPECT_EQ(warnings.count("tile group"), 1);
    ASSERT_EQ(tab.sent.size(), 1u);
    EXPECT_EQ(tab.sent[0].source, kWide);
}

// A finger put down on a tile and dragged scrolls the grid and chooses
// nothing; a tap right after still chooses at once.
TEST_F(TileListTest, ADragThatStartsOnATileScrollsAndChoosesNothing) {
    QStringList paths;
    // Twelve tall tiles make three rows of at least 216 px, 648 in all, so a view 300 px high has
    // plenty left to scroll.
    for (int i = 0; i < 12; ++i) paths << kTall;
    TileListImage* list = makeList(paths);
    list->resize(600, 300);
    const auto& t = list->tiles();
    ASSERT_TRUE(waitUntil([&] { return t[0]->isLoaded() && t[11]->isLoaded(); }));
    QWidget* thumb = t[1]->thumbnail();
    const QPointF from = QRectF(thumb->rect()).center();
    // The drag starts in the middle of a thumbnail, where a tap would choose the tile, and goes up
    // 150 px.
    dragAlong(thumb, from, from - QPointF(0, 150), 10, 12, 120);
    EXPECT_TRUE(waitUntil([&] { return list->verticalScrollBar()->value() > 0; }))
        << "the grid follows the finger";
    EXPECT_TRUE(tab.sent.empty()) << "a drag is no tap";
    for (imageCell* tile : t) EXPECT_FALSE(tile->isSelected());

    // The very first tap after the drag must choose a tile, so no state of the drag may be left
    // over to swallow it.
    clickCentre(t[5]->thumbnail());
    ASSERT_EQ(tab.sent.size(), 1u);
    EXPECT_EQ(tab.sent.back().type, "hair_click");
    EXPECT_TRUE(t[5]->isSelected());
}
