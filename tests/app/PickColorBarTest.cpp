// The eye shadow tab's channel picker: which circles show for a style's
// channel count, which circle is ringed after taps, what the taps tell the
// tab, and how a circle is drawn at a phone's and a desktop's density.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

#include "events/SendIdEvent.h"
#include "platform/WidgetDispatcher.h"
#include "support/Lightness.h"
#include "views/component/ConcentricCircle.h"
#include "views/component/ConcentricCircleCreater.h"
#include "views/component/PickColorBar.h"
#include "vo/PublicData.h"

namespace {

// Stands for the eye shadow tab: the picker's parent in the event chain,
// noting the channel of every circle tap that reaches it.
class TabStandIn : public QWidget, public platform::WidgetDispatcher {
  public:
    TabStandIn() : WidgetDispatcher(this) {
        // The listener sits on the tab, not on the picker, so a tap is noted only if its event has
        // climbed past the picker.
        listen<SendIdEvent>(SendIdEvent::CONCENTRICCIRCLE_CLICK,
                            [this](SendIdEvent& e) { heard.push_back(e.id()); });
    }
    // Channel ids in order of arrival with repeats kept, so two taps on circle 2 give {2, 2}.
    // Cases that share one tab clear it before they tap.
    std::vector<int> heard;
};

// Sets the screen density for one test and puts the previous one back.
class Density {
  public:
    // The old density is worked back from the centimetre, which is 0.4 of the dots per inch: 38.4
    // / 0.4 gives 96. It has to be read before init() runs, because init() overwrites that global
    // value.
    explicit Density(double dotsPerInch) : previousDpi_(PublicData::one_cm() / 0.4) {
        PublicData::init(dotsPerInch);
    }
    // The density is global to the process, so without this a test at 420 dpi would change the
    // sizes seen by the tests after it.
    ~Density() { PublicData::init(previousDpi_); }

  private:
    double previousDpi_;
};

// Builds a picker inside a shown tab. Member order matters: the density is set before the widgets
// exist, and on teardown the tab goes first, deleting the picker as its Qt child, before the old
// density returns.
struct PickColorBarTest : ::testing::Test {
    void SetUp() override {
        tab.setLayout(new QVBoxLayout);
        picker = new PickColorBar(&tab);
        tab.layout()->addWidget(picker);
        picker->creationComplete();
        // Showing the tab comes before any check, since isVisible() is true only when the
        // ancestors are shown too. Running the events then lets the layout place the circles
        // before they are tapped.
        tab.show();
        QApplication::processEvents();
    }
    ConcentricCircle* circle(int channel) const {
        // Channels count from 1. Any value other than 1 or 2 yields the blue circle, so callers
        // must stay within 1 to 3.
        return channel == 1   ? picker->redCircle()
               : channel == 2 ? picker->greenCircle()
                              : picker->blueCircle();
    }
    // One flag per channel in the order 1, 2, 3, so {false, false, true} means that only the blue
    // circle is ringed.
    std::vector<bool> rings() const {
        return {circle(1)->isRinged(), circle(2)->isRinged(), circle(3)->isRinged()};
    }
    Density density{96};
    TabStandIn tab;
    PickColorBar* picker = nullptr;
};

// Where the drawn circle's centre lies in its widget (= stage) coordinates.
QPointF circleCentre(const ConcentricCircle& c) {
    // The drawing keeps its centre in its own coordinates, and localToGlobal() carries it to the
    // stage. Tests can thus aim at the disc without assuming where it sits in the widget.
    const ConcentricCircleCreater& d = *c.drawing();
    return d.localToGlobal(QPointF(d.centreX(), d.centreY()));
}

// Goes through Qt's mouse events, which take whole pixels, so the point is rounded: (15.5, 11.2)
// is clicked at (16, 11).
void tap(ConcentricCircle* c, QPointF at) {
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at.toPoint());
}

void tap(ConcentricCircle* c) {
    tap(c, circleCentre(*c));
}

}  // namespace

