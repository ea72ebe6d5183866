/*
 * Checks the tables that an EyeData holds once constructed: row counts, anchor points, colour
 * presets, blur values and the lookups from image path to row. Each test builds its own instances,
 * so the tests share no state and need no order. Style and thumbnail tables are parallel vectors
 * joined by row index, and the template helpers check that pairing, the uniqueness of paths and
 * the equality of whole tables. Most lookups answer an unknown path with row 0, while the two lash
 * style searches answer with a null pointer.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <memory>
#include <set>

#include "vo/EyeData.h"

namespace {

// The other tests index these vectors with fixed rows, up to eyeShadowStyle[28], and operator[]
// checks no bounds, so a table that loses rows must fail here and not only there.
TEST(EyeData, ArraysHaveTheirRowsAndPairsMatch) {
    const EyeData data;
    EXPECT_EQ(data.eyeShadowStyle.size(), 29u);
    EXPECT_EQ(data.eyeShadow.size(), 29u);
    EXPECT_EQ(data.eyeLinerStyle.size(), 10u);
    EXPECT_EQ(data.eyeLiner.size(), 10u);
    EXPECT_EQ(data.eyeLashStyle.size(), 6u);
    EXPECT_EQ(data.mascara.size(), 6u);
    EXPECT_EQ(data.lowerEyeLashStyle.size(), 4u);
    EXPECT_EQ(data.lowerMascara.size(), 4u);
}

// The two paths of a pair end in the same two-digit number.
QString numberOf(const QString& path) {
    // The underscore must stand directly before exactly two digits, and the extension must end the
    // path: "lower_mascara_18.jpg" gives "18", while a three-digit ending such as "_415.jpg" gives
    // no match.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("_(\\d\\d)\\.(png|jpg)$")).match(path);
    // An empty result means that the path carries no such number, which callers have to tell apart
    // from a real one.
    return m.hasMatch() ? m.captured(1) : QString();
}

template <class A, class B>
void expectPairedByNumber(const std::vector<A>& styles, const std::vector<B>& thumbs) {
    // A fatal assertion returns from this helper alone, not from the calling test. It must come
    // first because the loop indexes thumbs by the length of styles.
    ASSERT_EQ(styles.size(), thumbs.size());
    for (size_t i = 0; i < styles.size(); ++i) {
        // Without this check two paths that both lack a number would compare equal as empty
        // strings and pass as a pair.
        EXPECT_FALSE(numberOf(styles[i].source).isEmpty()) << styles[i].source.toStdString();
        EXPECT_EQ(numberOf(styles[i].source), numberOf(thumbs[i].source)) << i;
        EXPECT_TRUE(styles[i].source.endsWith(".png"));
        EXPECT_TRUE(thumbs[i].source.endsWith(".jpg"));
    }
}

template <class Row>
void expectUniquePaths(const std::vector<Row>& rows) {
    std::set<QString> seen;
    // insert() reports false when the path is already in the set, so the failure names the
    // repeated row. Paths that differ only in case count as different.
    for (const Row& r : rows) EXPECT_TRUE(seen.insert(r.source).second) << r.source.toStdString();
}

// Uniqueness matters to the lookups, which stop at the first match: a repeated path would leave
// its later row out of reach.
TEST(EyeData, PairsShareTheirNumberAndPathsAreUnique) {
    const EyeData data;
    expectPairedByNumber(data.eyeShadowStyle, data.eyeShadow);
    expectPairedByNumber(data.eyeLinerStyle, data.eyeLiner);
    expectPairedByNumber(data.eyeLashStyle, data.mascara);
    expectPairedByNumber(data.lowerEyeLashStyle, data.lowerMascara);
    expectUniquePaths(data.eyeShadowStyle);
    expectUniquePaths(data.eyeShadow);
    expectUniquePaths(data.eyeLinerStyle);
    expectUniquePaths(data.eyeLiner);
    expectUniquePaths(data.eyeLashStyle);
    expectUniquePaths(data.mascara);
    expectUniquePaths(data.lowerEyeLashStyle);
    expectUniquePaths(data.lowerMascara);
}

TEST(EyeData, ShadowRowsAsTabled) {
    const EyeData data;
    // A row index is not the number in the file name, because the numbering has gaps: row 5 holds
    // file 06 and row 10 holds file 22.
    struct Case {
        int row;
        const char* source;
        QPoint p1, p2, p3;
    };
    const Case cases[] = {
        {0, "assets/eyeShadowStyle/eyeShadowStyle_00.png", {60, 94}, {169, 95}, {110, 65}},
        {5, "assets/eyeShadowStyle/eyeShadowStyle_06.png", {80, 96}, {202, 109}, {145, 73}},
        {10, "assets/eyeShadowStyle/eyeShadowStyle_22.png", {83, 144}, {205, 141}, {140, 112}},
        {23, "assets/eyeShadowStyle/eyeShadowStyle_37.png", {76, 95}, {215, 117}, {150, 66}},
        {28, "assets/eyeShadowStyle/eyeShadowStyle_43.png", {72, 101}, {218, 112}, {142, 64}},
    };
    for (const Case& c : cases) {
        const EyeShadowStyleRow& r = data.eyeShadowStyle[c.row];
        EXPECT_EQ(r.source, c.source);
        EXPECT_EQ(r.p1, c.p1) << c.row;
        EXPECT_EQ(r.p2, c.p2) << c.row;
        EXPECT_EQ(r.p3, c.p3) << c.row;
    }
    // Rows 17 to 22, 24, 25 and 27 share one set of anchors, each its own template.
    for (int row : {17, 18, 19, 20, 21, 22, 24, 25, 27}) {
        EXPECT_EQ(data.eyeShadowStyle[row].p1, QPoint(80, 100)) << row;
        EXPECT_EQ(data.eyeShadowStyle[row].p2, QPoint(202, 106)) << row;
        EXPECT_EQ(data.eyeShadowStyle[row].p3, QPoint(142, 64)) << row;
    }
    // Row 10 alone has its outer corner lower than its inner corner.
    for (size_t i = 0; i < data.eyeShadowStyle.size(); ++i) {
        // Image y grows downwards, so the larger y is the lower point. Row 10 has 144 against 141
        // and gives true; row 0 has 94 against 95 and gives false.
        const bool outerLower = data.eyeShadowStyle[i].p1.y() > data.eyeShadowStyle[i].p2.y();
        EXPECT_EQ(outerLower, i == 10) << i;
    }
}

TEST(EyeData, ShadowPresetsAsTabled) {
    const EyeData data;
    // Row 0 has a colour number of 1 and zero green and blue transparency, yet its blue colour is
    // still filled in, so a colour being set does not show that it has any strength.
    const EyeShadowRow& r0 = data.eyeShadow[0];
    EXPECT_EQ(r0.eyeShadowColorNumber, 1);
    EXPECT_EQ(r0.colorRed, 0x00112233u);
    EXPECT_EQ(r0.colorBlue, 0xFFB58BC0u);
    EXPECT_DOUBLE_EQ(r0.transparencyRed, 0.5);
    EXPECT_DOUBLE_EQ(r0.transparencyGreen, 0.0);
    EXPECT_DOUBLE_EQ(r0.transparencyBlue, 0.0);
    const EyeShadowRow& r4 = data.eyeShadow[4];
    EXPECT_EQ(r4.eyeShadowColorNumber, 3);
    EXPECT_EQ(r4.colorRed, 0xFFF2F7F8u);
    EXPECT_EQ(r4.colorGreen, 0xFFC9E190u);
    EXPECT_EQ(r4.colorBlue, 0xFFB58BC0u);
    EXPECT_DOUBLE_EQ(r4.transparencyRed, 0.8);
    const EyeShadowRow& r17 = data.eyeShadow[17];
    EXPECT_EQ(r17.source, "assets/eyeshadow/eyeshadow_31.jpg");
    EXPECT_EQ(r17.eyeShadowColorNumber, 2);
    EXPECT_EQ(r17.colorRed, 0xFF061E21u);
    EXPECT_DOUBLE_EQ(r17.transparencyGreen, 0.8);
    EXPECT_DOUBLE_EQ(r17.transparencyBlue, 0.0);
    // One entry for each preset row, 29 in all. The loop runs to the size of the table and indexes
    // both, so adding a preset means adding its count here at the same position.
    const int counts[] = {1, 1, 1, 2, 3, 2, 2, 2, 3, 1, 1, 1, 1, 1, 2,
                          2, 3, 2, 3, 1, 1, 3, 3, 3, 1, 3, 3, 3, 1};
    for (size_t i = 0; i < data.eyeShadow.size(); ++i)
        EXPECT_EQ(data.eyeShadow[i].eyeShadowColorNumber, counts[i]) << i;
}

TEST(EyeData, LinerRowsAndBlur) {
    const EyeData data;
    for (size_t i = 0; i < data.eyeLiner.size(); ++i) {
        // These are row indices, not file numbers: row 7 is file 11 and row 9 is file 13.
        // Inserting a liner row shifts them.
        const bool soft = i == 5 || i == 7 || i == 9;
        EXPECT_DOUBLE_EQ(data.eyeLiner[i].blur, soft ? 8.0 : 3.0) << i;
    }
    EXPECT_EQ(data.eyeLinerStyle[5].p2, QPoint(200, 142));
    EXPECT_EQ(data.eyeLinerStyle[5].p4, QPoint(136, 160));
    EXPECT_EQ(data.eyeLinerStyle[7].source, "assets/eyeLinerStyle/eyeLinerStyle_11.png");
    EXPECT_EQ(data.eyeLinerStyle[9].p1, QPoint(87, 134));
    EXPECT_EQ(data.eyeLinerStyle[9].p2, QPoint(200, 143));
    EXPECT_EQ(data.eyeLinerStyle[0].p3, QPoint(143, 109));
    EXPECT_EQ(data.eyeLinerStyle[0].p4, QPoint(138, 163));
    EXPECT_EQ(data.eyeLiner[9].source, "assets/eyeliner/eyeliner_13.jpg");
}

TEST(EyeData, LashRowsAsTabled) {
    const EyeData data;
    EXPECT_EQ(data.eyeLashStyle[0].p1, QPoint(153, 335));
    EXPECT_EQ(data.eyeLashStyle[2].p3, QPoint(409, 200));
    EXPECT_EQ(data.eyeLashStyle[4].source, "assets/eyeLashStyle/eyeLashStyle_22.png");
    EXPECT_EQ(data.mascara[5].source, "assets/mascara/mascara_30.jpg");
    // In each upper lash row the first anchor lies lower in the image than the second. The lower
    // lashes are not held to this.
    for (const EyeLashStyleRow& r : data.eyeLashStyle)
        EXPECT_GT(r.p1.y(), r.p2.y()) << r.source.toStdString();
    EXPECT_EQ(data.lowerEyeLashStyle[0].p1, QPoint(117, 3));
    EXPECT_EQ(data.lowerEyeLashStyle[3].p1, QPoint(107, 18));
    EXPECT_EQ(data.lowerEyeLashStyle[2].p3, QPoint(94, 90));
    // Lower lash images sit in the same folder as the upper ones, so only the file name tells
    // which table a path belongs to.
    EXPECT_EQ(data.lowerEyeLashStyle[1].source, "assets/eyeLashStyle/lowerEyeLashStyle_01.png");
    EXPECT_EQ(data.lowerMascara[2].source, "assets/mascara/lower_mascara_18.jpg");
}

// A result of 0 can mean either a match in row 0 or no match, so callers cannot detect an unknown
// path from the index alone.
TEST(EyeData, LookupsByPathTakeTheFirstMatchOrRowZero) {
    const EyeData data;
    EXPECT_EQ(data.eyeShadowStyleRowOf("assets/eyeShadowStyle/eyeShadowStyle_31.png"), 17);
    EXPECT_EQ(data.eyeShadowStyleRowOf("assets/eyeShadowStyle/nothing.png"), 0);
    EXPECT_EQ(data.eyeShadowStyleFor("assets/eyeShadowStyle/eyeShadowStyle_22.png").p1,
              QPoint(83, 144));
    EXPECT_EQ(data.eyeShadowStyleFor("").p1, QPoint(60, 94));
    EXPECT_EQ(data.eyeShadowRowOf("assets/eyeshadow/eyeshadow_43.jpg"), 28);
    // Row 0 is numbered 00 and row 5 is numbered 06, so number 05 falls in a gap and this 0 is the
    // fallback.
    EXPECT_EQ(data.eyeShadowRowOf("assets/eyeshadow/eyeshadow_05.jpg"), 0);
    EXPECT_EQ(data.eyeLinerStyleRowOf("assets/eyeLinerStyle/eyeLinerStyle_13.png"), 9);
    EXPECT_EQ(data.eyeLinerStyleFor("assets/eyeLinerStyle/eyeLinerStyle_99.png").p2,
              QPoint(200, 146));
    EXPECT_EQ(data.eyeLinerStyleFor("assets/eyeLinerStyle/eyeLinerStyle_05.png").p4,
              QPoint(136, 160));
    EXPECT_EQ(data.eyeLinerRowOf("assets/eyeliner/eyeliner_12.jpg"), 8);
    EXPECT_EQ(data.eyeLinerRowOf("assets/eyeliner/eyeliner_07.jpg"), 0);
    EXPECT_EQ(data.mascaraRowOf("assets/mascara/mascara_22.jpg"), 4);
    // Upper and lower mascara are searched separately: a path from one table is unknown to the
    // other and falls back to row 0, although both share a folder.
    EXPECT_EQ(data.mascaraRowOf("assets/mascara/lower_mascara_18.jpg"), 0);
    EXPECT_EQ(data.lowerMascaraRowOf("assets/mascara/lower_mascara_18.jpg"), 2);
    EXPECT_EQ(data.lowerMascaraRowOf("assets/mascara/mascara_22.jpg"), 0);
    // Exact match only: case and prefix matter.
    EXPECT_EQ(data.eyeLinerStyleRowOf("assets/eyelinerstyle/eyeLinerStyle_13.png"), 0);
    EXPECT_EQ(data.eyeLinerStyleRowOf("eyeLinerStyle_13.png"), 0);
}

// Here a null pointer marks a path that is not in the table, so a caller must test the result
// before reading an anchor. The upper and lower searches each reject the other's paths.
TEST(EyeData, LashLookupsHaveNoFallback) {
    const EyeData data;
    const EyeLashStyleRow* upper = data.findEyeLashStyle("assets/eyeLashStyle/eyeLashStyle_19.png");
    ASSERT_NE(upper, nullptr);
    // Comparing addresses shows that the search hands out the stored row itself and not a copy.
    EXPECT_EQ(upper, &data.eyeLashStyle[3]);
    EXPECT_EQ(data.findEyeLashStyle("assets/eyeLashStyle/lowerEyeLashStyle_00.png"), nullptr);
    const EyeLashStyleRow* lower =
        data.findLowerEyeLashStyle("assets/eyeLashStyle/lowerEyeLashStyle_23.png");
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->p2, QPoint(675, 162));
    EXPECT_EQ(data.findLowerEyeLashStyle("assets/eyeLashStyle/eyeLashStyle_00.png"), nullptr);
}

// Field-by-field equality of two rows of the same table.
bool sameRow(const EyeShadowStyleRow& x, const EyeShadowStyleRow& y) {
    // A field added to a row type must be added to its overload too, or the table comparison below
    // will not notice when it differs.
    return x.source == y.source && x.p1 == y.p1 && x.p2 == y.p2 && x.p3 == y.p3;
}
bool sameRow(const EyeShadowRow& x, const EyeShadowRow& y) {
    // Exact comparison suits the transparencies, since both rows come from the same construction
    // and no arithmetic separates them.
    return x.source == y.source && x.eyeShadowColorNumber == y.eyeShadowColorNumber &&
           x.colorRed == y.colorRed && x.colorGreen == y.colorGreen && x.colorBlue == y.colorBlue &&
           x.transparencyRed == y.transparencyRed && x.transparencyGreen == y.transparencyGreen &&
           x.transparencyBlue == y.transparencyBlue;
}
bool sameRow(const EyeLinerStyleRow& x, const EyeLinerStyleRow& y) {
    return x.source == y.source && x.p1 == y.p1 && x.p2 == y.p2 && x.p3 == y.p3 && x.p4 == y.p4;
}
bool sameRow(const EyeLinerRow& x, const EyeLinerRow& y) {
    return x.source == y.source && x.blur == y.blur;
}
bool sameRow(const EyeLashStyleRow& x, const EyeLashStyleRow& y) {
    return x.source == y.source && x.p1 == y.p1 && x.p2 == y.p2 && x.p3 == y.p3;
}
bool sameRow(const MascaraRow& x, const MascaraRow& y) {
    return x.source == y.source;
}

// The sameRow overloads must stay above this template. Lookup by argument type at instantiation
// does not search this unnamed namespace, so an overload declared further down would not be found.
template <class Row>
void expectSameTable(const std::vector<Row>& x, const std::vector<Row>& y, const char* name) {
    ASSERT_EQ(x.size(), y.size()) << name;
    for (size_t i = 0; i < x.size(); ++i) EXPECT_TRUE(sameRow(x[i], y[i])) << name << " row " << i;
}

// Every reader makes its own instance: one made after another was used and
// destroyed holds every table whole, and each instance answers its lookups
// with its own rows, which stay valid whatever becomes of the other instances.
TEST(EyeData, EveryInstanceHoldsTheWholeTablesAndAnswersFromItsOwnRows) {
    // Held by pointer so that it can be destroyed midway while the second instance lives on.
    auto first = std::make_unique<EyeData>();
    const EyeData second;
    const QString lashPath = second.eyeLashStyle[3].source;
    const EyeLashStyleRow* lash = second.findEyeLashStyle(lashPath);
    EXPECT_EQ(lash, &second.eyeLashStyle[3]);
    EXPECT_EQ(&second.eyeShadowStyleFor(second.eyeShadowStyle[5].source),
              &second.eyeShadowStyle[5]);
    // The fallback row also belongs to the instance that was asked, so the same unknown path gives
    // two different addresses.
    EXPECT_EQ(&first->eyeLinerStyleFor(QStringLiteral("no such path")), &first->eyeLinerStyle[0]);
    EXPECT_EQ(&second.eyeLinerStyleFor(QStringLiteral("no such path")), &second.eyeLinerStyle[0]);
    // Copied before the first instance goes, so that the last check compares the row with a value
    // kept outside it.
    const QPoint lashInner = lash->p2;
    first.reset();

    // Built only after the reset, so that tables emptied or altered by an earlier instance's use
    // or destruction would show up here.
    const EyeData third;
    expectSameTable(third.eyeShadowStyle, second.eyeShadowStyle, "eyeShadowStyle");
    expectSameTable(third.eyeShadow, second.eyeShadow, "eyeShadow");
    expectSameTable(third.eyeLinerStyle, second.eyeLinerStyle, "eyeLinerStyle");
    expectSameTable(third.eyeLiner, second.eyeLiner, "eyeLiner");
    expectSameTable(third.eyeLashStyle, second.eyeLashStyle, "eyeLashStyle");
    expectSameTable(third.mascara, second.mascara, "mascara");
    expectSameTable(third.lowerEyeLashStyle, second.lowerEyeLashStyle, "lowerEyeLashStyle");
    expectSameTable(third.lowerMascara, second.lowerMascara, "lowerMascara");
    // Comparing two instances cannot reveal a change that hit both alike, so one anchor is also
    // held against its literal value.
    EXPECT_EQ(third.eyeShadowStyle[0].p1, QPoint(60, 94));
    EXPECT_EQ(lash->source, lashPath);
    EXPECT_EQ(lash->p2, lashInner);
}

}  // namespace
