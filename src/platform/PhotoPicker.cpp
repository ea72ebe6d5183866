#include "platform/PhotoPicker.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMetaObject>
#include <QStandardPaths>
#include <QStringList>

#include "platform/Event.h"

namespace platform {

PhotoPicker::PhotoPicker(QWidget* parent) : parent_(parent) {}

PhotoPicker::~PhotoPicker() {
    if (!dialog_) return;
    // Only our own connections: Qt's (the style's cache clean-up on the
    // dialog's destruction, among others) must still hear the dialog go.
    QObject::disconnect(selected_);
    QObject::disconnect(rejected_);
    dialog_->hide();
    // We may be destroyed by a listener while the dialog is still emitting.
    dialog_->deleteLater();
}

bool PhotoPicker::isSupported() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

QString PhotoPicker::imageNameFilter() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("图片 (%1)").arg(patterns.join(QLatin1Char(' ')));
}

bool PhotoPicker::isOpen() const {
    return dialog_ && dialog_->isVisible();
}

void PhotoPicker::browseForImage() {
    if (!isSupported()) {
        // Reported from the loop, like every other outcome.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive = std::weak_ptr<char>(lifetime_)] {
                if (alive.lock()) report(ERROR);
            },
            Qt::QueuedConnection);
        return;
    }
    if (dialog_) {
        dialog_->show();
        dialog_->raise();
        return;
    }
    QString start = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (start.isEmpty() || !QFileInfo(start).isDir()) start = QDir::homePath();
    dialog_ = new QFileDialog(parent_, QStringLiteral("选择照片"), start, imageNameFilter());
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    dialog_->setFileMode(QFileDialog::ExistingFile);
    dialog_->setAcceptMode(QFileDialog::AcceptOpen);
    selected_ =
        QObject::connect(dialog_, &QFileDialog::fileSelected, dialog_, [this](const QString& path) {
            const QFileInfo info(path);
            if (info.isFile() && info.isReadable())
                report(SELECT, info.absoluteFilePath());
            else
                report(ERROR, path);
        });
    rejected_ = QObject::connect(dialog_, &QDialog::rejected, dialog_, [this] { report(CANCEL); });
    dialog_->open();
}

void PhotoPicker::report(const char* type, const QString& path) {
    ValueEvent<QString> event(type, path);
    dispatchEvent(event);  // a listener may destroy this picker: touch nothing after
}

}  // namespace platform
