#include "views/DesignCanvas.h"

#include <QResizeEvent>

#include "events/SendImageEvent.h"
#include "platform/Renderer.h"
#include "utilities/pool/SpritePool.h"
#include "vanelle.h"
#include "views/MainBodyView.h"
#include "views/component/PhotoStage.h"
#include "views/component/VImageTextCell.h"
#include "vo/InterfacePictures.h"

DesignCanvas::DesignCanvas(QWidget* parent)
    : QWidget(parent),
      WidgetDispatcher(this),
      stage_(new PhotoStage(this)),
      layerHolder_(std::make_shared<platform::Node>()),
      photoClip_(std::make_shared<platform::Node>()) {
    // The photo with all its make-up and hair is kept drawn between frames:
    // a pan copies it, a pinch shows it transformed, a change draws again
    // only where it changed.
    stage_->movingCanvas().setKeepsComposite(true);
    // Holders in the order of the kinds: later ones are drawn over earlier ones.
    stage_->movingCanvas().addChild(layerHolder_);
    for (auto& holder : holders_) {
        holder = std::make_shared<platform::Node>();
        layerHolder_->addChild(holder);
    }

    backBtn_ = stage_->controlBar()->addButton("backBtn", QStringLiteral("首页"),
                                               interfacePicturePath(InterfacePicture::HomeIcon));
    adjustBtn_ = stage_->controlBar()->addButton(
        "adjustBtn", QStringLiteral("调整"), interfacePicturePath(InterfacePicture::AdjustIcon));
    designBtn_ = stage_->controlBar()->addButton(
        "designBtn", QStringLiteral("上妆"), interfacePicturePath(InterfacePicture::PaletteIcon));
    hairBtn_ = stage_->controlBar()->addButton("hairBtn", QString::fromUtf8(HAIR_BUTTON_LABEL),
                                               interfacePicturePath(InterfacePicture::HairIcon));
    clearBtn_ = stage_->controlBar()->addButton("clearBtn", QStringLiteral("清除"),
                                                interfacePicturePath(InterfacePicture::ClearIcon));
    contrastBtn_ = stage_->controlBar()->addButton(
        "contrastBtn", QStringLiteral("对比"), interfacePicturePath(InterfacePicture::CompareIcon));

    // Nothing is applied yet.
    contrastBtn_->setEnabled(false);
    clearBtn_->setEnabled(false);
    hairBtn_->setEnabled(false);

    connect(stage_->controlBar(), &ControlBar::resized, this, [this] { layoutControlBar(); });
    connect(backBtn_, &QAbstractButton::clicked, this,
            [this] { dispatchPlain(MainBodyView::CHANGE_STATE); });
    connect(adjustBtn_, &QAbstractButton::clicked, this,
            [this] { dispatchPlain(MainBodyView::ADJUST_DOT); });
    connect(designBtn_, &QAbstractButton::clicked, this,
            [this] { dispatchPlain(START_TO_DESIGN); });
    connect(clearBtn_, &QAbstractButton::clicked, this, [this] { clearAll(); });
    connect(hairBtn_, &QAbstractButton::clicked, this, [this] { toggleHairReshaping(); });
    connect(contrastBtn_, &QAbstractButton::clicked, this, [this] {
        SendImageEvent snap(SendImageEvent::SNAP_BITMAP, takeSnapshot());
        dispatchEvent(snap);
    });
}

DesignCanvas::~DesignCanvas() {
    // The pool's layers are this canvas's until another canvas makes its own.
    SpritePool::release(layerPool_);
}

void DesignCanvas::dispatchPlain(const char* type) {
    platform::Event e(type, true);
    dispatchEvent(e);
}

void DesignCanvas::setBitmap(platform::BitmapPtr photo) {
    if (!photo) return;
    photoClip_->graphics().clear();
    photoClip_->graphics().beginFill(0x000000, 1);
    photoClip_->graphics().drawRect(0, 0, photo->width(), photo->height());
    photoClip_->graphics().endFill();
    stage_->setPhoto(std::move(photo));
}

void DesignCanvas::creationComplete(int screenWidth, int screenHeight) {
    // A fresh set of layers for this canvas; the layers of an earlier canvas
    // stay with it.
    layerPool_ = SpritePool::initialize();
    resize(screenWidth, screenHeight);
    stage_->layoutForScreen(screenWidth, screenHeight);
    // Shown again after the comparison or re-adjustment screen: the layers
    // follow the record's present values and the dots' present positions.
    if (auto* app = vanelle::instance())
        viewAdded_ =
            app->subscribe(vanelle::VIEW_ADDED, [this](platform::Event&) { rebuildApplied(); });
    stage_->onPress = [this] { setEyeShadowBlend(platform::BlendMode::Multiply); };
    stage_->onRelease = [this] { setEyeShadowBlend(platform::BlendMode::Custom); };
    stage_->onZoomed = [this](double) {
        if (isApplied(LayerKind::Hair)) fitHairDotsToZoom();
    };
    stage_->enableInput();
}

void DesignCanvas::layoutControlBar() {
    QWidget* bar = stage_->controlBar();
    VImageTextCell* order[6] = {backBtn_, adjustBtn_, designBtn_,
                                hairBtn_, clearBtn_,  contrastBtn_};
    // Control bar space: six equal columns that together fill the bar's width.
    const int n = 6;
    const int h = bar->height();
    for (int i = 0; i < n; ++i) {
        const int left = i * bar->width() / n, right = (i + 1) * bar->width() / n;
        order[i]->setGeometry(left, 0, right - left, h);
    }
}

void DesignCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    stage_->resize(size());  // the bar's resize lays the buttons out
}

platform::BitmapPtr DesignCanvas::takeSnapshot() const {
    const QSize photo = stage_->photoSize();
    if (photo.isEmpty()) return nullptr;
    // Identity: one snapshot pixel per photo pixel, whatever the zoom and pan.
    return platform::captureNode(stage_->movingCanvas(), platform::Matrix{},
                                 QRect(QPoint(0, 0), photo), true);
}
