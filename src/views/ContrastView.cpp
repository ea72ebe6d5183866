/*
 * Compares two pictures by stacking them on one moving canvas and clipping the upper one with the
 * splitter's mask rectangle. The constructor stacks the pictures. creationComplete() then binds
 * them to the record, centres the splitter and turns input on. Since both pictures and the
 * splitter share the canvas, they pan and zoom together, and only the handle's radius is corrected
 * for the zoom.
 */
#include "views/ContrastView.h"

#include "platform/ViewNavigator.h"
#include "views/component/PhotoStage.h"
#include "views/component/Splitter.h"
#include "views/component/VImageTextCell.h"
#include "vo/InterfacePictures.h"
#include "vo/PublicData.h"

ContrastView::ContrastView(QWidget* parent)
    : View(parent),
      stage_(new PhotoStage(this)),
      backBtn_(stage_->controlBar()->addButton("backBtn", QStringLiteral("返回"),
                                               interfacePicturePath(InterfacePicture::BackIcon))),
      foreground_(std::make_shared<platform::BitmapNode>(nullptr, true)),
      splitterHolder_(std::make_shared<platform::Node>()),
      splitter_(std::make_shared<Splitter>()) {
    setTitleBarVisible(false);
    connect(backBtn_, &QAbstractButton::clicked, this, [this] { navigator()->popView(); });
    connect(stage_->controlBar(), &ControlBar::resized, this, [this] { layoutBackButton(); });
    stage_->movingCanvas().addChild(foreground_);
}

platform::BitmapNode& ContrastView::backgroundImg() const {
    return stage_->backgroundImg();
}

void ContrastView::creationComplete() {
    // Without a record nothing is bound, but the splitter and the layout are still set up.
    if (auto rec = record()) {
        bindings_[0] =
            rec->bindBitmap([this](const platform::BitmapPtr& b) { stage_->setPhoto(b); });
        bindings_[1] =
            rec->bindSnapBmp([this](const platform::BitmapPtr& b) { foreground_->setBitmap(b); });
    }
    // Splitter above both pictures, in the middle of the photo.
    stage_->movingCanvas().addChild(splitterHolder_);
    splitterHolder_->addChild(splitter_);
    const QSize photo = stage_->photoSize();
    splitter_->setHorizontalLength(photo.width());
    splitter_->setVerticalLength(photo.height());
    // Positions are in photo pixels: a photo 1000 wide puts the line at x = 500.
    splitter_->setPosition(photo.width() / 2.0, 0);
    splitter_->drawAll();
    foreground_->setMask(splitter_->maskRect());

    stage_->layoutForScreen(screenWidth(), screenHeight());
    const double s = stage_->movingCanvas().scaleX();
    // Set once here because onZoomed is not installed until after the first layout. Dividing by
    // the scale cancels the zoom: with one_cm 60 and scale 0.5 the radius is 40 photo pixels,
    // which is 20 on screen. A scale of 0 would divide by zero.
    if (s > 0) splitter_->setRadius(PublicData::one_cm() / (3 * s));

    // The handle keeps its size on screen at any zoom; the line follows the zoom.
    stage_->onZoomed = [this](double scaleX) {
        if (scaleX > 0) splitter_->setRadius(PublicData::one_cm() / (3 * scaleX));
    };
    stage_->enableInput();
}

void ContrastView::resizeEvent(QResizeEvent* event) {
    View::resizeEvent(event);
    // A resize can come before creationComplete() has laid out the stage, which then takes the
    // screen's size itself.
    if (!isCreationComplete()) return;
    stage_->resize(size());  // the stage lays its rows out and fits the photo again
}

void ContrastView::layoutBackButton() {
    // Control bar space: a square at the bar's left end.
    const int side = stage_->controlBar()->height();
    backBtn_->setGeometry(0, 0, side, side);
}
