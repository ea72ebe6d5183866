#include "views/component/SectorCircle.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Log.h"
#include "platform/PointerEvent.h"
#include "utilities/filter/Filters.h"
#include "views/component/SectorCreator.h"

namespace {

constexpr double kInnerRadiusOfWidth = 0.2;
constexpr double kOuterRadiusOfWidth = 0.5;
constexpr double kDisabledAlpha = 0.35;
// Device pixels kept clear on every side beyond the room in wheel units: at a
// small scale the blur and the anti-aliasing round outwards to whole pixels.
constexpr double kPixelSlack = 2;

// The room the wheel's shadow takes beyond the ring, wheel units: its whole
// offset and its whole blur, so that not even the faint rim of the blur is cut.
double shadowReach() {
    const platform::DropShadowFilter s = Filters::dropShadow();
    return std::abs(s.distance) + std::max(s.blurX, s.blurY);
}

}  // namespace

SectorCircle::SectorCircle(QWidget* parent)
    : DisplayHost(parent), wheel_(std::make_shared<platform::Node>()) {
    // The panel beneath shows through: the frame is cleared to transparent and
    // Qt paints the parent first.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(false);
    QPalette clear = palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    setPalette(clear);
    resize(sizeHint());
    pointerEvents().listen<platform::PointerEvent>(
        platform::PointerEvent::MOVE, [this](platform::PointerEvent& e) { pointAt(e.hitNode()); });
    showEnabledState();
}

SectorCircle::~SectorCircle() = default;

void SectorCircle::creationComplete() {
    if (isBuilt()) {
        qCWarning(platform::lcVanelle)
            << "colour wheel: built already, the second build is ignored";
        return;
    }
    const double width = this->width();
    if (width <= 0) {
        qCWarning(platform::lcVanelle) << "colour wheel: no width to build from, nothing built";
        return;
    }
    builtWidth_ = width;
    const double r = kInnerRadiusOfWidth * width, R = kOuterRadiusOfWidth * width;
    wheel_->setFilters({Filters::innerBevel(), Filters::dropShadow()});
    stage().addChild(wheel_);
    const std::size_t n = list_.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto sector = std::make_shared<SectorCreator>(R, R, r, R, 0, 0);
        sector->setFillColor(list_[i].color);
        sector->setStart(start_ + total_ / static_cast<double>(n) * static_cast<double>(i));
        sector->setAngle(total_ / static_cast<double>(n));
        wheel_->addChild(sector);
        sectors_.push_back(std::move(sector));
    }
    fitWheel();
}

void SectorCircle::fitWheel() {
    if (!isBuilt()) return;
    // The wheel as built, with room on every side for an enlarged sector and
    // the shadow, fills the shorter side and sits in the middle.
    const double room =
        (SectorCreator::kEnlargement - 1) * kOuterRadiusOfWidth * builtWidth_ + shadowReach();
    const double side = std::min(this->width(), this->height());
    const double scale = std::max(0.0, side - 2 * kPixelSlack) / (builtWidth_ + 2 * room);
    const double shown = scale * builtWidth_;
    wheel_->setScale(scale);
    wheel_->setPosition((this->width() - shown) / 2, (this->height() - shown) / 2);
}

QPointF SectorCircle::sectorCentre(std::size_t i) const {
    if (i >= sectors_.size()) {
        qCWarning(platform::lcVanelle)
            << "colour wheel: no sector" << i << "among" << sectors_.size();
        return {};
    }
    const SectorCreator& s = *sectors_[i];
    const double d = (s.innerRadius() + s.outerRadius()) / 2;
    const double theta = (s.start() + s.angle() / 2) * std::numbers::pi / 180;
    const QPointF local(s.centreX() + d * std::cos(theta), s.centreY() + d * std::sin(theta));
    // The sector sits at the wheel's origin: its space is the wheel's.
    return wheel_->localToGlobal(local);
}

void SectorCircle::resizeEvent(QResizeEvent* e) {
    DisplayHost::resizeEvent(e);
    fitWheel();
}

void SectorCircle::changeEvent(QEvent* e) {
    DisplayHost::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) showEnabledState();
}

void SectorCircle::showEnabledState() {
    wheel_->setAlpha(isEnabled() ? 1.0 : kDisabledAlpha);
    if (!isEnabled()) unsetCursor();
}

void SectorCircle::pointAt(platform::Node* hit) {
    const bool onSector = isEnabled() && dynamic_cast<SectorCreator*>(hit) != nullptr;
    if (onSector == testAttribute(Qt::WA_SetCursor)) return;
    if (onSector)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void SectorCircle::paintEvent(QPaintEvent* e) {
    // Brings the frame up to date (whole after a resize), then lays it over
    // the panel Qt has already painted here.
    renderChanges();
    QPainter p(this);
    p.setClipRegion(e->region());
    p.drawImage(QPointF(0, 0), currentFrame());
}
