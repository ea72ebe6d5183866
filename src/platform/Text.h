#pragma once

#include <QString>
#include <cstdint>

#include "platform/Node.h"

namespace platform {

// A line of text drawn in a box in the node's space. With AutoSize::None the
// box is width × height as set; with Left or Center the box takes the text's
// own size, keeping its left edge or its horizontal centre where it was.
// The text is top-aligned in the box and placed horizontally as `align`
// says. The box is the hit area.
class TextNode : public Node {
  public:
    enum class AutoSize { None, Left, Center };
    enum class Align { Left, Center, Right };

    TextNode();

    const QString& text() const { return text_; }
    void setText(const QString& text);
    // Font family, pixel size in node units, weight.
    void setFont(const QString& family, double size, bool bold = false);
    const QString& fontFamily() const { return family_; }
    double fontSize() const { return size_; }
    bool bold() const { return bold_; }
    // Text colour 0xRRGGBB.
    uint32_t textColor() const { return color_; }
    void setTextColor(uint32_t rgb);
    void setAlign(Align a);
    void setAutoSize(AutoSize a);
    // The box (node space): its top-left corner is (0, 0) before auto-sizing moves it.
    void setBoxSize(double width, double height);
    QRectF box() const;

    void paintContent(QPainter& painter, bool coverageOnly, bool smoothAll) const override;
    QRectF contentBounds() const override;
    bool hitContent(QPointF local, double pixelSize) const override;
    int contentItemCount() const override;

  private:
    QSizeF textSize() const;

    QString text_;
    QString family_ = QStringLiteral("Arial");
    double size_ = 12;
    bool bold_ = false;
    uint32_t color_ = 0x000000;
    Align align_ = Align::Left;
    AutoSize autoSize_ = AutoSize::None;
    double boxW_ = 100, boxH_ = 100;
};

}  // namespace platform
