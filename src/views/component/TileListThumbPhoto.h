#pragma once

#include <QScrollArea>
#include <QStringList>
#include <vector>

#include "platform/WidgetDispatcher.h"

class thumbPhotoCell;

// A scrolling grid of photo tiles, `column` to a row. The list of image paths
// must be set before creationComplete(); later changes change nothing.
class TileListThumbPhoto : public QScrollArea, public platform::WidgetDispatcher {
    Q_OBJECT
  public:
    explicit TileListThumbPhoto(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {400, 300}; }

    QStringList list() const { return list_; }
    void setList(const QStringList& paths) { list_ = paths; }
    int column() const { return column_; }
    // Takes effect at once on a created grid.
    void setColumn(int column) {
        column_ = std::max(1, column);
        relayout();
    }

    // Makes one tile per path, each (grid width ÷ column) − 7 wide; a resize
    // later sizes them again.
    void creationComplete();

    const std::vector<thumbPhotoCell*>& tiles() const { return tiles_; }
    // Where the first row starts, widget space (above it the grid is empty).
    int rowsTop() const { return rowsTop_; }
    QWidget* tg() const { return tileGroup_; }

  signals:
    // After the tiles moved: a new size, a new column count or a tile took its photo's shape.
    void rowsLaidOut();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void relayout();
    void layoutTiles();

    QStringList list_;
    int column_ = 2;
    bool created_ = false;
    int rowsTop_ = 0;
    QWidget* tileGroup_;
    std::vector<thumbPhotoCell*> tiles_;
};
