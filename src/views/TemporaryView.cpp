/*
 * Paints a plain placeholder screen with its name in the middle and a back button that pops it
 * from the navigator. The button's place and the text size both follow the window size.
 */
#include "views/TemporaryView.h"

#include <QPainter>

#include "platform/ViewNavigator.h"
#include "views/AppStyle.h"
#include "views/component/ScreenProportions.h"
#include "views/component/VImageTextCell.h"
#include "vo/InterfacePictures.h"

TemporaryView::TemporaryView(const QString& name, QWidget* parent)
    : View(parent), name_(name), backBtn_(new VImageTextCell(this)) {
    backBtn_->setObjectName("backBtn");
    backBtn_->setLabel(QStringLiteral("返回"));
    backBtn_->setImgSrc(interfacePicturePath(InterfacePicture::BackIcon));
    connect(backBtn_, &QAbstractButton::clicked, this, [this] { navigator()->popView(); });
}

void TemporaryView::resizeEvent(QResizeEvent* event) {
    View::resizeEvent(event);
    const int bar = ScreenProportions::controlBarHeight(size());
    // A square as high as the control bar, in the bottom left corner.
    backBtn_->setGeometry(0, height() - bar, bar, bar);
}

void TemporaryView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppStyle::cream);
    p.setPen(AppStyle::charcoal);
    QFont f = font();
    // One eighteenth of the column width, never under 16 pixels: 360 gives 20, while 180 would
    // give 10 and becomes 16.
    f.setPixelSize(std::max(16, ScreenProportions::phoneColumnWidth(size()) / 18));
    p.setFont(f);
    // Cutting a fifth off the bottom lifts the text's centre by a tenth of the height: at 800 it
    // sits at 320 instead of 400.
    p.drawText(rect().adjusted(20, 0, -20, -height() / 5), Qt::AlignCenter | Qt::TextWordWrap,
               name_ + QStringLiteral("\n\n即将推出"));
}
