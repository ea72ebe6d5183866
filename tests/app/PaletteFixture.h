#pragma once
// The design screen with its drawer open, driven through the palettes' own
// controls as a finger would: taps on wheel sectors, list rows, channel
// circles and tiles, drags of sliders. Every design event that reaches the
// design pane is recorded.
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <string>
#include <vector>

#include "MakeupFixture.h"
#include "events/ColorTransformEvent.h"
#include "events/FillEvent.h"
#include "platform/SpinnerList.h"
#include "platform/Subscription.h"
#include "platform/TabbedNavigator.h"
#include "support/WidgetClick.h"
#include "views/LayerKind.h"
#include "views/PaletteTabView.h"
#include "views/bspline/LandmarkLayout.h"
#include "views/component/ScreenProportions.h"
#include "views/component/SectorCircle.h"
#include "views/component/VImageTextCell.h"
#include "views/component/ValueSlider.h"
#include "views/component/imageCell.h"
#include "vo/PublicData.h"

namespace palettes {

// A design event as the pane received it.
struct Received {
    std::string type;
    double value = 0;  // a hair multiplier's
};

// Pixels of `made` that differ from `bare` by more than a trace, inside
// `region` (photo pixels).
inline int changedWithin(const QImage& made, const QImage& bare, QRectF region) {
    const QRect r = region.toAlignedRect().intersected(made.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (makeup::pixelDifference(made, bare, {x, y}) > 8) ++n;
    return n;
}

struct PaletteScreen : makeup::MakeupScreen {
    void SetUp() override {
        // The record lives for the process; each test starts from a fresh one.
        PublicData::fillData() = FillItem{};
        ASSERT_TRUE(openModel(0));
        // The drawer slides all the way up before a finger goes to it: a
        // press held back by a scrolling list is delivered to whatever lies
        // under the finger then.
        canvas->designBtn()->click();
        QWidget* drawer = pane->movePane();
        ASSERT_TRUE(waitUntil([&] {
            return drawer->y() == pane->height() - drawer->height() -
                                      ScreenProportions::drawerOpenClearance(pane->size());
        }));
        for (const LayerKindInfo& kind : kLayerKinds) {
            subscriptions.push_back(pane->subscribe<FillEvent>(
                kind.buildEvent, [this](FillEvent& e) { received.push_back({e.type()}); }));
        }
        for (const char* type : {FillEvent::COLOR_CHANGED, FillEvent::TRANSPARENCY_CHANGED}) {
            subscriptions.push_back(pane->subscribe<FillEvent>(
                type, [this](FillEvent& e) { received.push_back({e.type()}); }));
        }
        for (const char* type :
             {ColorTransformEvent::RED_MULTIPLIER, ColorTransformEvent::GREEN_MULTIPLIER,
              ColorTransformEvent::BLUE_MULTIPLIER}) {
            subscriptions.push_back(
                pane->subscribe<ColorTransformEvent>(type, [this](ColorTransformEvent& e) {
                    received.push_back({e.type(), e.value()});
                }));
        }
    }
    void TearDown() override {
        subscriptions.clear();
        MakeupScreen::TearDown();
    }

    // The shared make-up record the tabs write.
    FillItem& choices() { return PublicData::fillData(); }

    // A tap on the kind's tab in the drawer's tab bar; the tab's screen.
    template <typename Tab>
    Tab* selectTab(LayerKind kind) {
        QTabBar* bar = pane->moveNavigator()->tabBar();
        clickAt(bar, QRectF(bar->tabRect(int(indexOf(kind)))).center());
        return dynamic_cast<Tab*>(pane->moveNavigator()->activeView());
    }

    void tapSector(PaletteTabView* tab, std::size_t sector) {
        clickAt(tab->circle(), tab->circle()->sectorCentre(sector));
    }
    // The list is first turned to the row without a word (as it could be
    // showing it), then the finger taps it in the selection window.
    void tapRow(platform::SpinnerList* list, int row) {
        list->setSelectedIndex(row);
        waitUntil([&] { return list->rowRect(row).intersects(list->viewport()->rect()); });
        clickAt(list->viewport(), QRectF(list->rowRect(row)).center());
    }
    void tapTile(imageCell* tile) { clickCentre(tile->thumbnail()); }

    // The track position of `value` (slider pixels): where the handle's centre is then.
    static QPoint sliderPoint(ValueSlider* s, double value) {
        QSlider* q = s->slider();
        QStyleOptionSlider option;
        option.initFrom(q);
        option.orientation = Qt::Horizontal;
        option.minimum = q->minimum();
        option.maximum = q->maximum();
        const int handle =
            q->style()
                ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, q)
                .width();
        const double t = (value - s->minimum()) / (s->maximum() - s->minimum());
        return QPoint(int(std::lround(handle / 2.0 + t * (q->width() - handle))), q->height() / 2);
    }
    // A finger put on the track at `from`, dragged to `to` in a few moves, lifted.
    void dragSlider(ValueSlider* s, double from, double to) {
        QSlider* q = s->slider();
        const auto send = [q](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent e(type, QPointF(at), q->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
            QApplication::sendEvent(q, &e);
        };
        send(QEvent::MouseButtonPress, sliderPoint(s, from), Qt::LeftButton);
        for (int i = 1; i <= 4; ++i)
            send(QEvent::MouseMove, sliderPoint(s, from + (to - from) * i / 4), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, sliderPoint(s, to), Qt::NoButton);
    }

    std::vector<std::string> types() const {
        std::vector<std::string> t;
        for (const Received& r : received) t.push_back(r.type);
        return t;
    }

    // Boxes around each eye with its brow and around the mouth, photo pixels.
    QRectF eyeBox(LandmarkLayout::EyeSide side) const {
        const std::size_t k = LandmarkLayout::eyeBlockStart(side);
        QRectF box;
        for (std::size_t i = k; i < k + LandmarkLayout::EYE_BLOCK_SIZE; ++i) {
            const QPointF p(record->eyeDot[i]->x(), record->eyeDot[i]->y());
            box = box.isNull() ? QRectF(p, QSizeF(1, 1)) : box.united(QRectF(p, QSizeF(1, 1)));
        }
        return box.adjusted(-box.width() * 0.3, -box.height() * 0.3, box.width() * 0.3,
                            box.height() * 0.6);
    }
    QRectF mouthBox() const {
        QRectF box;
        for (const auto& dot : record->mouthDot) {
            const QPointF p(dot->x(), dot->y());
            if (p == QPointF(0, 0)) continue;
            box = box.isNull() ? QRectF(p, QSizeF(1, 1)) : box.united(QRectF(p, QSizeF(1, 1)));
        }
        return box.adjusted(-box.width() * 0.2, -box.height() * 0.4, box.width() * 0.2,
                            box.height() * 0.4);
    }

    std::vector<Received> received;
    std::vector<platform::Subscription> subscriptions;
};

}  // namespace palettes
