#pragma once

#include <QImage>
#include <QPointF>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace calibrate {

class Cascades;

// Which dots of a photo to fit.
struct CalibrationRequest {
    bool face = false;           // the 8 face dots
    bool eyes = false;           // the 14 eye and brow dots
    std::size_t mouthCount = 0;  // 0 (none), 7 or 14 mouth dots
    // Photo pixels: the middle of the dots the user sees, which picks the
    // face when the photo holds several.
    std::optional<QPointF> near;
};

struct Calibration {
    enum class Outcome {
        Fitted,
        NoFace,      // no face in the photo: nothing to fit
        NoDetector,  // the cascade files could not be read
    };
    Outcome outcome = Outcome::NoFace;
    // Photo pixels, in the landmark lists' orders; empty when not asked for
    // or not fitted.
    std::vector<QPointF> face, eyes, mouth;
};

// Fits the dots of one photo to the face the cascades find in it: the eyes
// first, as every other proportion is in eye distances, then the mouth
// below them and the outline around both. Stateless but for the shared
// cascades, so several may run at once on different threads.
class Calibrator {
  public:
    explicit Calibrator(std::shared_ptr<const Cascades> cascades);

    // Space: `photo` pixels in and out.
    Calibration run(const QImage& photo, const CalibrationRequest& request) const;

  private:
    std::shared_ptr<const Cascades> cascades_;
};

}  // namespace calibrate
