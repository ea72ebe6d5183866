/*
 * Asks a yes or no question before it places any dots, so the screen has two states, switched by
 * answered_. answer() makes the one change between them: it derives the mouth dots from the face
 * dots, stores them in the record, and swaps the two buttons for an example picture. The overrides
 * that AdjustmentView calls for outlines, dot sizes and calibration check answered_ first, so
 * mouth dots left in the record from an earlier visit stay out of use until the question is
 * answered again.
 */
#include "views/wizard/AdjustMouthView.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "platform/ViewNavigator.h"
#include "utilities/locate/Locate.h"
#include "views/AppStyle.h"
#include "views/MainBodyView.h"
#include "views/bspline/CirclePoint.h"
#include "views/component/AssetPixmap.h"
#include "views/component/PhotoStage.h"
#include "views/component/VImageTextCell.h"
#include "vo/PublicData.h"

namespace {
QString answerButtonStyle() {
    return QStringLiteral(
               "QPushButton { background: %1; color: white; border: none; "
               "border-radius: 10px; padding: 6px 14px; }"
               "QPushButton:pressed { background: %2; }")
        .arg(AppStyle::styleSheetColour(AppStyle::rose),
             AppStyle::styleSheetColour(AppStyle::rose.darker(120)));
}
}  // namespace

AdjustMouthView::AdjustMouthView(QWidget* parent)
    : AdjustmentView(QStringLiteral("调整嘴唇"), true, Buttons::BackAndNext, parent),
      lbl_(new QLabel(this)),
      yesBtn_(new QPushButton(QStringLiteral("是，张着嘴"), this)),
      noBtn_(new QPushButton(QStringLiteral("不，闭着嘴"), this)),
      example_(new QLabel(this)),
      mouthCurveHolder_(addHolder()),
      mouthDotHolder_(addHolder()),
      mouthOutline_(mouthCurveHolder_) {
    lbl_->setObjectName("lbl");
    yesBtn_->setObjectName("yesBtn");
    noBtn_->setObjectName("noBtn");
    example_->setObjectName("example");
    lbl_->setText(question());
    lbl_->setWordWrap(true);
    lbl_->setAlignment(Qt::AlignCenter);
    lbl_->setAttribute(Qt::WA_TransparentForMouseEvents);
    lbl_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; "
                                       "padding: 6px 10px; }")
                            .arg(AppStyle::styleSheetColour(AppStyle::cream, 225),
                                 AppStyle::styleSheetColour(AppStyle::charcoal)));
    for (QPushButton* b : {yesBtn_, noBtn_}) b->setStyleSheet(answerButtonStyle());
    // The example shows where the dots belong; presses go through to the photo.
    example_->setAttribute(Qt::WA_TransparentForMouseEvents);
    example_->setScaledContents(true);
    example_->setStyleSheet(QStringLiteral("QLabel { border: 2px solid white; }"));
    example_->hide();
    // goNext() checks answered_ as well; the button is enabled in answer().
    nextBtn()->setEnabled(false);
    connect(yesBtn_, &QPushButton::clicked, this, [this] { answer(true); });
    connect(noBtn_, &QPushButton::clicked, this, [this] { answer(false); });
}

void AdjustMouthView::prepare(InitialItem&) {
    // No dots until the question is answered.
}

// Runs at the end of creation, and only for a record with a photo. The stage has its size by then,
// which layoutQuestion needs.
void AdjustMouthView::stageReady() {
    layoutQuestion();
}

// Takes effect once: a second call would derive the dots again and throw away what the user has
// dragged. A missing photo or a wrong number of face dots leaves the question standing.
void AdjustMouthView::answer(bool open) {
    InitialItemPtr rec = record();
    if (answered_ || !rec || !rec->bitmap() || rec->faceDot.size() != LandmarkLayout::FACE_COUNT)
        return;
    // Set before the calls below, because redrawOutlines, sizedDots and layoutQuestion all branch
    // on it.
    answered_ = true;
    mouthOpen_ = open;
    example_->setPixmap(loadAssetPixmap(open ? InterfacePicture::OpenMouthExample
                                             : InterfacePicture::CloseMouthExample));
    example_->show();
    nextBtn()->setEnabled(true);
    yesBtn_->hide();
    noBtn_->hide();
    lbl_->setText(instruction());

    const QSize photo(rec->bitmap()->width(), rec->bitmap()->height());
    DotList mouth = Locate::locateOuterMouth(rec->faceDot, photo);
    if (open) {
        // The inner line is derived from the outer one and appended after it, so dots 0 to 6 are
        // the outer lip in both cases and 7 to 13, if present, the inner.
        const DotList inner = Locate::locateInnerMouth(mouth, photo);
        mouth.insert(mouth.end(), inner.begin(), inner.end());
    }
    rec->mouthDot = std::move(mouth);
    redrawOutlines();
    mouthDotHolder_->removeChildren();
    for (const auto& dot : rec->mouthDot) mouthDotHolder_->addChild(dot);
    // The sizing done at creation found no dots here, so the new ones need their radius for the
    // present zoom now.
    sizeDotsForScale();
    layoutQuestion();
}

