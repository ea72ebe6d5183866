#pragma once

#include <QString>
#include <QTabBar>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/WidgetDispatcher.h"

namespace platform {

// A tab bar over a content area. Each tab's screen is made when the tab is
// selected and discarded when another tab is selected, so a tab starts afresh
// every time it is shown again. Tab screens are children of the navigator, so
// their bubbling events pass through it.
class TabbedNavigator : public QWidget, public WidgetDispatcher {
    Q_OBJECT
  public:
    using Factory = std::function<QWidget*()>;

    explicit TabbedNavigator(QWidget* parent = nullptr);

    // Appends a tab; the first tab added becomes the selected one.
    void addTab(const QString& label, Factory factory);
    int count() const { return static_cast<int>(tabs_.size()); }

    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    // The screen of the selected tab.
    QWidget* activeView() const { return active_; }
    QTabBar* tabBar() const { return bar_; }

  signals:
    // Emitted after the new tab's screen exists.
    void selectedIndexChanged(int index);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void showTab(int index);
    void layoutContent();

    struct Tab {
        QString label;
        Factory factory;
    };
    std::vector<Tab> tabs_;
    QTabBar* bar_;
    QWidget* active_ = nullptr;
    int selected_ = -1;
};

}  // namespace platform