// The cases run on one picker in the order listed, so each also checks the change from the number
// before it. Only 2 and 3 show anything; 1, 0 and 7 hide the caption along with the circles.
TEST_F(PickColorBarTest, ChannelCountDecidesWhatShows) {
    struct Case {
        int number;
        bool caption, red, green, blue;
    };
    const Case cases[] = {
        {2, true, true, true, false},
        {3, true, true, true, true},
        {1, false, false, false, false},
        {0, false, false, false, false},
        {7, false, false, false, false},
        // Back to three after a hiding number, and down to two again.
        {3, true, true, true, true},
        {2, true, true, true, false},
    };
    // isHidden() asks about the widget's own state. A plain "not visible" would also hold if
    // merely the tab were hidden, and would prove less.
    EXPECT_TRUE(picker->txt()->isHidden()) << "nothing shows before a style is chosen";
    for (int c = 1; c <= 3; ++c) EXPECT_TRUE(circle(c)->isHidden());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        picker->setColorNumber(c.number);
        // The number is kept as given even when it shows nothing: after 7 the picker still answers
        // 7.
        EXPECT_EQ(picker->colorNumber(), c.number);
        EXPECT_EQ(picker->txt()->isVisible(), c.caption);
        EXPECT_EQ(picker->redCircle()->isVisible(), c.red);
        EXPECT_EQ(picker->greenCircle()->isVisible(), c.green);
        EXPECT_EQ(picker->blueCircle()->isVisible(), c.blue);
    }
}

TEST_F(PickColorBarTest, OnlyTheLastTappedCircleIsRingedAndEveryTapReachesTheTab) {
    struct Case {
        std::vector<int> taps;
        std::vector<bool> ringed;
    };
    // The pairs cover both directions, {3, 1, 3} returns to an earlier circle, and {2, 2} shows
    // that a second tap on the same circle keeps its ring instead of switching it off, while the
    // tab still hears both taps.
    const Case cases[] = {
        {{2, 3}, {false, false, true}},    {{3, 2}, {false, true, false}},
        {{1}, {true, false, false}},       {{2, 1}, {true, false, false}},
        {{3, 1, 3}, {false, false, true}}, {{2, 2}, {false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.taps));
        // Shows all three circles and erases the ring left by the previous case, so the result
        // depends on this case's taps alone.
        picker->setColorNumber(3);
        tab.heard.clear();
        for (int channel : c.taps) tap(circle(channel));
        EXPECT_EQ(rings(), c.ringed);
        EXPECT_EQ(tab.heard, c.taps) << "each tap goes on bubbling past the picker";
    }
}

TEST_F(PickColorBarTest, ChoosingAStyleErasesTheRing) {
    // The 3 is the telling value: the picker already stands at 3, so setting it again must erase
    // the ring although the number doesn't change. With 1 the circles are hidden as well, and
    // their rings must still be gone.
    for (int number : {2, 3, 1}) {
        SCOPED_TRACE(number);
        picker->setColorNumber(3);
        tap(circle(2));
        ASSERT_TRUE(circle(2)->isRinged());
        picker->setColorNumber(number);
        EXPECT_EQ(rings(), (std::vector<bool>{false, false, false}));
    }
}

TEST_F(PickColorBarTest, NumbersAreTheChannelsAndTakeTheReversedColour) {
    struct Case {
        uint32_t color;
        uint32_t text;
    };
    // Each colour byte is taken from 0xFF and the top byte is dropped: 0xF2, 0xF7, 0xF8 become
    // 0x0D, 0x08, 0x07. The last case has a top byte of 0x80 and black below it, and gives plain
    // white.
    const Case cases[] = {
        {0xFFF2F7F8, 0x0D0807},
        {0x00112233, 0xEEDDCC},
        {0xFFFFFFFF, 0x000000},
        {0x80000000, 0xFFFFFF},
    };
    for (int channel = 1; channel <= 3; ++channel) {
        const platform::TextNode& number = circle(channel)->drawing()->numberText();
        EXPECT_EQ(number.text(), QString::number(channel));
        EXPECT_EQ(circle(channel)->circleId(), channel);
        EXPECT_EQ(circle(channel)->drawing()->id(), channel);
        EXPECT_EQ(number.fontFamily(), "Arial");
        EXPECT_TRUE(number.bold());
        EXPECT_EQ(number.fontSize(), ConcentricCircleCreater::FONT_SIZE);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.color);
        EXPECT_EQ(ConcentricCircleCreater::reversedColor(c.color), c.text);
        picker->greenCircle()->setColor(c.color);
        EXPECT_EQ(picker->greenCircle()->drawing()->numberText().textColor(), c.text);
        // The number must follow the colour through both setters, so green is changed by
        // setColor() and blue by setInnerColor(). The latter must also show up in color().
        picker->blueCircle()->setInnerColor(c.color);
        EXPECT_EQ(picker->blueCircle()->drawing()->numberText().textColor(), c.text);
        EXPECT_EQ(picker->blueCircle()->color(), c.color);
    }
}

