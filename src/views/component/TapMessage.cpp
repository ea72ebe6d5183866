/*
 * Shows a notice over the parent widget and reports a left button tap on it. showText() sets the
 * text and then has place() compute font, padding and rectangle from the parent's current size.
 * Nothing here follows later parent resizes, so the owner calls place() again after one.
 */
#include "views/component/TapMessage.h"

#include <QMouseEvent>
#include <algorithm>

#include "views/component/ScreenProportions.h"
#include "vo/Palette.h"

TapMessage::TapMessage(QWidget* parent) : QLabel(parent) {
    setObjectName("message");
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    hide();
}

void TapMessage::showText(const QString& text) {
    setText(text);
    setVisible(!text.isEmpty());
    if (!text.isEmpty()) {
        place();
        raise();
    }
}

void TapMessage::place() {
    const QWidget* area = parentWidget();
    if (!area || area->width() <= 0 || area->height() <= 0) return;
    // Sized on the shorter side, like the control bar, so that a wide window
    // does not blow the text up and a small one keeps it readable.
    const int side = ScreenProportions::shorterSide(area->size());
    // A side of 440 gives 20 pixels; below 352 the minimum of 15 holds.
    const int pixelSize = std::max(15, side / 22);
    const int padding = pixelSize;
    setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(255, 250, 247, 235);"
                                 " border: 2px solid %2; border-radius: %3px; padding: %4px;"
                                 " font-size: %5px; }")
                      .arg(Palette::charcoal.name(), Palette::roseGold.name())
                      .arg(pixelSize / 2)
                      .arg(padding)
                      .arg(pixelSize));
    const int w = std::min(area->width() * 86 / 100, pixelSize * 20);
    // Asked only after the style sheet is set, because font size and padding decide how high the
    // wrapped text becomes.
    const int h = std::min(area->height(), heightForWidth(w));
    setGeometry((area->width() - w) / 2, (area->height() - h) / 2, w, h);
}

void TapMessage::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Qt sends the release to the widget that was pressed, even when the pointer has left it, so
    // letting go outside cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}
