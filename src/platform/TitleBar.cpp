#include "platform/TitleBar.h"

#include <QHBoxLayout>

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

}  // namespace platform
