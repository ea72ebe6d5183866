#pragma once

#include <QWidget>
#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "platform/TitleBar.h"
#include "platform/View.h"
#include "platform/WidgetDispatcher.h"

namespace platform {

// A stack of full-screen screens with three moves: push (optionally with a data
// object), pop back one screen, and pop to the first screen. A covered screen
// is discarded unless it keepsWhenCovered(); a discarded screen is built again
// from its factory, with the same data, when the user comes back to it.
// The navigator is part of the event chain between its screens and the
// application object.
class ViewNavigator : public QWidget, public WidgetDispatcher {
    Q_OBJECT
  public:
    using Factory = std::function<View*()>;

    explicit ViewNavigator(QWidget* parent = nullptr);
    ~ViewNavigator() override;

    void pushView(Factory factory, std::any data = {});
    template <typename V>
    void pushView(std::any data = {}) {
        pushView([] { return new V(); }, std::move(data));
    }
    void popView();
    void popToFirstView();

    // The screen on top, or nullptr when the stack is empty.
    View* activeView() const;
    int length() const { return static_cast<int>(stack_.size()); }
    // The live screen at a stack position, or nullptr when it was discarded.
    View* viewAt(int index) const;

    TitleBar* titleBar() const { return titleBar_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Entry {
        Factory factory;
        std::any data;
        View* view = nullptr;  // owned by this widget while alive
    };
    void cover(Entry& entry);
    void show(Entry& entry);
    void layoutActive();

    std::vector<Entry> stack_;
    TitleBar* titleBar_;
};

}  // namespace platform
