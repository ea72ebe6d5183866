/*
 * Loads three OpenCV classifiers from one folder and runs them over grey images. The constructor
 * marks the set ready when all three load; otherwise both detection calls return no rects.
 * shared() keeps one current set and replaces it when the folder changes, while callers holding
 * the old pointer keep that set alive.
 */
#include "utilities/calibrate/Cascades.h"

#include <QDir>
#include <QFileInfo>

#include "platform/Log.h"

namespace calibrate {

namespace {
// Steps between the sizes the cascades scan: the fits refine the face's box
// and the eyes' centres, so coarse steps cost no accuracy, only time saved.
constexpr double kFaceScaleStep = 1.2;
constexpr double kEyeScaleStep = 1.15;

bool loadCascade(cv::CascadeClassifier& classifier, const QString& folder, const char* file) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(file));
    if (!QFileInfo::exists(path)) {
        qCWarning(platform::lcVanelle)
            << "calibration: no cascade file" << path << "(Debian package opencv-data)";
        return false;
    }
    bool loaded = false;
    try {
        loaded = classifier.load(path.toStdString());
    } catch (const cv::Exception& e) {
        qCWarning(platform::lcVanelle) << "calibration: OpenCV refused" << path << e.what();
        return false;
    }
    if (!loaded) qCWarning(platform::lcVanelle) << "calibration: cannot read the cascade" << path;
    return loaded;
}
}  // namespace

Cascades::Cascades(const QString& folder) {
    // All three loads run before their results are combined, so one bad file does not hide the
    // warnings about the others.
    const bool face = loadCascade(face_, folder, FACE_FILE);
    const bool eye = loadCascade(eye_, folder, EYE_FILE);
    const bool glasses = loadCascade(glassesEye_, folder, GLASSES_EYE_FILE);
    ready_ = face && eye && glasses;
}

std::shared_ptr<Cascades> Cascades::shared() {
    static std::mutex guard;
    static std::shared_ptr<Cascades> set;
    static QString setFolder;
    const QString folder = qEnvironmentVariableIsSet("VANELLE_CASCADES")
                               ? qEnvironmentVariable("VANELLE_CASCADES")
                               : QString::fromLatin1(DEBIAN_FOLDER);
    const std::lock_guard lock(guard);
    // A set that failed to load is kept as well, so files added later to the same folder are not
    // picked up.
    if (!set || folder != setFolder) {
        set = std::make_shared<Cascades>(folder);
        setFolder = folder;
    }
    return set;
}

std::vector<cv::Rect> Cascades::faces(const cv::Mat& gray, int minSide) const {
    std::vector<cv::Rect> found;
    // Read without the lock: ready_ is written only during construction.
    if (!ready_ || gray.empty()) return found;
    const std::lock_guard guard(lock_);
    face_.detectMultiScale(gray, found, kFaceScaleStep, 3, 0, cv::Size(minSide, minSide));
    return found;
}

std::vector<cv::Rect> Cascades::eyes(const cv::Mat& gray, int minSide, int maxSide) const {
    std::vector<cv::Rect> found;
    if (!ready_ || gray.empty()) return found;
    const std::lock_guard guard(lock_);
    const cv::Size smallest(minSide, minSide), largest(maxSide, maxSide);
    eye_.detectMultiScale(gray, found, kEyeScaleStep, 3, 0, smallest, largest);
    // The second pass adds to the first: one plain find and two from the glasses cascade give
    // three rects, perhaps two on the same eye, and nothing here merges them.
    if (found.size() < 2) {
        std::vector<cv::Rect> behindGlasses;
        glassesEye_.detectMultiScale(gray, behindGlasses, kEyeScaleStep, 3, 0, smallest, largest);
        found.insert(found.end(), behindGlasses.begin(), behindGlasses.end());
    }
    return found;
}

}  // namespace calibrate
