/*
 * Shows the model photos in a grid and turns a click on one into the record that the next screen
 * works on. The constructor fills the grid with the catalogue's image sources; creationComplete()
 * lays the screen out and starts listening for clicks. A click looks up the catalogue row by its
 * source, copies that row's landmarks into fresh dots and pushes MainBodyView with the record.
 * Painting reads the grid's position to place the title, so it has to follow the grid's layout.
 */
#include "views/SelectModelView.h"

#include <QPainter>

#include "events/ThumbPhotoEvent.h"
#include "platform/ViewNavigator.h"
#include "views/AppStyle.h"
#include "views/MainBodyView.h"
#include "views/bspline/CirclePoint.h"
#include "views/component/AssetPixmap.h"
#include "views/component/ControlBar.h"
#include "views/component/ScreenProportions.h"
#include "views/component/TileListThumbPhoto.h"
#include "views/component/VImageTextCell.h"
#include "vo/ModelData.h"

namespace {

// New dots at the pairs of a flat x0, y0, x1, y1, … list (photo pixels).
DotList dotsFrom(const std::vector<int>& flat) {
    DotList dots;
    // A last value without a partner is dropped: {10, 20, 30} gives the single dot (10, 20), and
    // an empty list gives no dots.
    for (size_t i = 0; i + 1 < flat.size(); i += 2)
        dots.push_back(std::make_shared<CirclePoint>(flat[i], flat[i + 1]));
    return dots;
}

}  // namespace

QWidget* SelectModelView::controlBar() const {
    return controlBar_;
}

SelectModelView::SelectModelView(QWidget* parent)
    : View(parent),
      grid_(new TileListThumbPhoto(this)),
      controlBar_(new ControlBar(this)),
      backBtn_(controlBar_->addButton("backBtn", QStringLiteral("返回"),
                                      interfacePicturePath(InterfacePicture::BackIcon))) {
    setTitleBarVisible(false);
    grid_->setObjectName("tl");
    connect(backBtn_, &QAbstractButton::clicked, this, [this] { navigator()->popView(); });
    background_ = loadAssetPixmap(InterfacePicture::ModelsBackground);

    QStringList sources;
    const ModelData models;
    for (const auto& m : models.ImagePath) sources << m.source;
    grid_->setList(sources);
    // The title's band ends at the grid's first row, so the screen is painted again whenever the
    // rows move.
    connect(grid_, &TileListThumbPhoto::rowsLaidOut, this, [this] { update(); });
}

void SelectModelView::creationComplete() {
    // One record serves every pick on this screen: a later click replaces the bitmap and dots in
    // the same shared object, which the pushed view also holds.
    record_ = std::make_shared<InitialItem>();
    // Gives the grid its geometry before its own creationComplete() runs.
    layoutControls();
    grid_->creationComplete();

    listen<ThumbPhotoEvent>(ThumbPhotoEvent::THUMB_CLICK, [this](ThumbPhotoEvent& click) {
        const ModelData models;
        // The row found by source indexes the three landmark lists alike, so they must keep the
        // order of the image list.
        const int row = models.rowOfSource(click.source());
        record_->setBitmap(click.bitmap());
        record_->faceDot = dotsFrom(models.FacePoint[size_t(row)]);
        record_->eyeDot = dotsFrom(models.EyePoint[size_t(row)]);
        record_->mouthDot = dotsFrom(models.MouthPoint[size_t(row)]);
        navigator()->pushView<MainBodyView>(record_);
    });
}

void SelectModelView::resizeEvent(QResizeEvent* event) {
    View::resizeEvent(event);
    // Earlier resizes can be ignored, because creationComplete() does the first layout itself.
    if (isCreationComplete()) layoutControls();
}

void SelectModelView::layoutControls() {
    // Widget space. The grid takes 3/4 of each side, centred above the bar;
    // a screen wider than tall shows the four models in one row.
    const int w = screenWidth(), h = screenHeight();
    const int bar = ScreenProportions::controlBarHeight(size());
    grid_->setColumn(w > h ? 4 : 2);
    // On a 400 × 800 screen with a bar of 60 the grid is 300 × 600 at (50, 70). A bar higher than
    // a quarter of the screen would push the top above 0, so it is clamped.
    grid_->setGeometry((w - w * 3 / 4) / 2, std::max(0, (h - bar - h * 3 / 4) / 2), w * 3 / 4,
                       h * 3 / 4);
    controlBar_->setGeometry(0, h - bar, w, bar);
    backBtn_->setGeometry(0, 0, bar, bar);
}

void SelectModelView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!background_.isNull()) {
        // The picture covers the whole widget and its overhang is cut evenly: a square picture on
        // 400 × 800 is drawn 800 × 800 from x = -200.
        const QSizeF s = QSizeF(background_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        p.drawPixmap(
            QRectF((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height()),
            background_, QRectF(background_.rect()));
    } else {
        p.fillRect(rect(), AppStyle::cream);
    }

    // Title in the band above the grid's first row.
    const int band = grid_->y() + grid_->rowsTop();
    // A band under 24 pixels gets no title. Otherwise the font is two fifths of the band, capped
    // by the column width and at least 16: a band of 60 and a column of 400 give min(24, 28) = 24.
    if (band >= 24) {
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont f = font();
        f.setPixelSize(
            std::max(16, std::min(band * 2 / 5, ScreenProportions::phoneColumnWidth(size()) / 14)));
        f.setBold(true);
        p.setFont(f);
        p.setPen(AppStyle::rose);
        p.drawText(QRect(0, 0, width(), band), Qt::AlignCenter, QStringLiteral("选择一位模特"));
    }
}
