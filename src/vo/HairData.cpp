/*
 * Builds both hairstyle tables from the single list kEntries, so the image, mask and thumbnail of
 * a style share one row number without being kept in step by hand. Both lookups answer bad input
 * with row 0 and a warning, so their results can be used unchecked.
 */
#include "vo/HairData.h"

#include "platform/Log.h"

namespace {

// Style number, top of the head, left and right side of the face at eye height.
struct HairEntry {
    // Kept as text because it goes into the file names as it stands: the number 3 would lose the
    // leading zero of "03".
    const char* number;
    QPoint p1, p2, p3;
};

const HairEntry kEntries[] = {
    {"00", {470, 149}, {266, 498}, {671, 491}},  {"03", {488, 342}, {236, 740}, {760, 762}},
    {"415", {521, 138}, {295, 509}, {733, 516}}, {"466", {515, 120}, {265, 558}, {778, 551}},
    {"470", {509, 180}, {255, 597}, {742, 594}}, {"475", {516, 152}, {315, 572}, {750, 572}},
    {"521", {471, 235}, {310, 537}, {643, 537}}, {"768", {466, 112}, {288, 454}, {644, 451}},
};

std::vector<HairStyleRow> styleRows() {
    std::vector<HairStyleRow> rows;
    for (const HairEntry& e : kEntries) {
        const QString n = QString::fromLatin1(e.number);
        // For "03" this gives hairStyle_03.jpg and hairStyle_03_alpha.jpg.
        rows.push_back({QStringLiteral("assets/hairStyle/hairStyle_%1.jpg").arg(n),
                        QStringLiteral("assets/hairStyle/hairStyle_%1_alpha.jpg").arg(n), e.p1,
                        e.p2, e.p3});
    }
    return rows;
}

std::vector<HairRow> thumbnailRows() {
    std::vector<HairRow> rows;
    for (const HairEntry& e : kEntries) {
        rows.push_back({QStringLiteral("assets/hair/hairStyle_%1_thumb.jpg")
                            .arg(QString::fromLatin1(e.number))});
    }
    return rows;
}

}  // namespace

HairData::HairData() : hairStyle(styleRows()), hair(thumbnailRows()) {}

int HairData::hairRowOf(const QString& source) const {
    for (size_t i = 0; i < hair.size(); ++i) {
        if (hair[i].source == source) return static_cast<int>(i);
    }
    qCWarning(platform::lcVanelle)
        << "HairData: no thumbnail row for" << source << "- row 0 instead";
    return 0;
}

const HairStyleRow& HairData::styleAt(int row) const {
    // With eight entries the valid rows are 0 to 7; both -1 and 8 fall back to row 0.
    const bool inTable = row >= 0 && static_cast<size_t>(row) < hairStyle.size();
    if (!inTable)
        qCWarning(platform::lcVanelle)
            << "HairData: style row" << row << "out of range - row 0 instead";
    return hairStyle[inTable ? static_cast<size_t>(row) : 0];
}
