#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <memory>

#include "platform/BitmapData.h"
#include "platform/ImageLoader.h"
#include "platform/Subscription.h"
#include "platform/WidgetDispatcher.h"

// One tile of the model grid: a background picture and the photo at `src`.
// It loads the photo itself, to have its pixels for the click; once loaded it
// takes the photo's proportions (height = width × photo height ÷ photo width).
// A click dispatches "thumb_click" with the path and the photo; a tile still
// loading, or whose photo failed, ignores clicks.
class thumbPhotoCell : public QWidget, public platform::WidgetDispatcher {
    Q_OBJECT
  public:
    explicit thumbPhotoCell(QWidget* parent = nullptr);

    QString src() const { return src_; }
    void setSrc(const QString& assetPath) { src_ = assetPath; }

    // Starts the load of `src`.
    void creationComplete();
    // A new width, widget pixels; a loaded tile keeps its photo's proportions.
    void setTileWidth(int tileWidth);

    bool isLoaded() const { return photo_ != nullptr; }
    bool isLoading() const { return loader_ && loader_->isLoading(); }
    const platform::BitmapPtr& photo() const { return photo_; }
    QSize sizeHint() const override { return {100, 100}; }

  signals:
    // After the tile took its photo's proportions.
    void sizeChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void stopListening();
    // Takes the loaded photo's proportions at this width.
    void fitPhoto(int tileWidth);

    QString src_;
    std::unique_ptr<platform::ImageLoader> loader_;
    platform::Subscription loadComplete_, loadFailed_;
    platform::BitmapPtr photo_;
    QPixmap thumbnail_;
    QPixmap background_;
    bool pressed_ = false;
};
