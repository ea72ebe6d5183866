#pragma once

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
    ~MainBodyView() override;

    bool keepsWhenCovered() const override { return true; }
    InitialItemPtr record() const { return dataAs<InitialItemPtr>(); }
    DesignPane* designPane() const { return designPane_; }

  protected:
    void addedToDisplay() override;
    void creationComplete() override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    DesignPane* designPane_;
    platform::EventDispatcher::ListenerId bitmapBinding_ = 0;
};
