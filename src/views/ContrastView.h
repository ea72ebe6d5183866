#pragma once

#include <memory>

#include "platform/BitmapNode.h"
#include "platform/Subscription.h"
#include "platform/View.h"
#include "vo/InitialItem.h"

class PhotoStage;
class Splitter;
class VImageTextCell;

// The before/after screen: the made-up snapshot lies exactly over the plain
// photo, and a splitter shows the plain photo left of its line and the
// made-up face right of it. The photo pans and zooms as on the design screen.
class ContrastView : public platform::View {
    Q_OBJECT
  public:
    explicit ContrastView(QWidget* parent = nullptr);

    PhotoStage* photoStage() const { return stage_; }
    Splitter& splitter() const { return *splitter_; }
    platform::BitmapNode& backgroundImg() const;
    platform::BitmapNode& foregroundImg() const { return *foreground_; }
    VImageTextCell* backBtn() const { return backBtn_; }

  protected:
    void creationComplete() override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void layoutBackButton();
    InitialItemPtr record() const {
        const InitialItemPtr* r = dataAs<InitialItemPtr>();
        return r ? *r : nullptr;
    }

    PhotoStage* stage_;
    VImageTextCell* backBtn_;
    std::shared_ptr<platform::BitmapNode> foreground_;
    std::shared_ptr<platform::Node> splitterHolder_;
    std::shared_ptr<Splitter> splitter_;
    platform::Subscription bindings_[2];
};
