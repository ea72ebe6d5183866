/*
 * Keeps a stack of screens and displays the top one. Each entry retains its factory and data, so a
 * covered screen can be deleted and built again when it resurfaces. Pushing covers the old top
 * first, popping removes the top first, and both end in show(), which shares layoutActive() with
 * resizing.
 */
#include "platform/ViewNavigator.h"

#include <QResizeEvent>

namespace platform {

namespace {
// Title bar = the shorter side / 12, a comfortable touch row; on a landscape
// window the width would make it a band across the screen.
constexpr int kTitleBarHeightFraction = 12;
}  // namespace

ViewNavigator::ViewNavigator(QWidget* parent)
    : QWidget(parent), WidgetDispatcher(this), titleBar_(new TitleBar(this)) {
    titleBar_->hide();
}

ViewNavigator::~ViewNavigator() {
    // Screens are child widgets; delete them top first so that a screen never
    // outlives the ones it pushed.
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        delete it->view;
        it->view = nullptr;
    }
}

View* ViewNavigator::activeView() const {
    return stack_.empty() ? nullptr : stack_.back().view;
}

View* ViewNavigator::viewAt(int index) const {
    if (index < 0 || index >= length()) return nullptr;
    return stack_[static_cast<size_t>(index)].view;
}

void ViewNavigator::cover(Entry& entry) {
    if (!entry.view) return;
    entry.view->removedFromDisplay();
    if (entry.view->keepsWhenCovered()) {
        entry.view->hide();
    } else {
        View* doomed = entry.view;
        // A null view is what makes show() call the factory again.
        entry.view = nullptr;
        doomed->hide();
        doomed->deleteLater();  // a handler of this very screen may still be running
    }
}

// The entry must be the top of the stack, because layoutActive() sizes stack_.back().
void ViewNavigator::show(Entry& entry) {
    const bool fresh = entry.view == nullptr;
    if (fresh) {
        entry.view = entry.factory();
        entry.view->navigator_ = this;
        entry.view->data_ = entry.data;
        entry.view->setParent(this);
    }
    // Sized before creationComplete(), which builds controls from the screen's final width and
    // height.
    layoutActive();
    entry.view->show();
    entry.view->raise();
    entry.view->addedToDisplay();
    if (fresh && !entry.view->created_) {
        entry.view->created_ = true;
        entry.view->creationComplete();
    }
}

void ViewNavigator::pushView(Factory factory, std::any data) {
    if (!stack_.empty()) cover(stack_.back());
    stack_.push_back({std::move(factory), std::move(data), nullptr});
    show(stack_.back());
}

void ViewNavigator::popView() {
    // The first screen is never popped.
    if (stack_.size() <= 1) return;
    // Taken off the stack before its callback, so activeView() already answers with the screen
    // beneath.
    Entry top = std::move(stack_.back());
    stack_.pop_back();
    if (top.view) {
        top.view->removedFromDisplay();
        top.view->hide();
        top.view->deleteLater();
    }
    show(stack_.back());
}

void ViewNavigator::popToFirstView() {
    if (stack_.size() <= 1) return;
    while (stack_.size() > 1) {
        Entry top = std::move(stack_.back());
        stack_.pop_back();
        if (top.view) {
            // Kept screens further down are hidden and had this call in cover().
            if (top.view->isVisible()) top.view->removedFromDisplay();
            top.view->hide();
            top.view->deleteLater();
        }
    }
    show(stack_.back());
}

void ViewNavigator::layoutActive() {
    if (stack_.empty() || !stack_.back().view) return;
    View* v = stack_.back().view;
    int top = 0;
    if (v->titleBarVisible()) {
        // A 1080 by 1920 window gives 1080 / 12 = 90; below a shorter side of 480 the minimum of
        // 40 applies.
        const int h = std::max(40, std::min(width(), height()) / kTitleBarHeightFraction);
        titleBar_->setTitle(v->title());
        titleBar_->setGeometry(0, 0, width(), h);
        titleBar_->show();
        titleBar_->raise();
        top = h;
    } else {
        titleBar_->hide();
    }
    v->setGeometry(0, top, width(), height() - top);
}

void ViewNavigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Covered screens that were kept get the new size only when show() lays them out again.
    layoutActive();
}

}  // namespace platform
