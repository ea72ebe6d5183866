#include "views/wizard/AdjustmentView.h"

#include <QLabel>
#include <QLineF>
#include <QResizeEvent>
#include <algorithm>

#include "platform/DisplayHost.h"
#include "platform/Node.h"
#include "platform/PointerEvent.h"
#include "platform/ViewNavigator.h"
#include "utilities/calibrate/CalibrationJob.h"
#include "views/AppStyle.h"
#include "views/bspline/CirclePoint.h"
#include "views/component/PhotoStage.h"
#include "views/component/VImageTextCell.h"
#include "views/component/magnifierGlass.h"
#include "vo/InterfacePictures.h"
#include "vo/PublicData.h"

using platform::PointerEvent;

namespace {
// The bar is cut into this many equal columns; Back takes the first, Next the
// last, as on the photo choice screen before.
constexpr int kBarColumns = 5;
constexpr int kCalibrateColumn = 2;
constexpr int kUndoColumn = 3;
// A dot this near the hint band (centimetres) counts as under it.
constexpr double kHintDotReach = 0.3;
}  // namespace

AdjustmentView::AdjustmentView(const QString& title, bool titleBarVisible, Buttons buttons,
                               QWidget* parent)
    : View(parent),
      stage_(new PhotoStage(this)),
      backBtn_(stage_->controlBar()->addButton(
          "backBtn", buttons == Buttons::BackOnly ? QStringLiteral("完成") : QStringLiteral("返回"),
          interfacePicturePath(buttons == Buttons::BackOnly ? InterfacePicture::OkIcon
                                                            : InterfacePicture::BackIcon))),
      calibrateBtn_(
          stage_->controlBar()->addButton("calibrateBtn", QStringLiteral("自动校准"),
                                          interfacePicturePath(InterfacePicture::DotsIcon))),
      undoBtn_(
          stage_->controlBar()->addButton("undoBtn", QStringLiteral("撤销"),
                                          interfacePicturePath(InterfacePicture::RotateLeftIcon))),
      hint_(new QLabel(this)),
      uic_(std::make_shared<platform::Node>()),
      glassHolder_(std::make_shared<platform::Node>()) {
    setTitle(title);
    setTitleBarVisible(titleBarVisible);
    stage_->controlBar()->setObjectName("buttonBar");
    stage_->movingCanvas().addChild(uic_);
    uic_->addChild(glassHolder_);
    glass_ = std::make_shared<magnifierGlass>(stage_->movingCanvasPtr());
    glassHolder_->addChild(glass_);
    glassHolder_->setVisible(false);

    connect(backBtn_, &QAbstractButton::clicked, this, [this] {
        if (navigator()) navigator()->popView();
    });
    if (buttons == Buttons::BackAndNext) {
        nextBtn_ = stage_->controlBar()->addButton(
            "nextBtn", QStringLiteral("下一步"), interfacePicturePath(InterfacePicture::NextIcon));
        connect(nextBtn_, &QAbstractButton::clicked, this, [this] { goNext(); });
    }
    connect(stage_->controlBar(), &ControlBar::resized, this, [this] { layoutBar(); });
    connect(calibrateBtn_, &QAbstractButton::clicked, this, [this] { calibrate(); });
    connect(undoBtn_, &QAbstractButton::clicked, this, [this] { undoCalibration(); });
    undoBtn_->setEnabled(false);

    // Guidance over the photo that never takes a press meant for a dot.
    hint_->setObjectName("hint");
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; "
                                        "padding: 4px 10px; }")
                             .arg(AppStyle::styleSheetColour(AppStyle::cream, 215),
                                  AppStyle::styleSheetColour(AppStyle::charcoal)));
    hint_->hide();
}

AdjustmentView::~AdjustmentView() = default;

platform::DisplayHost* AdjustmentView::fixedCanvas() const {
    return stage_->fixedCanvas();
}

platform::Node& AdjustmentView::movingCanvas() const {
    return stage_->movingCanvas();
}

