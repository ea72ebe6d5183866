#include "views/DesignPane.h"

#include <QRegion>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "events/ColorTransformEvent.h"
#include "events/FillEvent.h"
#include "views/AppStyle.h"
#include "views/DesignCanvas.h"
#include "views/LayerKind.h"
#include "views/TabEyeLashView.h"
#include "views/TabEyeLinerView.h"
#include "views/TabEyeShadowView.h"
#include "views/TabHairView.h"
#include "views/TabMouthView.h"
#include "views/component/ButtonUpArrow.h"
#include "views/component/ScreenProportions.h"

namespace {

// The palette tab of a kind, made afresh each time its tab is selected.
QWidget* makePaletteTab(LayerKind kind) {
    switch (kind) {
        case LayerKind::EyeShadow:
            return new TabEyeShadowView;
        case LayerKind::EyeLiner:
            return new TabEyeLinerView;
        case LayerKind::EyeLash:
            return new TabEyeLashView;
        case LayerKind::Mouth:
            return new TabMouthView;
        case LayerKind::Hair:
            return new TabHairView;
    }
    return nullptr;
}

}  // namespace

DesignPane::DesignPane(QWidget* parent)
    : QWidget(parent),
      WidgetDispatcher(this),
      canvas_(new DesignCanvas(this)),
      drawer_(new QWidget(this)),
      moveBtn_(new ButtonUpArrow(drawer_)),
      navigator_(new platform::TabbedNavigator(drawer_)) {
    drawer_->setObjectName("movePane");
    drawer_->setAttribute(Qt::WA_StyledBackground);
    drawer_->setStyleSheet(
        QStringLiteral("#movePane { background: transparent; }"
                       "#drawerBody { background: %1; border-top-left-radius: 14px;"
                       " border-top-right-radius: 14px; }")
            .arg(AppStyle::styleSheetColour(Palette::cream)));
    navigator_->setObjectName("drawerBody");
    navigator_->setAttribute(Qt::WA_StyledBackground);
    moveBtn_->setObjectName("moveBtn");
    // One tab per layer kind, in the kinds' order: tab index i is kind i.
    for (const LayerKindInfo& kind : kLayerKinds) {
        navigator_->addTab(tabTitleOf(kind.kind),
                           [kind = kind.kind] { return makePaletteTab(kind); });
    }
    drawer_->raise();
}

void DesignPane::setBitmap(platform::BitmapPtr photo) {
    canvas_->setBitmap(std::move(photo));
}
void DesignPane::setFaceDot(DotList dots) {
    canvas_->setFaceDot(std::move(dots));
}
void DesignPane::setEyeDot(DotList dots) {
    canvas_->setEyeDot(std::move(dots));
}
void DesignPane::setMouthDot(DotList dots) {
    canvas_->setMouthDot(std::move(dots));
}

void DesignPane::creationComplete(int screenWidth, int screenHeight) {
    canvas_->creationComplete(screenWidth, screenHeight);
    moveBtn_->creationComplete();
    resize(screenWidth, screenHeight);
    created_ = true;
    layoutDrawer();
    drawer_->move(drawerX(), closedY());

    addEventListener(DesignCanvas::START_TO_DESIGN, [this](platform::Event&) { openDrawer(); });
    listenForDesignEvents();
    connect(moveBtn_, &QAbstractButton::clicked, this, [this] {
        if (drawerOpen_)
            closeDrawer();
        else
            openDrawer();
    });
    connect(navigator_, &platform::TabbedNavigator::selectedIndexChanged, this, [this](int index) {
        if (const auto kind = layerKindAt(index)) canvas_->setTab(*kind);
    });
}

// The switchboard between the tabs and the canvas: a tab's design event hands
// the shared record to the canvas and calls the matching operation. Which
// kind a build event builds is the selected tab's, which the canvas knows.
void DesignPane::listenForDesignEvents() {
    using Operation = void (*)(DesignCanvas&);
    const auto onFill = [this](const char* type, Operation operation) {
        listen<FillEvent>(type, [this, operation](FillEvent& e) {
            canvas_->setFillData(e.fillItem());
            operation(*canvas_);
        });
    };
    onFill(FillEvent::COLOR_CHANGED, [](DesignCanvas& c) { c.setColor(); });
    onFill(FillEvent::TRANSPARENCY_CHANGED, [](DesignCanvas& c) { c.setTransparency(); });
    for (const LayerKindInfo& kind : kLayerKinds)
        onFill(kind.buildEvent, [](DesignCanvas& c) { c.addShape(); });
    for (const char* type :
         {ColorTransformEvent::RED_MULTIPLIER, ColorTransformEvent::GREEN_MULTIPLIER,
          ColorTransformEvent::BLUE_MULTIPLIER}) {
        listen<ColorTransformEvent>(type, [this, type](ColorTransformEvent& e) {
            canvas_->setColorTransform(type, e.value());
        });
    }
}

void DesignPane::layoutDrawer() {
    // Drawer space. The arrow button is centred on the drawer's top edge, the
    // tabs fill the rest.
    const int drawerWidth = ScreenProportions::drawerWidth(size());
    const int drawerHeight = ScreenProportions::drawerHeight(size());
    const QSize btn = ScreenProportions::drawerButtonSize(size());
    laidOutSize_ = size();
    drawer_->resize(drawerWidth, drawerHeight);
    moveBtn_->setGeometry((drawerWidth - btn.width()) / 2, 0, btn.width(), btn.height());
    navigator_->setGeometry(0, btn.height(), drawerWidth, drawerHeight - btn.height());
    // Beside the button the drawer draws nothing: presses there go through to
    // the canvas under it.
    drawer_->setMask(QRegion(moveBtn_->geometry()) | QRegion(navigator_->geometry()));
}

void DesignPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    canvas_->resize(size());
    if (!created_ || size() == laidOutSize_) return;
    layoutDrawer();
    // A slide under way aims at the old size: end it where the drawer belongs now.
    if (animation_) animation_->stop();
    drawer_->move(drawerX(), drawerOpen_ ? openY() : closedY());
}

void DesignPane::openDrawer() {
    drawerOpen_ = true;
    animateDrawerTo(openY());
}

void DesignPane::closeDrawer() {
    drawerOpen_ = false;
    animateDrawerTo(closedY());
}

void DesignPane::animateDrawerTo(int y) {
    if (animation_) animation_->stop();
    auto* a = new QPropertyAnimation(drawer_, "pos", this);
    a->setDuration(DRAWER_ANIMATION_MS);
    a->setStartValue(drawer_->pos());
    a->setEndValue(QPoint(drawerX(), y));
    animation_ = a;
    a->start(QAbstractAnimation::DeleteWhenStopped);
}
