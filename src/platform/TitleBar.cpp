/*
 * Shows a centred title whose font is recomputed from the application font and the bar's height at
 * each resize.
 */
#include "platform/TitleBar.h"

#include <QApplication>
#include <QFontInfo>
#include <QHBoxLayout>
#include <algorithm>
#include <cmath>

namespace platform {

TitleBar::TitleBar(QWidget* parent) : QWidget(parent), label_(new QLabel(this)) {
    setObjectName("titleBar");
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    label_->setAlignment(Qt::AlignCenter);
    label_->setObjectName("titleLabel");
    layout->addWidget(label_);
}

void TitleBar::setTitle(const QString& title) {
    label_->setText(title);
}
QString TitleBar::title() const {
    return label_->text();
}

void TitleBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    QFont font = QApplication::font();
    // pixelSize() is -1 for a font set in points; QFontInfo then supplies the resolved size.
    const int appSize = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    // With an application size of 16, a height of 40 gives max(20, 16) = 20 and a height of 60
    // gives 24.
    font.setPixelSize(std::max(appSize * 5 / 4, int(std::lround(0.4 * height()))));
    font.setBold(true);
    label_->setFont(font);
}

}  // namespace platform
