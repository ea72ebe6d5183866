#pragma once

#include <QString>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>
#include <vector>

namespace calibrate {

// OpenCV's Haar cascades for frontal faces and eyes, read from the folder
// that Debian's opencv-data installs them in. A classifier keeps scratch
// state while it runs, so every detection takes the set's lock: one set
// serves every worker thread.
class Cascades {
  public:
    static constexpr const char* DEBIAN_FOLDER = "/usr/share/opencv4/haarcascades";
    static constexpr const char* FACE_FILE = "haarcascade_frontalface_alt2.xml";
    static constexpr const char* EYE_FILE = "haarcascade_eye.xml";
    // Spectacles hide the plain eye cascade's dark-pupil pattern behind
    // frames and glints; this one was trained on eyes behind them too.
    static constexpr const char* GLASSES_EYE_FILE = "haarcascade_eye_tree_eyeglasses.xml";

    // Reads the cascades of `folder`; a file that is missing or unreadable is
    // warned about and leaves the set not ready.
    explicit Cascades(const QString& folder);

    // The set the application uses: the folder named by VANELLE_CASCADES,
    // else Debian's; read on first use, and again only when that changes.
    static std::shared_ptr<Cascades> shared();

    bool isReady() const { return ready_; }

    // Faces in a lightness image, at least `minSide` pixels wide; each rect
    // in the image's pixels.
    std::vector<cv::Rect> faces(const cv::Mat& gray, int minSide) const;
    // Eyes in a lightness image (usually a part of a face), in its pixels,
    // `minSide` to `maxSide` wide: the plain cascade's finds, or the
    // spectacles one's when the plain one finds fewer than two.
    std::vector<cv::Rect> eyes(const cv::Mat& gray, int minSide, int maxSide) const;

  private:
    mutable std::mutex lock_;
    mutable cv::CascadeClassifier face_, eye_, glassesEye_;
    bool ready_ = false;
};

}  // namespace calibrate