TEST_F(PickColorBarTest, TheNumberAndTheMarginAroundTheDiscTakeTaps) {
    picker->setColorNumber(3);
    ConcentricCircle* green = picker->greenCircle();
    const ConcentricCircleCreater& d = *green->drawing();
    const QPointF centre = circleCentre(*green);
    // The box is compared with a point in stage coordinates, and its centre is later tapped as a
    // widget point, so both must use the same coordinate system.
    const QRectF numberBox = d.numberText().bounds(nullptr);
    ASSERT_TRUE(numberBox.contains(centre)) << "the number lies over the disc's centre";
    ASSERT_NE(green->stage().findTarget(centre), &d.numberText())
        << "the number itself does not take touches";
    // The widget is the touch target: a fingertip's size around a smaller disc.
    ASSERT_GE(green->width(), 0.8 * PublicData::one_cm() - 1);
    // Leaves room for the points used below: with the disc in the middle, a width above twice the
    // outer radius plus 4 keeps a point 2 pixels outside the ring within the widget. At 96 dpi the
    // outer radius is 9.6, so the width must exceed 23.2.
    ASSERT_GT(green->width(), 2 * d.outerRadius() + 4);
    const double justOutside = d.outerRadius() + 2;
    // The number's middle, two points just beyond the ring, and two opposite corners of the
    // widget, none of which but the first lies on the disc.
    const QPointF places[] = {
        numberBox.center(),
        centre + QPointF(justOutside, 0),
        centre + QPointF(0, -justOutside),
        QPointF(1, 1),
        QPointF(green->width() - 2, green->height() - 2),
    };
    for (const QPointF& at : places) {
        SCOPED_TRACE(::testing::Message() << at.x() << ", " << at.y());
        // Erases the ring from the previous place; otherwise isRinged() would hold even if this
        // tap were ignored.
        picker->setColorNumber(3);
        tab.heard.clear();
        tap(green, at);
        EXPECT_TRUE(green->isRinged());
        EXPECT_EQ(tab.heard, std::vector<int>{2});
    }
}

