#include "views/wizard/CutoutView.h"

#include <QFileInfo>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "platform/Event.h"
#include "platform/ImageLoader.h"
#include "platform/Log.h"
#include "platform/PhotoPicker.h"
#include "platform/PointerEvent.h"
#include "platform/Renderer.h"
#include "platform/ViewNavigator.h"
#include "views/component/ControlBar.h"
#include "views/component/PhotoStage.h"
#include "views/component/TapMessage.h"
#include "views/component/VImageTextCell.h"
#include "views/wizard/LocateFaceView.h"
#include "vo/InterfacePictures.h"

namespace {

// A cut smaller than this on either side, photo pixels, would leave nothing
// to find a face in.
constexpr int kSmallestCut = 8;

QString decodeFailureText(platform::DecodeError error) {
    using platform::DecodeError;
    switch (error) {
        case DecodeError::None:
            break;
        case DecodeError::Unreadable:
            return QStringLiteral("无法读取这个文件。");
        case DecodeError::Unsupported:
            return QStringLiteral("这不是能打开的图片格式。");
        case DecodeError::TooLarge:
            return QStringLiteral("照片太大了（超过 %1 万像素）。")
                .arg(platform::kDefaultPixelBudget / 10000);
        case DecodeError::Truncated:
            return QStringLiteral("照片文件不完整。");
        case DecodeError::Corrupt:
            return QStringLiteral("照片文件已损坏。");
    }
    return QStringLiteral("无法打开这张照片。");
}

// Why a path is no file to decode, or an empty text when it may be one.
QString pathFailureText(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) return QStringLiteral("找不到这个文件。");
    if (info.isDir()) return QStringLiteral("这是一个文件夹，不是照片。");
    if (!info.isReadable()) return QStringLiteral("无法读取这个文件。");
    return {};
}

}  // namespace

CutoutView::CutoutView(QWidget* parent)
    : View(parent), stage_(new PhotoStage(this)), message_(new TapMessage(stage_->fixedCanvas())) {
    setTitle(QStringLiteral("调整图像"));
    setTitleBarVisible(true);
    backBtn_ = stage_->controlBar()->addButton("backBtn", QStringLiteral("返回"),
                                               interfacePicturePath(InterfacePicture::BackIcon));
    rotateLeftBtn_ =
        stage_->controlBar()->addButton("rotateLeftBtn", QStringLiteral("左转"),
                                        interfacePicturePath(InterfacePicture::RotateLeftIcon));
    rotateRightBtn_ =
        stage_->controlBar()->addButton("rotateRightBtn", QStringLiteral("右转"),
                                        interfacePicturePath(InterfacePicture::RotateRightIcon));
    cutBtn_ = stage_->controlBar()->addButton("cutBtn", QStringLiteral("裁剪"),
                                              interfacePicturePath(InterfacePicture::CutIcon));
    nextBtn_ = stage_->controlBar()->addButton("nextBtn", QStringLiteral("下一步"),
                                               interfacePicturePath(InterfacePicture::NextIcon));
    updateButtons();

    connect(stage_->controlBar(), &ControlBar::resized, this, [this] { layoutControlBar(); });
    connect(backBtn_, &QAbstractButton::clicked, this, [this] { navigator()->popView(); });
    connect(rotateLeftBtn_, &QAbstractButton::clicked, this, [this] { turnBy(-1); });
    connect(rotateRightBtn_, &QAbstractButton::clicked, this, [this] { turnBy(1); });
    connect(cutBtn_, &QAbstractButton::clicked, this, [this] { cut(); });
    connect(nextBtn_, &QAbstractButton::clicked, this, [this] { next(); });
    connect(message_, &TapMessage::tapped, this, [this] { openLibrary(); });

    // A tap on the empty viewport is a tap on the stage's root: it asks for a photo.
    stage_->fixedCanvas()->stage().listen<platform::PointerEvent>(platform::PointerEvent::CLICK,
                                                                  [this](platform::PointerEvent&) {
                                                                      if (!bmp_) openLibrary();
                                                                  });
}

CutoutView::~CutoutView() = default;

QString CutoutView::message() const {
    return message_->shownText();
}

void CutoutView::creationComplete() {
    stage_->layoutForScreen(screenWidth(), screenHeight());
    stage_->enableInput();
    // A file handed in (a path on the command line, a dropped file) is
    // opened at once; otherwise the user chooses one.
    if (const QString* path = std::any_cast<QString>(&data()))
        loadPhoto(*path);
    else
        openLibrary();
}

void CutoutView::resizeEvent(QResizeEvent* event) {
    View::resizeEvent(event);
    if (!isCreationComplete()) return;
    stage_->resize(size());  // lays out the rows, the bar's buttons and fits the photo
    message_->place();
}

void CutoutView::layoutControlBar() {
    QWidget* bar = stage_->controlBar();
    VImageTextCell* order[] = {backBtn_, rotateLeftBtn_, rotateRightBtn_, cutBtn_, nextBtn_};
    // Control bar space: equal columns that together fill the bar's width.
    const int n = int(std::size(order));
    const int h = bar->height();
    for (int i = 0; i < n; ++i) {
        const int left = i * bar->width() / n, right = (i + 1) * bar->width() / n;
        order[i]->setGeometry(left, 0, right - left, h);
    }
}

void CutoutView::updateButtons() {
    const bool hasPhoto = bmp_ != nullptr;
    rotateLeftBtn_->setEnabled(hasPhoto);
    rotateRightBtn_->setEnabled(hasPhoto);
    cutBtn_->setEnabled(hasPhoto);
    nextBtn_->setEnabled(hasPhoto);
}

