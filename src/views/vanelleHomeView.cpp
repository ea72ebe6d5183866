/*
 * Fills the window with a backdrop, a title, a subtitle and two buttons, one pushing
 * SelectModelView and the other CutoutView. The constructor fills the buttons and loads the
 * background once; layoutControls places the buttons on creation and again on a resize. paintEvent
 * works out the rest from the current size, so layout and painting share no stored geometry, only
 * the column width that both take from ScreenProportions.
 */
#include "views/vanelleHomeView.h"

#include <QLinearGradient>
#include <QPainter>

#include "platform/ViewNavigator.h"
#include "views/AppStyle.h"
#include "views/SelectModelView.h"
#include "views/component/AssetPixmap.h"
#include "views/component/HImageTextCell.h"
#include "views/component/ScreenProportions.h"
#include "views/wizard/CutoutView.h"

vanelleHomeView::vanelleHomeView(QWidget* parent)
    : View(parent), modelBtn_(new HImageTextCell(this)), selectBtn_(new HImageTextCell(this)) {
    setTitleBarVisible(false);
    modelBtn_->setObjectName("modelBtn");
    modelBtn_->setLabel(QStringLiteral("模特试妆"));
    modelBtn_->setImgSrc(interfacePicturePath(InterfacePicture::ModelIcon));
    modelBtn_->setBackgroundImage(interfacePicturePath(InterfacePicture::CellBackground));
    selectBtn_->setObjectName("selectBtn");
    selectBtn_->setLabel(QStringLiteral("我的照片"));
    selectBtn_->setImgSrc(interfacePicturePath(InterfacePicture::PhotoIcon));
    selectBtn_->setBackgroundImage(interfacePicturePath(InterfacePicture::CellBackground));
    background_ = loadAssetPixmap(InterfacePicture::HomeBackground);

    connect(modelBtn_, &QAbstractButton::clicked, this,
            [this] { navigator()->pushView<SelectModelView>(); });
    connect(selectBtn_, &QAbstractButton::clicked, this,
            [this] { navigator()->pushView<CutoutView>(); });
}

void vanelleHomeView::creationComplete() {
    layoutControls();
}

void vanelleHomeView::resizeEvent(QResizeEvent* event) {
    View::resizeEvent(event);
    layoutControls();
}

void vanelleHomeView::layoutControls() {
    // Widget space. Two wide buttons in the lower half, sized on the column,
    // never narrower than their icon and label need nor below the bottom edge.
    const int column = ScreenProportions::phoneColumnWidth(size());
    // For a column of 400, h is 80 and both widths inside the max come to 280. Below a column of
    // 320, h stops at 64 and the width stops shrinking at 224.
    const int h = std::max(64, column / 5);
    const int w = std::min(screenWidth() * 9 / 10, std::max(column * 7 / 10, h * 7 / 2));
    const int gap = h / 3;
    // In a window 300 high, with h 64 and gap 21, 58 % would give 174, but the second term gives
    // 136: the lower button then ends at 285, which is 95 % of the height.
    const int top = std::min(screenHeight() * 58 / 100, screenHeight() * 95 / 100 - 2 * h - gap);
    modelBtn_->setGeometry((screenWidth() - w) / 2, top, w, h);
    selectBtn_->setGeometry((screenWidth() - w) / 2, top + h + gap, w, h);
}

void vanelleHomeView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                     QPainter::TextAntialiasing);
    if (!background_.isNull()) {
        // Cover the screen, keeping the picture's proportions.
        const QSizeF s = QSizeF(background_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        // A square picture in a 400 by 800 window scales to 800 by 800 and starts at x = -200, so
        // equal strips are cut off left and right.
        const QRectF target((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(),
                            s.height());
        p.drawPixmap(target, background_, QRectF(background_.rect()));
    } else {
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, AppStyle::blush);
        g.setColorAt(1, AppStyle::cream);
        p.fillRect(rect(), g);
    }
    // The title and the line under it, above the buttons whatever the window's shape.
    const int column = ScreenProportions::phoneColumnWidth(size());
    QFont title = font();
    title.setPixelSize(std::max(28, column / 8));
    title.setBold(true);
    title.setLetterSpacing(QFont::PercentageSpacing, 110);
    p.setFont(title);
    p.setPen(AppStyle::rose);
    const int titleTop = height() * 30 / 100;
    p.drawText(QRect(0, titleTop, width(), column / 6), Qt::AlignCenter, "Vanelle");
    // Starts again from the widget's font, so the title's bold and letter spacing do not carry
    // over.
    QFont sub = font();
    sub.setPixelSize(std::max(14, column / 22));
    p.setFont(sub);
    p.setPen(AppStyle::charcoal);
    p.drawText(QRect(0, titleTop + column / 6, width(), column / 10), Qt::AlignCenter,
               QStringLiteral("美妆与发型 · 随心试"));
}
