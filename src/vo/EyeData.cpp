/*
 * Holds the eye make-up catalogue as literal rows and answers path lookups on it. The constructor
 * fills eight tables from the row functions below and nothing changes them afterwards, so a row
 * number found once stays valid for the life of the instance. Every lookup scans with findRow; the
 * shadow, liner and thumbnail lookups then go through rowOrFirst, which turns a miss into row 0
 * with a warning, while the two lash template lookups turn it into a null pointer. Paired tables
 * are joined by row number alone, so both lists of a pair must keep the same length and order.
 */
#include "vo/EyeData.h"

#include "platform/Log.h"

namespace {

// The position of a row counts, not the number in its file name: the numbers have gaps, so
// eyeShadowStyle_10 sits in row 7. A row added, removed or moved here needs the same change at the
// same place in eyeShadowRows, or later styles get another style's thumbnail and presets. In each
// row p1 lies left of p2, and p3 has the smallest y because y grows downwards.
std::vector<EyeShadowStyleRow> eyeShadowStyleRows() {
    return {
        {"assets/eyeShadowStyle/eyeShadowStyle_00.png", {60, 94}, {169, 95}, {110, 65}},
        {"assets/eyeShadowStyle/eyeShadowStyle_01.png", {65, 82}, {173, 95}, {120, 58}},
        {"assets/eyeShadowStyle/eyeShadowStyle_02.png", {65, 82}, {173, 95}, {120, 58}},
        {"assets/eyeShadowStyle/eyeShadowStyle_03.png", {80, 90}, {197, 97}, {130, 60}},
        {"assets/eyeShadowStyle/eyeShadowStyle_04.png", {80, 96}, {205, 100}, {137, 69}},
        {"assets/eyeShadowStyle/eyeShadowStyle_06.png", {80, 96}, {202, 109}, {145, 73}},
        {"assets/eyeShadowStyle/eyeShadowStyle_07.png", {70, 89}, {202, 104}, {141, 65}},
        {"assets/eyeShadowStyle/eyeShadowStyle_10.png", {80, 96}, {194, 107}, {134, 73}},
        {"assets/eyeShadowStyle/eyeShadowStyle_11.png", {80, 137}, {193, 147}, {147, 113}},
        {"assets/eyeShadowStyle/eyeShadowStyle_21.png", {80, 138}, {195, 141}, {140, 110}},
        {"assets/eyeShadowStyle/eyeShadowStyle_22.png", {83, 144}, {205, 141}, {140, 112}},
        {"assets/eyeShadowStyle/eyeShadowStyle_23.png", {80, 138}, {205, 141}, {140, 110}},
        {"assets/eyeShadowStyle/eyeShadowStyle_24.png", {80, 138}, {205, 141}, {140, 110}},
        {"assets/eyeShadowStyle/eyeShadowStyle_25.png", {80, 138}, {205, 141}, {140, 110}},
        {"assets/eyeShadowStyle/eyeShadowStyle_26.png", {78, 137}, {205, 141}, {140, 105}},
        {"assets/eyeShadowStyle/eyeShadowStyle_27.png", {78, 137}, {204, 141}, {140, 105}},
        {"assets/eyeShadowStyle/eyeShadowStyle_30.png", {81, 100}, {198, 106}, {140, 67}},
        {"assets/eyeShadowStyle/eyeShadowStyle_31.png", {80, 100}, {202, 106}, {142, 64}},
        {"assets/eyeShadowStyle/eyeShadowStyle_32.png", {80, 100}, {202, 106}, {142, 64}},
        {"assets/eyeShadowStyle/eyeShadowStyle_33.png", {80, 100}, {202, 106}, {142, 64}},
        {"assets/eyeShadowStyle/eyeShadowStyle_34.png", {80, 100}, {202, 106}, {142, 64}},
        {"assets/eyeShadowStyle/eyeShadowStyle_35.png", {80, 100}, {202, 106}, {142, 64}},
        {"assets/eyeShadowStyle/eyeShadowStyle_36.png", {80, 100}, {202, 106}, {142, 64}},
        {"assets/eyeShadowStyle/eyeShadowStyle_37.png", {76, 95}, {215, 117}, {150, 66}},
        {"assets/eyeShadowStyle/eyeShadowStyle_39.png", {80, 100}, {202, 106}, {142, 64}},
        {"assets/eyeShadowStyle/eyeShadowStyle_40.png", {80, 100}, {202, 106}, {142, 64}},
        {"assets/eyeShadowStyle/eyeShadowStyle_41.png", {76, 95}, {215, 117}, {150, 66}},
        {"assets/eyeShadowStyle/eyeShadowStyle_42.png", {80, 100}, {202, 106}, {142, 64}},
        {"assets/eyeShadowStyle/eyeShadowStyle_43.png", {72, 101}, {218, 112}, {142, 64}},
    };
}

// Row i belongs to row i of eyeShadowStyleRows. The region count equals the number of colours
// whose alpha byte is 0xFF: eyeshadow_03 has count 2, with red and green at 0xFF and blue at 0x00.
// Colours and opacities correspond by position, so two colours can only be swapped together with
// their opacities: eyeshadow_06 has 0xFFF2F7F8 at 0.8 and 0xFF061E21 at 0.4 for red and green, and
// eyeshadow_07 has the same two pairs the other way round.
std::vector<EyeShadowRow> eyeShadowRows() {
    return {
        {"assets/eyeshadow/eyeshadow_00.jpg", 1, 0x00112233u, 0x00112233u, 0xFFB58BC0u, 0.5, 0, 0},
        {"assets/eyeshadow/eyeshadow_01.jpg", 1, 0x00112233u, 0x00112233u, 0xFFB58BC0u, 0.5, 0, 0},
        {"assets/eyeshadow/eyeshadow_02.jpg", 1, 0x00112233u, 0x00112233u, 0xFFB58BC0u, 0.5, 0, 0},
        {"assets/eyeshadow/eyeshadow_03.jpg", 2, 0xFFF2F7F8u, 0xFF061E21u, 0x00B58BC0u, 0.8, 0.4,
         0.5},
        {"assets/eyeshadow/eyeshadow_04.jpg", 3, 0xFFF2F7F8u, 0xFFC9E190u, 0xFFB58BC0u, 0.8, 0.5,
         0.5},
        {"assets/eyeshadow/eyeshadow_06.jpg", 2, 0xFFF2F7F8u, 0xFF061E21u, 0x00112233u, 0.8, 0.4,
         0.5},
        {"assets/eyeshadow/eyeshadow_07.jpg", 2, 0xFF061E21u, 0xFFF2F7F8u, 0x00112233u, 0.4, 0.8,
         0.5},
        {"assets/eyeshadow/eyeshadow_10.jpg", 2, 0xFFF2F7F8u, 0xFF061E21u, 0x00112233u, 0.8, 0.4,
         0.5},
        {"assets/eyeshadow/eyeshadow_11.jpg", 3, 0xFF570F03u, 0xFFC9E190u, 0xFFB58BC0u, 0.5, 0.5,
         0.5},
        {"assets/eyeshadow/eyeshadow_21.jpg", 1, 0xFF570F03u, 0x00112233u, 0x00112233u, 0.5, 0.5,
         0.5},
        {"assets/eyeshadow/eyeshadow_22.jpg", 1, 0xFF570F03u, 0x00112233u, 0x00112233u, 0.5, 0.5,
         0.5},
        {"assets/eyeshadow/eyeshadow_23.jpg", 1, 0xFF570F03u, 0x00112233u, 0x00112233u, 0.5, 0.5,
         0.5},
        {"assets/eyeshadow/eyeshadow_24.jpg", 1, 0xFF570F03u, 0x00112233u, 0x00112233u, 0.5, 0.5,
         0.5},
        {"assets/eyeshadow/eyeshadow_25.jpg", 1, 0xFF570F03u, 0x00112233u, 0x00112233u, 0.5, 0.5,
         0.5},
        {"assets/eyeshadow/eyeshadow_26.jpg", 2, 0xFF570F03u, 0xFFC9E190u, 0x00112233u, 0.5, 0.5,
         0.5},
        {"assets/eyeshadow/eyeshadow_27.jpg", 2, 0xFFF2F7F8u, 0xFF061E21u, 0x00112233u, 0.8, 0.4,
         0.5},
        {"assets/eyeshadow/eyeshadow_30.jpg", 3, 0xFF570F03u, 0xFFC9E190u, 0xFFB58BC0u, 0.5, 0.5,
         0.5},
        {"assets/eyeshadow/eyeshadow_31.jpg", 2, 0xFF061E21u, 0xFFF2F7F8u, 0x00112233u, 0.4, 0.8,
         0},
        {"assets/eyeshadow/eyeshadow_32.jpg", 3, 0xFF570F03u, 0xFFC9E190u, 0xFFB58BC0u, 0.5, 0.5,
         0.5},
        {"assets/eyeshadow/eyeshadow_33.jpg", 1, 0xFF570F03u, 0x00112233u, 0x00112233u, 0.5, 0.5,
         0.5},
        {"assets/eyeshadow/eyeshadow_34.jpg", 1, 0xFF570F03u, 0x00112233u, 0x00112233u, 0.5, 0.5,
         0.5},
        {"assets/eyeshadow/eyeshadow_35.jpg", 3, 0xFF570F03u, 0xFFC9E190u, 0xFFB58BC0u, 0.5, 0.5,
         0.5},
        {"assets/eyeshadow/eyeshadow_36.jpg", 3, 0xFF570F03u, 0xFFC9E190u, 0xFFB58BC0u, 0.5, 0.5,
         0.5},
        {"assets/eyeshadow/eyeshadow_37.jpg", 3, 0xFF570F03u, 0xFFC9E190u, 0xFFB58BC0u, 0.5, 0.5,
         0.5},
        {"assets/eyeshadow/eyeshadow_39.jpg", 1, 0xFF570F03u, 0x00112233u, 0x00112233u, 0.5, 0.5,
         0.5},
        {"assets/eyeshadow/eyeshadow_40.jpg", 3, 0xFF570F03u, 0xFFC9E190u, 0xFFB58BC0u, 0.5, 0.5,
         0.5},
        {"assets/eyeshadow/eyeshadow_41.jpg", 3, 0xFF570F03u, 0xFFC9E190u, 0xFFB58BC0u, 0.5, 0.5,
         0.5},
        {"assets/eyeshadow/eyeshadow_42.jpg", 3, 0xFF570F03u, 0xFFC9E190u, 0xFFB58BC0u, 0.5, 0.5,
         0.5},
        {"assets/eyeshadow/eyeshadow_43.jpg", 1, 0xFF570F03u, 0x00112233u, 0x00112233u, 0.5, 0.5,
         0.5},
    };
}

// The anchors must keep p3 above and p4 below the line from p1 to p2, since that line splits the
// template into its lid halves. In row 0 the line runs from (80, 138) to (200, 146) and passes y =
// 142.2 at x = 143, so p3 at y = 109 is above it; at x = 138 it passes y = 141.9, so p4 at y = 163
// is below it.
std::vector<EyeLinerStyleRow> eyeLinerStyleRows() {
    return {
        {"assets/eyeLinerStyle/eyeLinerStyle_00.png",
         {80, 138},
         {200, 146},
         {143, 109},
         {138, 163}},
        {"assets/eyeLinerStyle/eyeLinerStyle_01.png",
         {80, 138},
         {200, 146},
         {143, 109},
         {138, 163}},
        {"assets/eyeLinerStyle/eyeLinerStyle_02.png",
         {80, 138},
         {200, 146},
         {143, 109},
         {138, 163}},
        {"assets/eyeLinerStyle/eyeLinerStyle_03.png",
         {80, 138},
         {200, 146},
         {143, 109},
         {138, 163}},
        {"assets/eyeLinerStyle/eyeLinerStyle_04.png",
         {80, 138},
         {200, 146},
         {143, 109},
         {138, 163}},
        {"assets/eyeLinerStyle/eyeLinerStyle_05.png",
         {80, 138},
         {200, 142},
         {143, 109},
         {136, 160}},
        {"assets/eyeLinerStyle/eyeLinerStyle_06.png",
         {80, 138},
         {200, 146},
         {143, 109},
         {138, 163}},
        {"assets/eyeLinerStyle/eyeLinerStyle_11.png",
         {80, 138},
         {200, 146},
         {143, 109},
         {138, 163}},
        {"assets/eyeLinerStyle/eyeLinerStyle_12.png",
         {80, 138},
         {200, 146},
         {143, 109},
         {138, 163}},
        {"assets/eyeLinerStyle/eyeLinerStyle_13.png",
         {87, 134},
         {200, 143},
         {143, 109},
         {138, 163}},
    };
}

// The blur applies to the template in the same row of eyeLinerStyleRows, so the two lists must be
// edited together. Styles 05, 11 and 13 use 8, the others 3. File numbers jump from 06 to 11,
// which makes eyeliner_11 row 7 in both lists.
std::vector<EyeLinerRow> eyeLinerRows() {
    return {
        {"assets/eyeliner/eyeliner_00.jpg", 3}, {"assets/eyeliner/eyeliner_01.jpg", 3},
        {"assets/eyeliner/eyeliner_02.jpg", 3}, {"assets/eyeliner/eyeliner_03.jpg", 3},
        {"assets/eyeliner/eyeliner_04.jpg", 3}, {"assets/eyeliner/eyeliner_05.jpg", 8},
        {"assets/eyeliner/eyeliner_06.jpg", 3}, {"assets/eyeliner/eyeliner_11.jpg", 8},
        {"assets/eyeliner/eyeliner_12.jpg", 3}, {"assets/eyeliner/eyeliner_13.jpg", 8},
    };
}

// The templates do not share one scale: the corners of eyeLashStyle_00 are 499 pixels apart in x
// (652 - 153), those of eyeLashStyle_19 only 112 (157 - 45). Anchors therefore fit only the PNG in
// their own row, and a picture replaced by one of another size needs new anchors.
std::vector<EyeLashStyleRow> eyeLashStyleRows() {
    return {
        {"assets/eyeLashStyle/eyeLashStyle_00.png", {153, 335}, {652, 306}, {375, 199}},
        {"assets/eyeLashStyle/eyeLashStyle_08.png", {153, 323}, {628, 291}, {390, 199}},
        {"assets/eyeLashStyle/eyeLashStyle_14.png", {161, 331}, {649, 303}, {409, 200}},
        {"assets/eyeLashStyle/eyeLashStyle_19.png", {45, 74}, {157, 64}, {99, 43}},
        {"assets/eyeLashStyle/eyeLashStyle_22.png", {41, 76}, {167, 73}, {99, 43}},
        {"assets/eyeLashStyle/eyeLashStyle_30.png", {41, 74}, {160, 65}, {99, 43}},
    };
}

// Same order as eyeLashStyleRows: mascara_19 and eyeLashStyle_19 are both row 3.
std::vector<MascaraRow> mascaraRows() {
    return {
        {"assets/mascara/mascara_00.jpg"}, {"assets/mascara/mascara_08.jpg"},
        {"assets/mascara/mascara_14.jpg"}, {"assets/mascara/mascara_19.jpg"},
        {"assets/mascara/mascara_22.jpg"}, {"assets/mascara/mascara_30.jpg"},
    };
}

// Uses the same row type as the upper lashes, but p3 is here the lowest lid point and so has the
// largest y of the three: in lowerEyeLashStyle_18 it is 90, against 75 and 80 for the corners.
std::vector<EyeLashStyleRow> lowerEyeLashStyleRows() {
    return {
        {"assets/eyeLashStyle/lowerEyeLashStyle_00.png", {117, 3}, {710, 162}, {333, 180}},
        {"assets/eyeLashStyle/lowerEyeLashStyle_01.png", {131, 58}, {675, 121}, {351, 166}},
        {"assets/eyeLashStyle/lowerEyeLashStyle_18.png", {46, 75}, {140, 80}, {94, 90}},
        {"assets/eyeLashStyle/lowerEyeLashStyle_23.png", {107, 18}, {675, 162}, {340, 180}},
    };
}

// Same order as lowerEyeLashStyleRows. Row numbers of the lower and upper lash tables are
// unrelated: row 2 is style 18 here and style 14 in mascaraRows.
std::vector<MascaraRow> lowerMascaraRows() {
    return {
        {"assets/mascara/lower_mascara_00.jpg"},
        {"assets/mascara/lower_mascara_01.jpg"},
        {"assets/mascara/lower_mascara_18.jpg"},
        {"assets/mascara/lower_mascara_23.jpg"},
    };
}

// The first row whose source equals `source`, or -1.
template <class Row>
int findRow(const std::vector<Row>& rows, const QString& source) {
    for (size_t i = 0; i < rows.size(); ++i) {
        // QString equality is case-sensitive and does not normalise paths, so a different case or
        // an extra prefix is a miss.
        if (rows[i].source == source) return static_cast<int>(i);
    }
    // A negative result lets callers tell a miss from a hit in row 0.
    return -1;
}

// Gives callers an index they can use without a check: it is never negative, and row 0 exists
// because the tables passed in are built from non-empty literal lists. An empty path gets row 0
// like any other unknown one.
template <class Row>
int rowOrFirst(const std::vector<Row>& rows, const QString& source) {
    const int row = findRow(rows, source);
    if (row >= 0) return row;
    // The log line is the only sign of a miss, because 0 is also the correct result for the first
    // row's own path.
    qCWarning(platform::lcVanelle) << "EyeData: no row for" << source << "- row 0 instead";
    return 0;
}

}  // namespace

