#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "platform/EventDispatcher.h"

class QFileDialog;
class QWidget;

namespace platform {

// The device's photo library, on a desktop: a file dialog that lets the user
// choose one image file. The outcome arrives later, from the event loop, as
// one event dispatched on the picker:
//   PhotoPicker::SELECT ("select"): a ValueEvent<QString> with the chosen
//       file's local path, to be handed to ImageLoader::loadFile;
//   PhotoPicker::CANCEL ("cancel"): the user closed the browser;
//   PhotoPicker::ERROR ("error"): the browser could not be opened, or the
//       chosen file cannot be read.
class PhotoPicker : public EventDispatcher {
  public:
    static constexpr const char* SELECT = "select";
    static constexpr const char* CANCEL = "cancel";
    static constexpr const char* ERROR = "error";

    // `parent`: the window over which the browser opens (may be null).
    explicit PhotoPicker(QWidget* parent = nullptr);
    ~PhotoPicker() override;

    // Whether this process can show the browser (it runs a QApplication).
    static bool isSupported();
    // Opens the browser; a browser that is already open is brought forward.
    void browseForImage();
    bool isOpen() const;
    // The file name patterns offered, from the formats this build decodes.
    static QString imageNameFilter();

  private:
    void report(const char* type, const QString& path = {});

    QWidget* parent_;
    QPointer<QFileDialog> dialog_;
    QMetaObject::Connection selected_, rejected_;
    // Tells a queued report whether the picker still exists.
    std::shared_ptr<char> lifetime_ = std::make_shared<char>();
};

}  // namespace platform