InitialItemPtr AdjustmentView::record() const {
    const InitialItemPtr* r = dataAs<InitialItemPtr>();
    return r ? *r : nullptr;
}

std::shared_ptr<platform::Node> AdjustmentView::addHolder() {
    auto holder = std::make_shared<platform::Node>();
    uic_->addChildAt(holder, uic_->childIndex(glassHolder_.get()));
    return holder;
}

double AdjustmentView::dotRadiusFor(double stageScale) {
    return PublicData::one_cm() / (stageScale * 8);
}

double AdjustmentView::glassRadiusFor(double stageScale) {
    return PublicData::one_cm() / stageScale;
}

void AdjustmentView::sizeDotsForScale() {
    const double s = stage_->movingCanvas().scaleX();
    if (!(s > 0)) return;
    for (CirclePoint* dot : sizedDots())
        if (dot) dot->setRadius(dotRadiusFor(s));
    glass_->setRadius(glassRadiusFor(s));
}

void AdjustmentView::setHint(const QString& text) {
    hint_->setText(text);
    hint_->setVisible(!text.isEmpty());
    layoutHint();
}

void AdjustmentView::creationComplete() {
    InitialItemPtr rec = record();
    if (rec) {
        bitmapBinding_ =
            rec->bindBitmap([this](const platform::BitmapPtr& b) { stage_->setPhoto(b); });
        if (rec->bitmap()) prepare(*rec);
    }
    stage_->layoutForScreen(screenWidth(), screenHeight());
    sizeDotsForScale();
    stage_->onZoomed = [this](double) {
        sizeDotsForScale();
        layoutHint();
    };
    // A pan may bring a dot under the hint.
    stage_->onRelease = [this] { layoutHint(); };
    stage_->enableInput();
    stage_->movingCanvas().listen<PointerEvent>(PointerEvent::PRESS,
                                                [this](PointerEvent&) { onStagePress(); });
    layoutHint();
    if (rec && rec->bitmap()) stageReady();
}

CirclePoint* AdjustmentView::nearestDotTo(QPointF stagePoint, CirclePoint* caught) const {
    CirclePoint* best = caught;
    double bestDistance = QLineF(stagePoint, caught->localToGlobal({})).length();
    for (const auto& holder : uic_->children()) {
        for (const auto& child : holder->children()) {
            auto* dot = dynamic_cast<CirclePoint*>(child.get());
            if (!dot || !dot->visible() || !dot->hitTestPoint(stagePoint)) continue;
            const double d = QLineF(stagePoint, dot->localToGlobal({})).length();
            if (d < bestDistance) {
                best = dot;
                bestDistance = d;
            }
        }
    }
    return best;
}

bool AdjustmentView::isOwnDot(const platform::Node* node) const {
    return node && dynamic_cast<const CirclePoint*>(node) && uic_->contains(node);
}

void AdjustmentView::onStagePress() {
    platform::DisplayHost* host = stage_->fixedCanvas();
    platform::Node* dragged = host->draggedNode();
    if (!isOwnDot(dragged)) return;  // a pan: the stage handles it
    endDotDrag();
    draggedDot_ = nearestDotTo(host->pointerPosition(), static_cast<CirclePoint*>(dragged));
    // Close dots (an eye's lids on a small screen) widen their catch areas
    // over each other and the topmost would take a press meant for the one
    // under the finger: the nearest dot is the one the user meant.
    if (draggedDot_ != dragged) draggedDot_->grab();
    glassHolder_->setVisible(true);
    // The magnifier may rise to the top of the viewport: nothing over it there.
    hint_->setVisible(false);
    followDrag();
    moveWatch_ = host->pointerEvents().subscribe<PointerEvent>(
        PointerEvent::MOVE, [this](PointerEvent&) { followDrag(); });
    releaseWatch_ = host->pointerEvents().subscribe<PointerEvent>(
        PointerEvent::RELEASE, [this](PointerEvent&) { endDotDrag(); });
    // However else the drag ends (another press, the dot taken away).
    dragEndWatch_ = draggedDot_->subscribe<PointerEvent>(PointerEvent::DRAG_END,
                                                         [this](PointerEvent&) { endDotDrag(); });
}