// The row functions do not depend on each other, so the order of initialisation has no effect. As
// the tables are const members, an instance can be copied, which copies all the rows, but not
// assigned to.
EyeData::EyeData()
    : eyeShadowStyle(eyeShadowStyleRows()),
      eyeShadow(eyeShadowRows()),
      eyeLinerStyle(eyeLinerStyleRows()),
      eyeLiner(eyeLinerRows()),
      eyeLashStyle(eyeLashStyleRows()),
      mascara(mascaraRows()),
      lowerEyeLashStyle(lowerEyeLashStyleRows()),
      lowerMascara(lowerMascaraRows()) {}

// Expects the path of the template PNG. A thumbnail path is not in this table and ends as row 0
// with a warning.
int EyeData::eyeShadowStyleRowOf(const QString& source) const {
    return rowOrFirst(eyeShadowStyle, source);
}
// Expects the thumbnail path, and the result also indexes eyeShadowStyle: eyeshadow_10.jpg gives
// 7, and eyeShadowStyle[7] is eyeShadowStyle_10.png.
int EyeData::eyeShadowRowOf(const QString& source) const {
    return rowOrFirst(eyeShadow, source);
}
int EyeData::eyeLinerStyleRowOf(const QString& source) const {
    return rowOrFirst(eyeLinerStyle, source);
}
// Takes the thumbnail path; the same number then selects the template in eyeLinerStyle.
int EyeData::eyeLinerRowOf(const QString& source) const {
    return rowOrFirst(eyeLiner, source);
}
// The result also indexes eyeLashStyle. An unknown path yields 0 here, so a caller that must
// notice an unknown lash cannot rely on this number.
int EyeData::mascaraRowOf(const QString& source) const {
    return rowOrFirst(mascara, source);
}
int EyeData::lowerMascaraRowOf(const QString& source) const {
    return rowOrFirst(lowerMascara, source);
}

