#pragma once

#include <QScrollArea>
#include <QStringList>
#include <vector>

#include "platform/WidgetDispatcher.h"

class imageCell;
class TileGroup;

// A scrolling grid of picture tiles (`imageCell`), `column` to a row, each
// row as high as its tallest tile. `list` and `column` are read once, by
// creationComplete(); the tiles are made then and never again.
class TileListImage : public QScrollArea, public platform::WidgetDispatcher {
    Q_OBJECT
  public:
    explicit TileListImage(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {400, 300}; }

    QStringList list() const { return list_; }
    // Both ignored once the tiles are made.
    void setList(const QStringList& paths) {
        if (!created_) list_ = paths;
    }
    int column() const { return column_; }
    void setColumn(int column) {
        if (!created_) column_ = std::max(1, column);
    }

    // One tile per path: src = path i, imgId = i, width = (list width ÷
    // column) − horizontalGap().
    void creationComplete();

    QWidget* tg() const;
    const std::vector<imageCell*>& tiles() const { return tiles_; }
    // Widget pixels between neighbouring tiles, across and down.
    int horizontalGap() const { return kHorizontalGap; }
    int verticalGap() const { return kVerticalGap; }

  signals:
    void rowsLaidOut();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    static constexpr int kHorizontalGap = 6;
    static constexpr int kVerticalGap = 6;
    int tileWidth() const;
    void layoutTiles();

    QStringList list_;
    int column_ = 4;
    bool created_ = false;
    TileGroup* tileGroup_;
    std::vector<imageCell*> tiles_;
};