void CutoutView::openLibrary() {
    if (!platform::PhotoPicker::isSupported()) {
        reportFailure(QStringLiteral("这台设备无法浏览照片。"), QStringLiteral("photo library"));
        return;
    }
    message_->showText({});
    if (!picker_) {
        picker_ = std::make_unique<platform::PhotoPicker>(this);
        picker_->addEventListener(platform::PhotoPicker::SELECT, [this](platform::Event& e) {
            loadPhoto(static_cast<platform::ValueEvent<QString>&>(e).value());
        });
        picker_->addEventListener(platform::PhotoPicker::CANCEL, [this](platform::Event&) {
            // With nothing to adjust there is nothing to stay for.
            const bool loading = imageLoader_ && imageLoader_->isLoading();
            if (!bmp_ && !loading) navigator()->popView();
        });
        picker_->addEventListener(platform::PhotoPicker::ERROR, [this](platform::Event& e) {
            const QString path = static_cast<platform::ValueEvent<QString>&>(e).value();
            if (path.isEmpty()) {
                reportFailure(QStringLiteral("无法打开照片库。"), QStringLiteral("photo library"));
                return;
            }
            const QString why = pathFailureText(path);
            reportFailure(why.isEmpty() ? QStringLiteral("无法读取这个文件。") : why, path);
        });
    }
    picker_->browseForImage();
}

void CutoutView::loadPhoto(const QString& localPath) {
    // The decoder reads any path it is given; a folder or a missing file is
    // told apart here, where it can still be named.
    if (const QString why = pathFailureText(localPath); !why.isEmpty()) {
        reportFailure(why, localPath);
        return;
    }
    imageLoader_ = std::make_unique<platform::ImageLoader>();
    imageLoader_->listen<platform::ImageLoadEvent>(
        platform::ImageLoader::COMPLETE, [this](platform::ImageLoadEvent& e) { photoLoaded(e); });
    imageLoader_->listen<platform::ImageLoadEvent>(
        platform::ImageLoader::IO_ERROR, [this](platform::ImageLoadEvent& e) { photoLoaded(e); });
    imageLoader_->loadFile(localPath);
}

void CutoutView::photoLoaded(const platform::ImageLoadEvent& event) {
    const platform::BitmapPtr photo = event.bitmap();
    const platform::DecodeError error = event.error();
    const QString source = event.source();
    // The loader keeps its own reference to the pixels; it has done its work.
    imageLoader_.reset();
    if (!photo) {
        // The loader has said why in the log already.
        message_->showText(decodeFailureText(error) + QStringLiteral("\n轻触此处重新选择照片。"));
        return;
    }
    message_->showText({});
    showPhoto(photo);
}

void CutoutView::reportFailure(const QString& text, const QString& what) {
    qCWarning(platform::lcVanelle) << "CutoutView: cannot show" << what << "-" << text;
    message_->showText(text + QStringLiteral("\n轻触此处重新选择照片。"));
}

void CutoutView::showPhoto(platform::BitmapPtr photo) {
    bmp_ = std::move(photo);
    rotateNum_ = 0;
    stage_->setPhoto(bmp_);
    stage_->setQuarterTurns(0);  // and fits
    updateButtons();
}

void CutoutView::turnBy(int quarterTurns) {
    if (!bmp_) return;
    rotateNum_ += quarterTurns;
    stage_->setQuarterTurns(rotateNum_);
}

void CutoutView::cut() {
    if (!bmp_) return;
    // What the viewport shows, in the stage's own space (the turned photo's
    // pixels), widened to whole pixels and kept on the photo.
    const platform::Node& canvas = stage_->movingCanvas();
    const QSize viewport = stage_->viewportSize();
    const QRectF shown =
        canvas.globalMatrix().inverted().mapRect(QRectF(0, 0, viewport.width(), viewport.height()));
    const QRect whole(QPoint(0, 0), stage_->photoSize());
    const QRect cut =
        QRect(QPoint(int(std::floor(shown.left())), int(std::floor(shown.top()))),
              QPoint(int(std::ceil(shown.right())) - 1, int(std::ceil(shown.bottom())) - 1)) &
        whole;
    if (cut.width() < kSmallestCut || cut.height() < kSmallestCut) {
        qCWarning(platform::lcVanelle)
            << "CutoutView: cut of" << cut << "too small; kept the photo";
        return;
    }
    // One pixel per photo pixel: the cut part at full resolution, upright as shown.
    platform::BitmapPtr part = platform::captureNode(canvas, platform::Matrix{}, cut, false);
    if (!part) {
        qCWarning(platform::lcVanelle) << "CutoutView: the cut" << cut << "gave no picture";
        return;
    }
    showPhoto(std::move(part));
}

void CutoutView::next() {
    if (!bmp_) return;
    const QSize turned = stage_->photoSize();
    const double s = double(kHandedOnSide) / std::max(bmp_->width(), bmp_->height());
    // The stage's own space, whatever the zoom and pan: the whole photo.
    const QRect target(0, 0, int(std::lround(turned.width() * s)),
                       int(std::lround(turned.height() * s)));
    platform::BitmapPtr reduced = platform::captureNode(
        stage_->movingCanvas(), platform::Matrix::scaling(s, s), target, true);
    if (!reduced) {
        qCWarning(platform::lcVanelle) << "CutoutView: the photo could not be reduced";
        return;
    }
    initialItem_ = std::make_shared<InitialItem>();
    initialItem_->setBitmap(std::move(reduced));
    // The full-size pixels are no longer needed by anyone.
    bmp_.reset();
    stage_->backgroundImg().setBitmap(nullptr);
    updateButtons();
    navigator()->pushView<LocateFaceView>(initialItem_);
}