void AdjustMouthView::redrawOutlines() {
    InitialItemPtr rec = record();
    if (answered_ && rec && LandmarkLayout::isValidMouthCount(rec->mouthDot.size()))
        mouthOutline_.show(bshape.drawMouth(rec->mouthDot, 0, MOUTH_OUTLINE_ALPHA));
    else
        mouthOutline_.clear();
}

std::vector<CirclePoint*> AdjustMouthView::sizedDots() const {
    std::vector<CirclePoint*> dots;
    // Before the answer the list is empty, so zooming sets only the magnifier's radius.
    if (InitialItemPtr rec = record(); rec && answered_)
        for (const auto& d : rec->mouthDot) dots.push_back(d.get());
    return dots;
}

void AdjustMouthView::goNext() {
    if (answered_ && navigator()) navigator()->pushView<MainBodyView>(record());
}

calibrate::CalibrationRequest AdjustMouthView::calibrationRequest() const {
    calibrate::CalibrationRequest request;
    InitialItemPtr rec = record();
    // The count also tells the calibration which lip lines to fit: 7 for the outer one alone, 14
    // for both. Before the answer the request stays as constructed.
    if (answered_ && rec && LandmarkLayout::isValidMouthCount(rec->mouthDot.size()))
        request.mouthCount = rec->mouthDot.size();
    return request;
}

void AdjustMouthView::showCalibrationMessage(const QString& text) {
    // The message goes on a new line under the standing text, so a later message replaces the
    // earlier one and not the question or instruction. The label's height can change with it,
    // hence the new layout.
    lbl_->setText((answered_ ? instruction() : question()) + QLatin1Char('\n') + text);
    if (isCreationComplete()) layoutQuestion();
}

void AdjustMouthView::resizeEvent(QResizeEvent* event) {
    AdjustmentView::resizeEvent(event);
    // A resize can arrive before the screen is built; stageReady does the first layout in that
    // case.
    if (isCreationComplete()) layoutQuestion();
}

void AdjustMouthView::layoutQuestion() {
    // Widget space, over the top of the viewport: the question or the
    // instruction, under it the two answers, or the example at the right.
    const QSize viewport = photoStage()->viewportSize();
    const double cm = PublicData::one_cm();
    const int margin = std::max(6, int(cm * 0.15));
    // With a viewport 400 wide and 40 pixels to the centimetre, the margin is 6, the width 388 (12
    // cm would be 480) and left 6.
    const int width = std::min(viewport.width() - 2 * margin, int(cm * 12));
    const int left = (viewport.width() - width) / 2;
    QFont f = font();
    f.setPixelSize(appFontPixelSize(cm));
    for (QWidget* w : {static_cast<QWidget*>(lbl_), static_cast<QWidget*>(yesBtn_),
                       static_cast<QWidget*>(noBtn_)})
        w->setFont(f);
    // Measured after the fonts are set, since the wrapped height depends on them.
    const int lblHeight = std::max(lbl_->heightForWidth(width), lbl_->sizeHint().height());
    lbl_->setGeometry(left, margin, width, lblHeight);
    int y = margin + lblHeight + margin;
    if (!answered_) {
        const int buttonHeight = std::max(int(cm * 0.9), yesBtn_->sizeHint().height());
        // At a width of 388 each button gets 191; the second starts at 203, one margin after the
        // first ends at 197.
        const int buttonWidth = (width - margin) / 2;
        yesBtn_->setGeometry(left, y, buttonWidth, buttonHeight);
        noBtn_->setGeometry(left + width - buttonWidth, y, buttonWidth, buttonHeight);
    } else {
        // As wide as 5 cm or 40 % of the viewport, in the pictures' proportions.
        const QSize picture = interfacePictureFile(InterfacePicture::OpenMouthExample).size;
        // In the same viewport 5 cm is 200 but 40 % is 160, so the example is 160 wide and starts
        // at 234, its right edge in line with the label's.
        const int exampleWidth = std::min(int(cm * 5), viewport.width() * 2 / 5);
        example_->setGeometry(left + width - exampleWidth, y, exampleWidth,
                              exampleWidth * picture.height() / picture.width());
    }
    for (QWidget* w : {static_cast<QWidget*>(lbl_), static_cast<QWidget*>(yesBtn_),
                       static_cast<QWidget*>(noBtn_), static_cast<QWidget*>(example_)})
        w->raise();
}
