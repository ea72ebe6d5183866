#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "platform/ImageLoader.h"
#include "platform/Subscription.h"
#include "platform/WidgetDispatcher.h"

// One tile of a picture tile list, three pictures bottom to top: the
// selection background (shown once the tile is tapped), a fixed frame, and
// the thumbnail of `src`, the only part that takes taps. Once its picture has
// loaded the tile keeps its proportions: height = width × picture height ÷
// picture width; a picture that fails leaves the tile at its size.
//
// A tap on the thumbnail selects the tile, dispatches "imageCell_click" with
// `imgId` on the parent tile group (so the other tiles let go of their
// selection), listens there for the next such notice, and dispatches
// "hair_click" with `src` from the tile.
class imageCell : public QWidget, public platform::WidgetDispatcher {
    Q_OBJECT
  public:
    explicit imageCell(QWidget* parent = nullptr);
    ~imageCell() override;

    QString src() const { return src_; }
    void setSrc(const QString& assetPath) { src_ = assetPath; }
    int32_t imgId() const { return imgId_; }
    void setImgId(int32_t id) { imgId_ = id; }

    // Loads `src` to learn its size.
    void creationComplete();
    // A new width, widget pixels; a loaded tile keeps its picture's proportions.
    void setTileWidth(int tileWidth);

    bool isSelected() const;
    bool isLoaded() const { return picture_ != nullptr; }
    QWidget* thumbnail() const { return thumbnail_; }
    QWidget* backgroundImage() const { return backgroundImage_; }
    QSize sizeHint() const override { return {100, 100}; }

  signals:
    // After the tile took its picture's proportions.
    void sizeChanged();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    friend class ImageCellThumbnail;
    void tapped();
    void showSelected(bool selected);
    void stopLoading();
    void fitPicture(int tileWidth);
    void layoutParts();
    platform::EventDispatcher* tileGroup() const;

    QString src_;
    int32_t imgId_ = 0;
    QWidget* backgroundImage_;
    QWidget* decoration_;
    QWidget* thumbnail_;
    platform::BitmapPtr picture_;
    std::unique_ptr<platform::ImageLoader> loader_;
    platform::Subscription loadComplete_, loadFailed_;
    platform::Subscription selectionNotice_;
};