TEST_F(PickColorBarTest, ADisabledCircleIgnoresTaps) {
    picker->setColorNumber(3);
    // A named way of tapping, so that the same checks run for both and a failure says which one it
    // was.
    struct Way {
        const char* name;
        std::function<void(ConcentricCircle*)> tap;
    };
    const Way ways[] = {
        {"mouse click", [](ConcentricCircle* c) { tap(c); }},
        // The entry points touch input goes through.
        {"pointer press and release",
         [](ConcentricCircle* c) {
             // Calls the circle directly. Qt itself withholds mouse events from a disabled widget,
             // so the click above can't show whether the circle's own entry points respect the
             // disabled state, but this can.
             c->pointerPress(circleCentre(*c));
             c->pointerRelease(circleCentre(*c));
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Disabling the picker disables its children in Qt, so the blue circle must ignore taps in
        // both rounds, whether it is switched off itself or through its parent.
        for (QWidget* disabled : std::initializer_list<QWidget*>{picker->blueCircle(), picker}) {
            disabled->setEnabled(false);
            tab.heard.clear();
            way.tap(picker->blueCircle());
            EXPECT_FALSE(picker->blueCircle()->isRinged());
            EXPECT_TRUE(tab.heard.empty());
            disabled->setEnabled(true);
            way.tap(picker->blueCircle());
            EXPECT_TRUE(picker->blueCircle()->isRinged()) << "taps again once enabled";
            // The tap after enabling left a ring, which has to go before the next round expects
            // none.
            picker->setColorNumber(3);
        }
    }
}

namespace {

// Pixel n covers the span from n up to n + 1, so the coordinate is rounded down: 12.7 lies in
// pixel 12. The frame must have one pixel per widget unit.
QColor pixelAt(const QImage& frame, QPointF widgetPoint) {
    return frame.pixelColor(static_cast<int>(std::floor(widgetPoint.x())),
                            static_cast<int>(std::floor(widgetPoint.y())));
}

// Compares each channel on its own. The casts to int keep the differences signed, as unsigned ones
// would wrap around below zero. Alpha must be nearly full too, so a clear pixel never matches,
// whatever its colour; the top byte of rgb is ignored.
bool near(const QColor& c, uint32_t rgb, int tolerance) {
    return std::abs(c.red() - int((rgb >> 16) & 0xFF)) <= tolerance &&
           std::abs(c.green() - int((rgb >> 8) & 0xFF)) <= tolerance &&
           std::abs(c.blue() - int(rgb & 0xFF)) <= tolerance && c.alpha() >= 255 - tolerance;
}

// One circle as the picker makes it, at a given density.
struct DrawnCircle {
    // At 420 dpi a centimetre is 168 pixels, which gives a widget side of ceil(134.4) = 135 and a
    // circle size of 84. The size is set before creationComplete().
    explicit DrawnCircle(double dotsPerInch) : density(dotsPerInch) {
        const double oneCm = PublicData::one_cm();
        const int side = static_cast<int>(std::ceil(0.8 * oneCm));
        circle.setFixedSize(side, side);
        circle.setCircleSize(0.5 * oneCm);
        circle.creationComplete();
        circle.setCircleId(2);
    }
    // Declared before the circle so that the density is in force when the circle is constructed
    // and until it is destroyed.
    Density density;
    ConcentricCircle circle;
};

}  // namespace

TEST(ConcentricCircleLook, DiscInItsColourAndTheRingOnlyAfterATap) {
    for (double dpi : {96.0, 420.0}) {
        SCOPED_TRACE(dpi);
        DrawnCircle drawn(dpi);
        ConcentricCircle& c = drawn.circle;
        c.setColor(0xFFC9E190);
        const ConcentricCircleCreater& d = *c.drawing();
        const QPointF centre = circleCentre(c);
        // Between the digit and the disc's faint outline.
        const QPointF onDisc = centre - QPointF(0.5, 0.5) * d.innerRadius();
        // One outer radius to the right of the centre, where the ring's line runs once the circle
        // is tapped.
        const QPointF onRing = centre + QPointF(d.outerRadius(), 0);

        QImage frame = c.renderFrame();
        EXPECT_TRUE(near(pixelAt(frame, onDisc), 0xC9E190, 3))
            << pixelAt(frame, onDisc).name().toStdString();
        EXPECT_EQ(pixelAt(frame, onRing).alpha(), 0) << "no ring, and the background is clear";
        EXPECT_EQ(pixelAt(frame, QPointF(0, 0)).alpha(), 0);

        // The circle is never shown here, so the tap goes straight to its entry points and the
        // frame is rendered anew to see the effect.
        c.pointerPress(centre);
        c.pointerRelease(centre);
        frame = c.renderFrame();
        EXPECT_TRUE(near(pixelAt(frame, onRing), ConcentricCircleCreater::FIXED_COLOR, 40))
            << pixelAt(frame, onRing).name(QColor::HexArgb).toStdString();
        EXPECT_TRUE(near(pixelAt(frame, onDisc), 0xC9E190, 3));
    }
}

TEST(ConcentricCircleLook, TheNumberFitsInsideTheDiscAndIsCentredAtEveryDensity) {
    for (double dpi : {96.0, 160.0, 420.0}) {
        for (int id : {1, 2, 3}) {
            SCOPED_TRACE(::testing::Message() << dpi << " dpi, number " << id);
            DrawnCircle drawn(dpi);
            ConcentricCircle& c = drawn.circle;
            c.setCircleId(id);
            c.setColor(0xFFFFFFFF);  // the number in black on white
            const ConcentricCircleCreater& d = *c.drawing();
            const QPointF centre = circleCentre(c);
            const QImage frame = c.renderFrame();
            // The number's ink: the dark pixels inside the disc.
            QRect ink;
            // Distances are measured from pixel centres, hence the 0.5. Stopping 1.5 pixels short
            // of the inner radius keeps the disc's outline out of the ink, and lightness below 128
            // counts the darker half of the digit's soft edges. The null rectangle grows to
            // enclose the pixels found.
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x)
                    if (std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) <
                            d.innerRadius() - 1.5 &&
                        frame.pixelColor(x, y).lightness() < 128)
                        ink |= QRect(x, y, 1, 1);
            ASSERT_FALSE(ink.isEmpty()) << "the number is drawn";
            // The conversion to QRectF matters: ink covering pixels 10 to 13 has its true centre
            // at 12, while QRect::center() would round to 11.
            const QPointF inkCentre = QRectF(ink).center();
            // One pixel at least, for small discs; the 8 percent takes over once the inner radius
            // passes 12.5 pixels.
            const double slack = std::max(1.0, d.innerRadius() * 0.08);
            EXPECT_NEAR(inkCentre.x(), centre.x(), slack);
            EXPECT_NEAR(inkCentre.y(), centre.y(), slack);
            // Large enough to read, and clear of the disc's edge.
            EXPECT_GT(ink.height(), 0.7 * d.innerRadius());
            // Half the diagonal of the ink's box, so even the corners of the digit's box stay
            // within 85 percent of the radius.
            const double reach = std::hypot(ink.width(), ink.height()) / 2;
            EXPECT_LT(reach, 0.85 * d.innerRadius());
        }
    }
}

