#include "views/wizard/MovingOutline.h"

#include "platform/Node.h"

MovingOutline::MovingOutline(std::shared_ptr<platform::Node> holder) : holder_(std::move(holder)) {}

void MovingOutline::show(const std::shared_ptr<platform::Node>& fresh) {
    // The shown node keeps its place and takes over the fresh drawing, as
    // long as nothing but the drawing differs (the overlays' opacity is
    // fixed; a filtered shape is replaced whole).
    if (shown_ && fresh && fresh->alpha() == shown_->alpha() && fresh->filters().empty() &&
        shown_->filters().empty() && fresh->blendMode() == shown_->blendMode() &&
        fresh->numChildren() == 0) {
        shown_->redrawMoved([&](platform::Graphics& g) { g.takeDrawing(fresh->graphics()); });
        return;
    }
    if (shown_) holder_->removeChild(shown_.get());
    shown_ = fresh;
    if (shown_) holder_->addChild(shown_);
}
