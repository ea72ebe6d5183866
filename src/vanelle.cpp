#include "vanelle.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QScreen>

#include "views/AppStyle.h"
#include "views/vanelleHomeView.h"
#include "views/wizard/CutoutView.h"
#include "vo/PublicData.h"

namespace {
vanelle* g_app = nullptr;

// The local file that a drag carries, or an empty string when it carries
// anything else (several files, a web address, text).
QString draggedLocalFile(const QMimeData* mime) {
    if (!mime || !mime->hasUrls()) return {};
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return {};
    return urls.first().toLocalFile();
}

double screenDotsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->physicalDotsPerInch() : 0.0;
}
}  // namespace

vanelle::vanelle(QWidget* parent, double dotsPerInch)
    : QWidget(parent), navigator_(new platform::ViewNavigator(this)) {
    g_app = this;
    platform::EventDispatcher::setRoot(this);
    PublicData::init(dotsPerInch > 0 ? dotsPerInch : screenDotsPerInch());
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        applyAppStyle(*app, PublicData::one_cm());
    setObjectName("vanelle");
    setMinimumSize(minimumWindowSize());
    setWindowTitle(QStringLiteral("Vanelle 美妆试妆"));
    setAcceptDrops(true);
}

vanelle::~vanelle() {
    // Screens go before the application object stops being the event root.
    delete navigator_;
    navigator_ = nullptr;
    if (g_app == this) g_app = nullptr;
    if (platform::EventDispatcher::root() == this) platform::EventDispatcher::setRoot(nullptr);
}

vanelle* vanelle::instance() {
    return g_app;
}

QSize vanelle::defaultWindowSize(const QSize& available) {
    // 9:16 portrait, as large as fits in 90 % of the available height.
    int h = std::max(480, available.height() * 9 / 10);
    int w = h * 9 / 16;
    if (w > available.width() && available.width() > 0) {
        w = available.width();
        h = w * 16 / 9;
    }
    return QSize(w, h).expandedTo(minimumWindowSize());
}

void vanelle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    navigator_->setGeometry(rect());
}

void vanelle::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first screen is built once the window has its size, so that it can
    // size its controls from the screen's width and height.
    if (!started_) {
        started_ = true;
        navigator_->setGeometry(rect());
        navigator_->pushView<vanelleHomeView>();
    }
}

void vanelle::openPhoto(const QString& localPath) {
    if (auto* cutout = qobject_cast<CutoutView*>(navigator_->activeView())) {
        cutout->loadPhoto(localPath);
        return;
    }
    navigator_->popToFirstView();
    navigator_->pushView<CutoutView>(localPath);
}

void vanelle::dragEnterEvent(QDragEnterEvent* event) {
    if (!draggedLocalFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void vanelle::dropEvent(QDropEvent* event) {
    const QString path = draggedLocalFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    openPhoto(path);
}
