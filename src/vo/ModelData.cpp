/*
 * Holds the sample models as parallel tables of picture paths and landmark coordinates, joined by
 * row number. Landmarks are stored as flat x, y lists and become points only when asked for. The
 * row accessors pass their argument through checkedRow, which replaces a bad row by 0 with a
 * warning.
 */
#include "vo/ModelData.h"

#include "platform/Log.h"

namespace {

// Takes the numbers two at a time, so {307, 115, 474, 227} becomes (307, 115) and (474, 227). An
// empty list gives no points.
QList<QPointF> pairsToPoints(const std::vector<int>& flat) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(flat.size() / 2));
    // Testing i + 1 leaves out a last number without a partner and, unlike size() - 1, cannot wrap
    // round on an empty list.
    for (std::size_t i = 0; i + 1 < flat.size(); i += 2)
        points.append(QPointF(flat[i], flat[i + 1]));
    return points;
}

}  // namespace

// Row i of all four tables describes the same model, and names do not equal rows: model5 is row 3.
// Each row has 8 face, 14 eye and 14 mouth points. The mouth row of model2 ends in seven (0, 0)
// pairs, which mouthPoints returns like the others.
ModelData::ModelData()
    : ImagePath{
          {"model1", "assets/model/m1.jpg", "assets/model/mth1.jpg"},
          {"model2", "assets/model/m2.jpg", "assets/model/mth2.jpg"},
          {"model3", "assets/model/m3.jpg", "assets/model/mth3.jpg"},
          {"model5", "assets/model/m5.jpg", "assets/model/mth5.jpg"},
      },
      FacePoint{
          {307, 115, 474, 227, 475, 415, 446, 560, 311, 672, 181, 573, 144, 422, 133, 217},
          {312, 76, 462, 173, 463, 345, 434, 485, 312, 575, 201, 490, 166, 351, 183, 166},
          {379, 135, 547, 250, 551, 452, 526, 616, 380, 729, 239, 620, 205, 452, 213, 244},
          {387, 133, 559, 256, 561, 457, 541, 577, 361, 714, 209, 564, 194, 437, 207, 245},
      },
      EyePoint{
          {201, 416, 266, 424, 235, 403, 227, 430, 181, 374, 266, 379, 213, 369,
           351, 421, 418, 406, 382, 398, 390, 425, 347, 374, 428, 358, 400, 358},
          {213, 345, 268, 350, 241, 332, 236, 354, 197, 301, 272, 315, 221, 302,
           345, 347, 405, 335, 371, 325, 379, 349, 335, 315, 419, 297, 383, 297},
          {269, 440, 335, 447, 303, 427, 298, 450, 253, 401, 333, 411, 286, 398,
           424, 449, 492, 442, 455, 429, 461, 450, 419, 415, 505, 405, 464, 402},
          {251, 416, 322, 426, 291, 410, 284, 426, 226, 373, 328, 375, 266, 360,
           425, 432, 489, 421, 456, 414, 461, 433, 422, 382, 519, 375, 479, 362},
      },
      MouthPoint{
          {247, 561, 380, 556, 315, 558, 297, 555, 329, 554, 275, 604, 350, 601,
           252, 563, 372, 559, 313, 565, 288, 564, 332, 562, 279, 584, 343, 582},
          {264, 479, 363, 477, 310, 476, 296, 473, 326, 472, 285, 500, 337, 502,
           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
          {298, 581, 461, 584, 383, 586, 366, 581, 398, 581, 337, 635, 430, 634,
           309, 584, 450, 585, 382, 596, 359, 591, 409, 588, 346, 617, 420, 613},
          {278, 563, 468, 568, 370, 570, 350, 566, 393, 567, 316, 615, 423, 620,
           291, 570, 460, 571, 370, 587, 334, 582, 406, 585, 331, 597, 407, 603},
      } {}

// A result of 0 means either the first model or an unknown source; only the warning tells them
// apart.
int ModelData::rowOfSource(const QString& source) const {
    for (int row = 0; row < count(); ++row) {
        if (ImagePath[static_cast<std::size_t>(row)].source == source) return row;
    }
    qCWarning(platform::lcVanelle)
        << "ModelData: no model with source" << source << "- row 0 instead";
    return 0;
}

// The limit is count() for every table, so each landmark table needs a row for every row number
// below it.
int ModelData::checkedRow(int row) const {
    if (row >= 0 && row < count()) return row;
    qCWarning(platform::lcVanelle) << "ModelData: row" << row << "out of range - row 0 instead";
    return 0;
}

const ModelImagePath& ModelData::imagePath(int row) const {
    return ImagePath[static_cast<std::size_t>(checkedRow(row))];
}

// Builds a new list on each call, so changing the result leaves the table untouched.
QList<QPointF> ModelData::facePoints(int row) const {
    return pairsToPoints(FacePoint[static_cast<std::size_t>(checkedRow(row))]);
}

QList<QPointF> ModelData::eyePoints(int row) const {
    return pairsToPoints(EyePoint[static_cast<std::size_t>(checkedRow(row))]);
}

QList<QPointF> ModelData::mouthPoints(int row) const {
    return pairsToPoints(MouthPoint[static_cast<std::size_t>(checkedRow(row))]);
}