void AdjustmentView::followDrag() {
    if (!draggedDot_) return;
    redrawOutlines();
    const QPointF p =
        stage_->movingCanvas().globalToLocal(stage_->fixedCanvas()->pointerPosition());
    glass_->moveGlass(p.x(), p.y());
}

void AdjustmentView::endDotDrag() {
    if (!draggedDot_) return;
    draggedDot_ = nullptr;
    moveWatch_.reset();
    releaseWatch_.reset();
    dragEndWatch_.reset();
    glassHolder_->setVisible(false);
    hint_->setVisible(!hint_->text().isEmpty());
    // The outline ends where the dot came to rest.
    redrawOutlines();
    layoutHint();
}

void AdjustmentView::resizeEvent(QResizeEvent* event) {
    View::resizeEvent(event);
    if (!isCreationComplete()) return;
    stage_->resize(size());  // the stage lays its rows out and fits the photo again
    layoutHint();
}

void AdjustmentView::layoutBar() {
    // Control bar space: Back in the first column, Next in the last.
    QWidget* bar = stage_->controlBar();
    const int h = bar->height();
    const int column = bar->width() / kBarColumns;
    backBtn_->setGeometry(0, 0, column, h);
    calibrateBtn_->setGeometry(kCalibrateColumn * column, 0, column, h);
    undoBtn_->setGeometry(kUndoColumn * column, 0, column, h);
    if (nextBtn_) nextBtn_->setGeometry(bar->width() - column, 0, column, h);
}

void AdjustmentView::layoutHint() {
    // Widget space: a band across the top of the viewport, a margin in; across
    // its bottom instead while a dot lies under the top one (a face's top dot
    // on a photo cut through the forehead), so that every dot stays in sight.
    if (!hint_->isVisible()) return;
    const QSize viewport = stage_->viewportSize();
    const int margin = std::max(6, int(PublicData::one_cm() * 0.15));
    const int width = std::min(viewport.width() - 2 * margin, int(PublicData::one_cm() * 12));
    QFont f = font();
    f.setPixelSize(appFontPixelSize(PublicData::one_cm()));
    hint_->setFont(f);
    const int height = std::max(hint_->heightForWidth(width), hint_->sizeHint().height());
    const int left = (viewport.width() - width) / 2;
    const QRect top(left, margin, width, height);
    const QRect bottom(left, viewport.height() - margin - height, width, height);
    hint_->setGeometry(hidesADot(top) && !hidesADot(bottom) ? bottom : top);
    hint_->raise();
}

bool AdjustmentView::hidesADot(const QRect& band) const {
    // Widget space; a dot counts with a fingertip's reach around it. Only the
    // dots shown on this screen's stage: the record's dots may be elsewhere.
    const int reach = int(PublicData::one_cm() * kHintDotReach);
    const QRect area = band.adjusted(-reach, -reach, reach, reach);
    const platform::DisplayHost* host = stage_->fixedCanvas();
    for (const CirclePoint* dot : sizedDots()) {
        if (!isOwnDot(dot)) continue;
        bool shown = true;
        for (const platform::Node* n = dot; n && shown; n = n->parent()) shown = n->visible();
        if (shown && area.contains(host->mapTo(this, dot->localToGlobal({})).toPoint()))
            return true;
    }
    return false;
}

// ---- calibration -------------------------------------------------------------

DotList AdjustmentView::dotsOf(const calibrate::CalibrationRequest& request) const {
    DotList dots;
    InitialItemPtr rec = record();
    if (!rec) return dots;
    if (request.face) dots.insert(dots.end(), rec->faceDot.begin(), rec->faceDot.end());
    if (request.eyes) dots.insert(dots.end(), rec->eyeDot.begin(), rec->eyeDot.end());
    if (request.mouthCount) dots.insert(dots.end(), rec->mouthDot.begin(), rec->mouthDot.end());
    return dots;
}