TEST(PickColorBarLayout, TheCaptionStartsAboveTheFirstDiscAndTheCirclesAreFingertipTargets) {
    for (double dpi : {96.0, 420.0}) {
        SCOPED_TRACE(dpi);
        Density density(dpi);
        PickColorBar picker;
        picker.creationComplete();
        picker.setColorNumber(3);
        // No outer layout sizes this picker, so it takes its own size hint before it is shown.
        picker.resize(picker.sizeHint());
        picker.show();
        QApplication::processEvents();
        const ConcentricCircle* red = picker.redCircle();
        // The left edge of the disc, not of the wider touch target: the widget's offset in the
        // picker, plus the disc's centre, minus the inner radius.
        const double discLeft = red->mapTo(&picker, QPoint(0, 0)).x() + circleCentre(*red).x() -
                                red->drawing()->innerRadius();
        // Where the text begins, counting the label's margins and indent, since the label's own
        // left edge may lie elsewhere.
        const double captionLeft = picker.txt()->mapTo(&picker, QPoint(0, 0)).x() +
                                   picker.txt()->contentsRect().left() + picker.txt()->indent();
        EXPECT_NEAR(captionLeft, discLeft, 1.0);
        for (const ConcentricCircle* c :
             {picker.redCircle(), picker.greenCircle(), picker.blueCircle()}) {
            EXPECT_GE(std::min(c->width(), c->height()), 0.7 * PublicData::one_cm());
            EXPECT_NEAR(2 * c->drawing()->outerRadius(), 0.5 * PublicData::one_cm(), 1e-9);
        }
        // As high as the caption over one row of targets.
        EXPECT_LE(picker.sizeHint().height(),
                  picker.txt()->sizeHint().height() + red->height() + 2);
    }
}

TEST(ConcentricCircleLook, WhatLiesBehindShowsAroundTheCircle) {
    Density density(96);
    QWidget panel;
    panel.setAutoFillBackground(true);
    QPalette pal = panel.palette();
    pal.setColor(QPalette::Window, QColor(0x30, 0x60, 0xA0));
    panel.setPalette(pal);
    panel.resize(60, 60);
    auto* circle = new ConcentricCircle(&panel);
    // The 40 pixel widget at (10, 10) has its middle at (30, 30) in the panel, and a circle size
    // of 20 puts the disc's rim 10 pixels from there.
    circle->setGeometry(10, 10, 40, 40);
    circle->setCircleSize(20);
    circle->creationComplete();
    circle->setColor(0xFFC9E190);
    panel.show();
    QApplication::processEvents();
    const QImage shot = panel.grab().toImage();
    // Pixel (12, 12) is inside the widget's corner but about 25 pixels from the middle, so the
    // panel's blue must come through there. Pixel (26, 26) is about 5 pixels from the middle, on
    // the disc and up to the left of the digit.
    EXPECT_TRUE(near(shot.pixelColor(12, 12), 0x3060A0, 2))
        << shot.pixelColor(12, 12).name().toStdString();
    EXPECT_TRUE(near(shot.pixelColor(30 - 4, 30 - 4), 0xC9E190, 3))
        << shot.pixelColor(26, 26).name().toStdString();
}

