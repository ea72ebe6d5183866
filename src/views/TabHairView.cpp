/*
 * Builds and runs a tab that turns a tap on a hairstyle thumbnail into a change of the shared fill
 * record. The first resize to a non-empty size creates the contents, and every later one only lays
 * them out again. A thumbnail click arrives as a ListImageEvent, is looked up in the hair table by
 * its picture source, and leaves as a FillEvent.
 */
#include "views/TabHairView.h"

#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "events/FillEvent.h"
#include "events/ListImageEvent.h"
#include "views/component/ColorTransformPanel.h"
#include "views/component/TileListImage.h"
#include "vo/PublicData.h"

TabHairView::TabHairView(QWidget* parent)
    : QWidget(parent),
      WidgetDispatcher(this),
      tl_(new TileListImage(this)),
      colorTransform_(new ColorTransformPanel(this)) {
    colorTransform_->setEnabled(false);
}

int TabHairView::margin() const {
    // A tenth of a centimetre, but at least 2 pixels: 38 pixels to the centimetre gives 4, while
    // 10 would give 1 and is raised to 2.
    return std::max(2, int(std::lround(0.1 * PublicData::one_cm())));
}

void TabHairView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // An empty size must not use up the one-time creation below, which lays out the list before
    // completing it.
    if (size().isEmpty()) return;
    if (!created_) {
        // Set before the call, so that a resize arriving during creation cannot start it a second
        // time.
        created_ = true;
        creationComplete();
    }
    layoutControls();
}

void TabHairView::creationComplete() {
    colorTransform_->setTouchHeight(int(std::lround(0.7 * PublicData::one_cm())));
    QStringList thumbnails;
    for (const HairRow& row : hairData_.hair) thumbnails << row.source;
    tl_->setList(thumbnails);
    tl_->setColumn(COLUMNS);
    layoutControls();
    // The list already has its pictures, column count and geometry by this point.
    tl_->creationComplete();
    listen<ListImageEvent>(ListImageEvent::HAIR_CLICK, [this](ListImageEvent& e) {
        hairChosen(e.source().value_or(QString()));
    });
}

void TabHairView::layoutControls() {
    // Tab space, top to bottom: the thumbnails (0.6 × the width high where
    // the height allows, scrolling when the rows are taller), then the panel.
    const int m = margin();
    const int innerWidth = std::max(1, width() - 2 * m);
    const int panelHeight = colorTransform_->sizeHint().height();
    // The three margins lie above the list, between list and panel, and under the panel. With
    // width 400, margin 4 and panel height 200, a height of 600 gives min(240, 388) = 240, and a
    // height of 400 gives min(240, 188) = 188.
    const int listHeight =
        std::max(1, std::min(int(0.6 * width()), height() - panelHeight - 3 * m));
    tl_->setGeometry(m, m, innerWidth, listHeight);
    colorTransform_->setGeometry(m, m + listHeight + m, innerWidth, panelHeight);
}

void TabHairView::hairChosen(const QString& source) {
    // A reference, so the new index is in the shared record before the event is sent.
    FillItem& record = PublicData::fillData();
    record.hairIndex = hairData_.hairRowOf(source);
    FillEvent event(FillEvent::HAIR_IMAGE_CLICK, record);
    dispatchEvent(event);
    colorTransform_->setEnabled(true);
    colorTransform_->reset();
}
