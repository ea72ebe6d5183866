#pragma once

#include "platform/Subscription.h"
#include "platform/View.h"
#include "vo/InitialItem.h"

class DesignPane;

// The design screen. It survives being covered, so that coming back from the
// comparison or re-adjustment screen finds the same instance with all its
// state; each time it is added to the display it broadcasts "view_added" on
// the application object, where the design canvas rebuilds its layers.
class MainBodyView : public platform::View {
    Q_OBJECT
  public:
    static constexpr const char* CHANGE_STATE = "change_state";
    static constexpr const char* ADJUST_DOT = "adjust_dot";

    explicit MainBodyView(QWidget* parent = nullptr);

    bool keepsWhenCovered() const override { return true; }
    // The record the screen was pushed with (null, with a warning, without one).
    InitialItemPtr record() const {
        const InitialItemPtr* r = dataAs<InitialItemPtr>();
        return r ? *r : nullptr;
    }
    DesignPane* designPane() const { return designPane_; }

  protected:
    void addedToDisplay() override;
    void creationComplete() override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    DesignPane* designPane_;
    platform::Subscription bitmapBinding_;
};
