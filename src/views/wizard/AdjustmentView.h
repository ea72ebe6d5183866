#pragma once

#include <QPointF>
#include <QString>
#include <memory>
#include <vector>

#include "platform/Subscription.h"
#include "platform/View.h"
#include "utilities/calibrate/Calibrator.h"
#include "vo/InitialItem.h"

class CirclePoint;
class PhotoStage;
class QLabel;
class VImageTextCell;
class magnifierGlass;
namespace platform {
class DisplayHost;
class Node;
}  // namespace platform

// The adjustment stage that the face, eye, mouth and re-adjustment screens
// share: the record's photo fitted into a viewport above a bar with Back (and
// Next), and on the photo (`movingCanvas`) a container `uic` whose holders
// hold the outlines, the dots and, on top, the magnifier. A press on a dot
// drags the dot and shows the magnifier above the finger; every move redraws
// the screen's outlines from the dots and moves the magnifier; the release
// hides it. A press elsewhere pans the photo; two fingers zoom it. Dots and
// magnifier keep their size on screen at any zoom.
//
// Space: uic, its holders, the dots and the magnifier share the photo's
// pixel coordinates (the stage's unscaled space).
class AdjustmentView : public platform::View {
    Q_OBJECT
  public:
    ~AdjustmentView() override;

    PhotoStage* photoStage() const { return stage_; }
    platform::DisplayHost* fixedCanvas() const;
    platform::Node& movingCanvas() const;
    platform::Node& uic() const { return *uic_; }
    platform::Node& glassHolder() const { return *glassHolder_; }
    magnifierGlass& glass() const { return *glass_; }
    VImageTextCell* backBtn() const { return backBtn_; }
    // nullptr on a screen with Back only.
    VImageTextCell* nextBtn() const { return nextBtn_; }
    // The line of guidance over the top of the photo.
    QLabel* hint() const { return hint_; }
    InitialItemPtr record() const;

    // The mouth outline of the mouth and re-adjustment screens is black with
    // its lips at this opacity, so the photo's lips show through.
    static constexpr double MOUTH_OUTLINE_ALPHA = 0.3;

    // A dot's radius and the magnifier's, photo pixels, for a stage scale
    // (screen pixels per photo pixel): an eighth of one_cm and one one_cm on screen.
    static double dotRadiusFor(double stageScale);
    static double glassRadiusFor(double stageScale);

    // Whether a dot of this screen is being dragged (the magnifier is up).
    bool isDraggingDot() const { return draggedDot_ != nullptr; }

    // "自动校准" moves the screen's dots (calibrationRequest) onto the face
    // found in the photo, in the background; "撤销" puts them back where the
    // last calibration found them. A result for a photo or dots that changed
    // meanwhile is dropped; a photo without a face leaves the dots alone.
    VImageTextCell* calibrateBtn() const { return calibrateBtn_; }
    VImageTextCell* undoBtn() const { return undoBtn_; }
    bool isCalibrating() const { return calibrating_; }
    // The line that tells the outcome of the last tap.
    QString calibrationMessage() const { return calibrationMessage_; }

  protected:
    enum class Buttons { BackAndNext, BackOnly };
    AdjustmentView(const QString& title, bool titleBarVisible, Buttons buttons,
                   QWidget* parent = nullptr);

    // A new holder in uic, above the holders added before and below the
    // magnifier's: screens add theirs bottom to top, in their constructor.
    std::shared_ptr<platform::Node> addHolder();

    // Builds the screen's dots and outlines for the record (its photo is
    // shown already); called once the screen's creation completes, before
    // the fit.
    virtual void prepare(InitialItem& record) = 0;
    // Draws the screen's outlines afresh from the dots' current positions.
    virtual void redrawOutlines() = 0;
    // Every dot that the size rule applies to, hidden ones included.
    virtual std::vector<CirclePoint*> sizedDots() const = 0;
    // After the fit and the dot sizes, when input is on.
    virtual void stageReady() {}
    // Next was pressed (only on screens that have it).
    virtual void goNext() {}
    // The dots that calibration fits now; none while the screen has none.
    virtual calibrate::CalibrationRequest calibrationRequest() const { return {}; }
    // Shows a calibration outcome; on the hint unless the screen says otherwise.
    virtual void showCalibrationMessage(const QString& text) { setHint(text); }

    // Gives every dot of sizedDots() and the magnifier their size for the
    // stage's current scale.
    void sizeDotsForScale();
    void setHint(const QString& text);

    void creationComplete() override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void onStagePress();
    void calibrate();
    void takeCalibration(const calibrate::Calibration& result, int ticket, const DotList& dots,
                         const std::vector<QPointF>& before, const platform::BitmapPtr& photo);
    void undoCalibration();
    void tellCalibration(const QString& text);
    // The record's dots of a request, in the order face, eyes, mouth.
    DotList dotsOf(const calibrate::CalibrationRequest& request) const;
    void followDrag();
    void endDotDrag();
    void layoutBar();
    void layoutHint();
    // Whether a band (widget space) would hide one of the screen's dots.
    bool hidesADot(const QRect& band) const;
    bool isOwnDot(const platform::Node* node) const;
    // Of the dots whose catch area holds the press (stage space), the one
    // nearest to it; `caught` when none is nearer.
    CirclePoint* nearestDotTo(QPointF stagePoint, CirclePoint* caught) const;

    PhotoStage* stage_;
    VImageTextCell* backBtn_;
    VImageTextCell* nextBtn_ = nullptr;
    VImageTextCell* calibrateBtn_;
    VImageTextCell* undoBtn_;
    bool calibrating_ = false;
    int calibrationTicket_ = 0;
    QString calibrationMessage_;
    // What the last calibration moved and where from (photo pixels).
    DotList undoDots_;
    std::vector<QPointF> undoPositions_;
    QLabel* hint_;
    std::shared_ptr<platform::Node> uic_;
    std::shared_ptr<platform::Node> glassHolder_;
    std::shared_ptr<magnifierGlass> glass_;
    platform::Subscription bitmapBinding_;
    // While a dot is held: the display-wide moves and the release.
    platform::Subscription moveWatch_, releaseWatch_, dragEndWatch_;
    CirclePoint* draggedDot_ = nullptr;
};
