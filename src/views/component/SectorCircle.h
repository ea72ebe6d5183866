#pragma once

#include <QPointF>
#include <QSize>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/DisplayHost.h"
#include "views/component/SectorCreator.h"
#include "vo/ProductData.h"

// A ring of product colours, one equal sector per record of list(), record 0
// starting at start() degrees (0 = to the right) and the others following
// clockwise over total() degrees. A tap on a sector makes it stand out and
// sends its colour up as a "color_click" ColorEvent that bubbles through
// this control to the tab; the control sends nothing of its own.
//
// The wheel is built once, by creationComplete(), from the control's width at
// that moment (inner radius 0.2 × width, outer 0.5 × width); list, total and
// start must be set before. Later resizes keep the built sectors and show the
// whole wheel scaled to the control's shorter side, centred, a little inset
// so that its shadow and an enlarged sector stay inside the control. The
// background stays clear, so the control shows whatever panel it sits on.
// Disabled (itself or through a parent) it ignores taps and shows faded.
class SectorCircle : public platform::DisplayHost {
    Q_OBJECT
  public:
    explicit SectorCircle(QWidget* parent = nullptr);
    ~SectorCircle() override;
    QSize sizeHint() const override { return {200, 200}; }

    // Read when the wheel is built; changes after that show nothing.
    void setList(std::vector<ProductRecord> list) { list_ = std::move(list); }
    const std::vector<ProductRecord>& list() const { return list_; }
    void setTotal(double degrees) { total_ = degrees; }
    double total() const { return total_; }
    void setStart(double degrees) { start_ = degrees; }
    double start() const { return start_; }

    // Builds the wheel from the current width and list (once; a second call
    // warns and does nothing). A control without width builds nothing yet.
    void creationComplete();
    bool isBuilt() const { return builtWidth_ > 0; }

    // The node holding the sectors, child of the stage once built; its local
    // space is the wheel as built (centre (R, R), R = 0.5 × the width then).
    platform::Node& wheelNode() { return *wheel_; }
    const std::vector<std::shared_ptr<SectorCreator>>& sectors() const { return sectors_; }
    // The middle of sector i's ring band (halfway between the radii, at its
    // middle angle) in widget coordinates, as the wheel is shown now (a
    // resize counts once Qt delivers it: at once to a shown control, when
    // shown to a hidden one). A null point, with a warning, for a sector that
    // does not exist.
    QPointF sectorCentre(std::size_t i) const;

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    void fitWheel();
    void showEnabledState();
    void pointAt(platform::Node* hit);

    std::vector<ProductRecord> list_;
    double total_ = 360;
    double start_ = 0;
    double builtWidth_ = 0;
    platform::NodePtr wheel_;
    std::vector<std::shared_ptr<SectorCreator>> sectors_;
};
