#include "utilities/calibrate/CalibrationJob.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include "utilities/calibrate/Cascades.h"

namespace calibrate {

void startCalibration(const QImage& photo, const CalibrationRequest& request, QObject* owner,
                      std::function<void(const Calibration&)> done) {
    QPointer<QObject> guard(owner);
    QThreadPool::globalInstance()->start([photo, request, guard, done = std::move(done)] {
        Calibration result = Calibrator(Cascades::shared()).run(photo, request);
        // Posted to the application, which outlives every screen; the guard is
        // read only there, on the GUI thread.
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;  // the application has quit meanwhile
        QMetaObject::invokeMethod(
            app,
            [guard, done, result = std::move(result)] {
                if (guard) done(result);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace calibrate
