/*
 * Feeds one list of picture paths from the eye catalogue into a framed spinner and turns the
 * user's row choice into an event. The constructor extracts the paths and wires the widgets, but
 * the spinner gets its rows only from creationComplete(). A choice then runs from the spinner's
 * signal through sendChoice() to this control's own listeners, as an event of the type fixed at
 * construction.
 */
#include "views/component/SpinListBase.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <cmath>

#include "events/ListImageEvent.h"
#include "platform/SpinnerList.h"
#include "views/AppStyle.h"
#include "views/component/AssetPixmap.h"
#include "views/component/ImageItemRenderer.h"
#include "vo/PublicData.h"

namespace {

// The spinner's frame: the packaged frame picture stretched to the frame,
// or a plain rounded panel when the picture is missing.
class SpinFrame : public QWidget {
  public:
    explicit SpinFrame(QWidget* parent) : QWidget(parent) {
        picture_ = loadAssetPixmap(InterfacePicture::SpinFrame);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        if (!isEnabled()) p.setOpacity(0.5);
        if (!picture_.isNull()) {
            p.drawPixmap(QRectF(rect()), picture_, QRectF(picture_.rect()));
            return;
        }
        p.setPen(QPen(Palette::roseGold, 1.0));
        p.setBrush(Palette::blushLight);
        // The 1 wide pen straddles the outline, so the half pixel inset keeps the whole stroke
        // inside: at width 100 it runs from 0.5 to 99.5.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

  private:
    QPixmap picture_;
};

}  // namespace

// Members initialise in declaration order, which matters here: data_ must precede collection_, and
// eyeSpin_ must precede spinList_, its parent.
SpinListBase::SpinListBase(std::string eventType, const CollectionOf& collectionOf, QWidget* parent)
    : QWidget(parent),
      WidgetDispatcher(this),
      eventType_(std::move(eventType)),
      collection_(collectionOf(data_)),
      eyeSpin_(new SpinFrame(this)),
      spinList_(new platform::SpinnerList(eyeSpin_)),
      renderer_(new ImageItemRenderer(this)) {
    resize(100, 150);
    auto* group = new QHBoxLayout(this);
    group->setContentsMargins(0, 0, 0, 0);
    group->addWidget(eyeSpin_);
    auto* frame = new QHBoxLayout(eyeSpin_);
    frame->setContentsMargins(4, 6, 4, 6);
    frame->addWidget(spinList_);

    QPalette accent = spinList_->palette();
    accent.setColor(QPalette::Highlight, AppStyle::rose);
    spinList_->setPalette(accent);
    spinList_->setItemDelegate(renderer_);
    connect(spinList_, &platform::SpinnerList::selectionChangedByUser, this,
            [this](int index) { sendChoice(index); });
}

void SpinListBase::creationComplete() {
    renderer_->creationComplete();
    // At least 1, so a tiny centimetre cannot round to a zero height; a one_cm() of 40 gives 28.
    spinList_->setRowHeight(std::max(1, int(std::lround(0.7 * PublicData::one_cm()))));
    spinList_->setRows(collection_);
}

void SpinListBase::sendChoice(int index) {
    if (index < 0 || index >= collection_.size()) return;
    ListImageEvent choice(eventType_, collection_.at(index));
    dispatchEvent(choice);
}
