#pragma once

#include <QImage>
#include <QObject>
#include <functional>

#include "utilities/calibrate/Calibrator.h"

namespace calibrate {

// Runs one calibration of `photo` on Qt's global thread pool with the
// shared cascades, and hands the result to `done` on the GUI thread, once
// the event loop gets to it; not at all when `owner` is gone by then.
// Call from the GUI thread. `photo` is a shallow copy: the job only reads it.
void startCalibration(const QImage& photo, const CalibrationRequest& request, QObject* owner,
                      std::function<void(const Calibration&)> done);

}  // namespace calibrate