namespace {

// A picker on a cream panel, as in the drawer, with the channels coloured.
struct PickerOnPanel {
    PickerOnPanel() {
        panel.setAutoFillBackground(true);
        QPalette pal = panel.palette();
        pal.setColor(QPalette::Window, cream);
        pal.setColor(QPalette::WindowText, QColor(0x33, 0x2B, 0x2E));
        // Must follow the call above, which sets the text colour for all states at once and would
        // overwrite the disabled one.
        pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x9A, 0x90, 0x93));
        panel.setPalette(pal);
        panel.setLayout(new QVBoxLayout);
        picker = new PickColorBar(&panel);
        panel.layout()->addWidget(picker);
        picker->creationComplete();
        picker->redCircle()->setColor(0xFFF2F7F8);
        picker->greenCircle()->setColor(0xFFC9E190);
        picker->blueCircle()->setColor(0xFFB58BC0);
        picker->setColorNumber(3);
        panel.show();
        QApplication::processEvents();
    }
    // The picker as shown, in its own coordinates.
    QImage shot() { return picker->grab().toImage(); }
    // Turns the centre from the circle's coordinates into the picker's, which are those of shot().
    QPointF centreOf(const ConcentricCircle* c) const {
        return QPointF(c->mapTo(picker, QPoint(0, 0))) + circleCentre(*c);
    }
    static constexpr QColor cream{0xFF, 0xFA, 0xF7};
    // Declared first so that the panel and the picker are built at this density.
    Density density{420};
    QWidget panel;
    PickColorBar* picker = nullptr;
};

}  // namespace

TEST(PickColorBarLook, APaleDiscStaysApartFromACreamBackground) {
    PickerOnPanel shown;
    const QImage shot = shown.shot();
    const ConcentricCircle* red = shown.picker->redCircle();
    const QPointF centre = shown.centreOf(red);
    const double r = red->drawing()->innerRadius();
    // Across the disc's edge, left of the centre where no digit lies.
    const int y = static_cast<int>(centre.y());
    // Five pixels in a row from 2 outside the rim to about 2 inside it, so the outline is caught
    // despite rounding.
    const QRect edge(static_cast<int>(centre.x() - r - 2), y, 5, 1);
    // Lightness is the mean of the largest and smallest channel: 245 for the disc and 251 for the
    // cream. The edge must therefore hold a pixel darker than 225, which neither surface supplies.
    const int pale =
        std::min(QColor(0xF2, 0xF7, 0xF8).lightness(), PickerOnPanel::cream.lightness());
    EXPECT_LT(darkestLightness(shot, edge), pale - 20) << "the disc's edge is lost in the cream";
}

TEST(PickColorBarLook, ADisabledPickerIsFaded) {
    PickerOnPanel shown;
    const ConcentricCircle* blue = shown.picker->blueCircle();
    const QPointF onDisc =
        shown.centreOf(blue) - QPointF(0.5, 0.5) * blue->drawing()->innerRadius();
    // Geometry is relative to the label's parent, so it fits the shot as long as the label is a
    // direct child of the picker.
    const QRect caption = shown.picker->txt()->geometry();
    const QImage enabled = shown.shot();
    shown.picker->setEnabled(false);
    QApplication::processEvents();
    const QImage disabled = shown.shot();

    const QColor before = pixelAt(enabled, onDisc);
    const QColor after = pixelAt(disabled, onDisc);
    // The disc starts at a lightness of about 165, so it must rise above 195 on its way to the
    // cream's 251. The caption's colours lie at about 47 enabled and 149 disabled, well over the
    // 30 asked for.
    ASSERT_TRUE(near(before, 0xB58BC0, 3)) << before.name().toStdString();
    // Faded towards the panel behind it.
    EXPECT_GT(after.lightness(), before.lightness() + 30) << after.name().toStdString();
    EXPECT_GT(darkestLightness(disabled, caption), darkestLightness(enabled, caption) + 30)
        << "the caption is in the disabled text colour";
}