// The reference points into this instance's table, so it must not be kept after the EyeData object
// is gone; a temporary EyeData is too short-lived for that.
const EyeShadowStyleRow& EyeData::eyeShadowStyleFor(const QString& source) const {
    return eyeShadowStyle[static_cast<size_t>(eyeShadowStyleRowOf(source))];
}

const EyeLinerStyleRow& EyeData::eyeLinerStyleFor(const QString& source) const {
    return eyeLinerStyle[static_cast<size_t>(eyeLinerStyleRowOf(source))];
}

// Uses findRow directly, so a miss is neither replaced by row 0 nor logged, and callers must test
// the pointer before reading it. A non-null result is owned by this instance and lives as long as
// it does.
const EyeLashStyleRow* EyeData::findEyeLashStyle(const QString& source) const {
    const int row = findRow(eyeLashStyle, source);
    return row < 0 ? nullptr : &eyeLashStyle[static_cast<size_t>(row)];
}

// Searches the lower table only. Upper and lower templates share a folder, but the path of an
// upper one gives nullptr here.
const EyeLashStyleRow* EyeData::findLowerEyeLashStyle(const QString& source) const {
    const int row = findRow(lowerEyeLashStyle, source);
    return row < 0 ? nullptr : &lowerEyeLashStyle[static_cast<size_t>(row)];
}
