#pragma once

#include <QString>
#include <QWidget>
#include <any>
#include <typeinfo>

#include "platform/WidgetDispatcher.h"

namespace platform {

class ViewNavigator;

// One full-screen screen on the view navigator. Subclasses build their
// controls in creationComplete(), when the screen has its full size (the
// screen width and height, in device pixels); sizes set before are only
// starting values.
class View : public QWidget, public WidgetDispatcher {
    Q_OBJECT
  public:
    explicit View(QWidget* parent = nullptr);

    // The object the screen was pushed with (empty when none).
    const std::any& data() const { return data_; }
    // That object as a T, or nullptr, with a warning naming both types, when
    // the screen was pushed with something else or with nothing.
    template <typename T>
    const T* dataAs() const {
        if (const T* p = std::any_cast<T>(&data_)) return p;
        warnDataType(typeid(T));
        return nullptr;
    }

    // The title bar text, and whether the navigator shows the title bar.
    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    bool titleBarVisible() const { return titleBarVisible_; }
    void setTitleBarVisible(bool visible) { titleBarVisible_ = visible; }

    // Screens that return true stay alive (with all their state) while other
    // screens cover them; the others are discarded and built afresh on return.
    virtual bool keepsWhenCovered() const { return false; }

    ViewNavigator* navigator() const { return navigator_; }

    // Screen size in device pixels: the navigator's content area.
    int screenWidth() const { return width(); }
    int screenHeight() const { return height(); }

    bool isCreationComplete() const { return created_; }

  protected:
    // Called once, after the screen was first added and sized.
    virtual void creationComplete() {}
    // Called each time the screen is added to the display, the first time
    // included (then before creationComplete()).
    virtual void addedToDisplay() {}
    // Called each time the screen is covered or removed.
    virtual void removedFromDisplay() {}

  private:
    friend class ViewNavigator;
    void warnDataType(const std::type_info& expected) const;
    std::any data_;
    QString title_;
    bool titleBarVisible_ = false;
    bool created_ = false;
    ViewNavigator* navigator_ = nullptr;
};

}  // namespace platform
