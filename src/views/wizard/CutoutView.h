#pragma once

#include <QString>
#include <memory>

#include "platform/BitmapData.h"
#include "platform/View.h"
#include "vo/InitialItem.h"

namespace platform {
class ImageLoader;
class ImageLoadEvent;
class PhotoPicker;
}  // namespace platform
class PhotoStage;
class TapMessage;
class VImageTextCell;

// The own-photo road's first screen: the user chooses a photo from the
// library (or hands one in as a local file path, the screen's data as a
// QString), turns it in quarter turns, zooms and pans it, may cut it down to
// what the viewport shows, and Next hands the whole photo, turned as shown
// and 500 pixels on its longer side, to the face location screen in a new
// photo record. A photo that cannot be used is said so over the viewport; a
// tap there opens the library again.
class CutoutView : public platform::View {
    Q_OBJECT
  public:
    explicit CutoutView(QWidget* parent = nullptr);
    ~CutoutView() override;

    PhotoStage* photoStage() const { return stage_; }
    VImageTextCell* backBtn() const { return backBtn_; }
    VImageTextCell* rotateLeftBtn() const { return rotateLeftBtn_; }
    VImageTextCell* rotateRightBtn() const { return rotateRightBtn_; }
    VImageTextCell* cutBtn() const { return cutBtn_; }
    VImageTextCell* nextBtn() const { return nextBtn_; }

    // Quarter turns of the photo shown, positive clockwise on screen.
    int rotateNum() const { return rotateNum_; }
    // The photo shown, unturned; null before one has loaded and after Next.
    const platform::BitmapPtr& bmp() const { return bmp_; }
    // The notice shown over the viewport, empty when there is none.
    QString message() const;
    // The record made by the last Next; null before.
    const InitialItemPtr& initialItem() const { return initialItem_; }

    // Loads a local file as the photo. The photo shown, if any, stays until
    // the new one has decoded; a file that cannot be used is reported.
    void loadPhoto(const QString& localPath);
    // Opens the photo library (the same browser each time).
    void openLibrary();

    // The longer side of the photo that Next hands on, pixels.
    static constexpr int kHandedOnSide = 500;

  protected:
    void creationComplete() override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void layoutControlBar();
    void turnBy(int quarterTurns);
    void cut();
    void next();
    void showPhoto(platform::BitmapPtr photo);
    void photoLoaded(const platform::ImageLoadEvent& event);
    // Says over the viewport why `what` cannot be shown, with a warning.
    void reportFailure(const QString& text, const QString& what);
    void updateButtons();

    PhotoStage* stage_;
    TapMessage* message_;
    VImageTextCell* backBtn_;
    VImageTextCell* rotateLeftBtn_;
    VImageTextCell* rotateRightBtn_;
    VImageTextCell* cutBtn_;
    VImageTextCell* nextBtn_;
    platform::BitmapPtr bmp_;
    int rotateNum_ = 0;
    // One loader per load: dropping it after the load drops its copy of the
    // full-size pixels too.
    std::unique_ptr<platform::ImageLoader> imageLoader_;
    std::unique_ptr<platform::PhotoPicker> picker_;
    InitialItemPtr initialItem_;
};
