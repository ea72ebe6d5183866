#include "views/DesignPane.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "views/AppStyle.h"
#include "views/DesignCanvas.h"
#include "views/LayerKind.h"
#include "views/component/ButtonUpArrow.h"

namespace {

// Stands in for a palette tab until the palettes are built.
QWidget* comingSoonTab(const QString& title) {
    auto* tab = new QLabel(title + QStringLiteral("\n\n即将推出"));
    tab->setAlignment(Qt::AlignCenter);
    tab->setObjectName("comingSoonTab");
    return tab;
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
            .arg(AppStyle::styleSheetColour(Palette::cream, 240)));
    navigator_->setObjectName("drawerBody");
    navigator_->setAttribute(Qt::WA_StyledBackground);
    moveBtn_->setObjectName("moveBtn");
    // One tab per layer kind, in the kinds' order: tab index i is kind i.
    for (const LayerKindInfo& kind : kLayerKinds) {
        const QString title = tabTitleOf(kind.kind);
        navigator_->addTab(title, [title] { return comingSoonTab(title); });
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
    drawer_->move(0, height());  // closed: just below the visible area

    addEventListener(DesignCanvas::START_TO_DESIGN, [this](platform::Event&) { openDrawer(); });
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

void DesignPane::layoutDrawer() {
    // The drawer is as high as the screen is wide; the arrow button is a
    // fifth of the pane's width, half as high, centred on the drawer's top.
    const int drawerHeight = width();
    const int btnW = width() / 5;
    const int btnH = btnW / 2;
    drawer_->resize(width(), drawerHeight);
    moveBtn_->setGeometry((width() - btnW) / 2, 0, btnW, btnH);
    navigator_->setGeometry(0, btnH, width(), drawerHeight - btnH);
}

void DesignPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    canvas_->resize(size());
    if (!created_) return;
    layoutDrawer();
    if (!animation_) drawer_->move(0, drawerOpen_ ? height() - drawer_->height() : height());
}

void DesignPane::openDrawer() {
    drawerOpen_ = true;
    animateDrawerTo(height() - drawer_->height());
}

void DesignPane::closeDrawer() {
    drawerOpen_ = false;
    animateDrawerTo(height());
}

void DesignPane::animateDrawerTo(int y) {
    if (animation_) animation_->stop();
    auto* a = new QPropertyAnimation(drawer_, "pos", this);
    a->setDuration(DRAWER_ANIMATION_MS);
    a->setStartValue(drawer_->pos());
    a->setEndValue(QPoint(0, y));
    animation_ = a;
    a->start(QAbstractAnimation::DeleteWhenStopped);
}