void AdjustmentView::tellCalibration(const QString& text) {
    calibrationMessage_ = text;
    showCalibrationMessage(text);
}

void AdjustmentView::calibrate() {
    InitialItemPtr rec = record();
    calibrate::CalibrationRequest request = calibrationRequest();
    const DotList dots = dotsOf(request);
    if (calibrating_) return;
    if (!rec || !rec->bitmap() || dots.empty()) {
        tellCalibration(QStringLiteral("还没有可以校准的圆点。"));
        return;
    }
    const std::vector<QPointF> before = positionsOf(dots);
    QPointF middle;
    for (const QPointF& p : before) middle += p / double(before.size());
    request.near = middle;
    calibrating_ = true;
    calibrateBtn_->setEnabled(false);
    const int ticket = ++calibrationTicket_;
    const platform::BitmapPtr photo = rec->bitmap();
    tellCalibration(QStringLiteral("正在自动校准……"));
    calibrate::startCalibration(
        photo->image(), request, this,
        [this, ticket, dots, before, photo](const calibrate::Calibration& c) {
            takeCalibration(c, ticket, dots, before, photo);
        });
}

void AdjustmentView::takeCalibration(const calibrate::Calibration& result, int ticket,
                                     const DotList& dots, const std::vector<QPointF>& before,
                                     const platform::BitmapPtr& photo) {
    if (ticket != calibrationTicket_) return;
    calibrating_ = false;
    calibrateBtn_->setEnabled(true);
    InitialItemPtr rec = record();
    const calibrate::CalibrationRequest request = calibrationRequest();
    // The user may have moved a dot, or the screen placed new ones, or the
    // photo changed while the job ran: the fit is for what was there before.
    const bool unchanged = rec && rec->bitmap() == photo && dotsOf(request) == dots &&
                           positionsOf(dots) == before && !isDraggingDot();
    if (!unchanged) {
        tellCalibration(QStringLiteral("圆点或照片已改变，这次校准没有采用。"));
        return;
    }
    using Outcome = calibrate::Calibration::Outcome;
    if (result.outcome == Outcome::NoDetector) {
        tellCalibration(QStringLiteral("无法自动校准：缺少人脸检测数据。"));
        return;
    }
    std::vector<QPointF> fitted;
    if (request.face) fitted.insert(fitted.end(), result.face.begin(), result.face.end());
    if (request.eyes) fitted.insert(fitted.end(), result.eyes.begin(), result.eyes.end());
    if (request.mouthCount) fitted.insert(fitted.end(), result.mouth.begin(), result.mouth.end());
    if (result.outcome != Outcome::Fitted || fitted.size() != dots.size()) {
        tellCalibration(QStringLiteral("照片里没有找到脸，圆点保持原样。"));
        return;
    }
    for (std::size_t i = 0; i < dots.size(); ++i)
        dots[i]->setPosition(fitted[i].x(), fitted[i].y());
    undoDots_ = dots;
    undoPositions_ = before;
    undoBtn_->setEnabled(true);
    redrawOutlines();
    tellCalibration(QStringLiteral("已自动校准，可再拖动圆点微调或撤销。"));
}

void AdjustmentView::undoCalibration() {
    if (undoDots_.empty()) return;
    // A calibration still running would land on the restored dots: it is for
    // the dots being undone.
    ++calibrationTicket_;
    calibrating_ = false;
    calibrateBtn_->setEnabled(true);
    for (std::size_t i = 0; i < undoDots_.size(); ++i)
        undoDots_[i]->setPosition(undoPositions_[i].x(), undoPositions_[i].y());
    undoDots_.clear();
    undoPositions_.clear();
    undoBtn_->setEnabled(false);
    redrawOutlines();
    tellCalibration(QStringLiteral("已撤销自动校准。"));
}
