/*
 * Keeps one live screen under a tab bar. Clicks arrive through the bar's currentChanged, calls
 * through setSelectedIndex, and both end in showTab, which discards the old screen and builds the
 * new one.
 */
#include "platform/TabbedNavigator.h"

#include <QResizeEvent>

namespace platform {

TabbedNavigator::TabbedNavigator(QWidget* parent)
    : QWidget(parent), WidgetDispatcher(this), bar_(new QTabBar(this)) {
    bar_->setExpanding(true);
    bar_->setDrawBase(false);
    bar_->setFocusPolicy(Qt::NoFocus);
    connect(bar_, &QTabBar::currentChanged, this, [this](int index) {
        if (index != selected_) showTab(index);
    });
}

void TabbedNavigator::addTab(const QString& label, Factory factory) {
    tabs_.push_back({label, std::move(factory)});
    // The bar makes its first tab current by itself; blocking its signal leaves the single
    // showTab(0) below to build the screen.
    bar_->blockSignals(true);
    bar_->addTab(label);
    bar_->blockSignals(false);
    if (selected_ < 0) showTab(0);
}

void TabbedNavigator::setSelectedIndex(int index) {
    if (index < 0 || index >= count() || index == selected_) return;
    showTab(index);
}

void TabbedNavigator::showTab(int index) {
    if (active_) {
        QWidget* old = active_;
        active_ = nullptr;
        old->hide();
        old->deleteLater();  // one of its handlers may be running now
    }
    selected_ = index;
    bar_->blockSignals(true);
    bar_->setCurrentIndex(index);
    bar_->blockSignals(false);
    // The factory must return a widget, since the result is used unchecked. setParent hides it,
    // hence the show() after the layout.
    active_ = tabs_[static_cast<size_t>(index)].factory();
    active_->setParent(this);
    layoutContent();
    active_->show();
    emit selectedIndexChanged(index);
}

void TabbedNavigator::layoutContent() {
    const int barHeight = bar_->sizeHint().height();
    bar_->setGeometry(0, 0, width(), barHeight);
    if (active_) active_->setGeometry(0, barHeight, width(), std::max(0, height() - barHeight));
}

void TabbedNavigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutContent();
}

}  // namespace platform
