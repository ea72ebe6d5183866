#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <vector>

// The asset paths of one built-in model photo. `source` is the photo shown in
// the selection grid and handed to the design screen; `name` and `thumb` travel
// with it.
struct ModelImagePath {
    QString name;
    QString source;
    QString thumb;
};

// The catalogue of the four built-in model photos and their stored landmarks.
// Every list is indexed by the model's row (0 to 3). The point lists are flat
// x0, y0, x1, y1, ... in pixels of that model's photo (origin top-left, y down):
// 8 face points, 14 eye and brow points, 14 mouth points (outer then inner lip
// contour; a closed mouth has its inner points all at 0, 0).
// The tables are constants: every reader makes its own instance.
class ModelData {
  public:
    static constexpr int FACE_POINTS = 8;
    static constexpr int EYE_POINTS = 14;
    static constexpr int MOUTH_POINTS = 14;

    ModelData();

    const std::vector<ModelImagePath> ImagePath;
    const std::vector<std::vector<int>> FacePoint;
    const std::vector<std::vector<int>> EyePoint;
    const std::vector<std::vector<int>> MouthPoint;

    int count() const { return static_cast<int>(ImagePath.size()); }

    // The first row whose `source` equals `source` exactly; row 0 when none does.
    int rowOfSource(const QString& source) const;

    // Row lookups. A row outside 0 .. count()-1 reads row 0, the same fallback
    // as an unknown source, instead of reading past the tables.
    const ModelImagePath& imagePath(int row) const;
    // The landmarks of one model as points in its photo's pixels, in index order.
    QList<QPointF> facePoints(int row) const;
    QList<QPointF> eyePoints(int row) const;
    QList<QPointF> mouthPoints(int row) const;

  private:
    int checkedRow(int row) const;
};
