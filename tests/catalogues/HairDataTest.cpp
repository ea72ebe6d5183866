/*
 * Checks the hair style table and its parallel thumbnail table in HairData, row by row, then the
 * two ways of reaching a row, by thumbnail path and by index, both of which fall back to row 0.
 */
#include <gtest/gtest.h>

#include "vo/HairData.h"

namespace {

TEST(HairData, EightRowsAsTabled) {
    const HairData data;
    ASSERT_EQ(data.hairStyle.size(), 8u);
    ASSERT_EQ(data.hair.size(), 8u);
    struct Case {
        int row;
        // Kept as text because the leading zeros in "00" and "03" are part of the file names. One
        // number yields the photo, mask and thumbnail paths of its row.
        const char* number;
        QPoint p1, p2, p3;
    };
    const Case cases[] = {
        {0, "00", {470, 149}, {266, 498}, {671, 491}},
        {1, "03", {488, 342}, {236, 740}, {760, 762}},
        {2, "415", {521, 138}, {295, 509}, {733, 516}},
        {3, "466", {515, 120}, {265, 558}, {778, 551}},
        {4, "470", {509, 180}, {255, 597}, {742, 594}},
        {5, "475", {516, 152}, {315, 572}, {750, 572}},
        {6, "521", {471, 235}, {310, 537}, {643, 537}},
        {7, "768", {466, 112}, {288, 454}, {644, 451}},
    };
    for (const Case& c : cases) {
        const HairStyleRow& r = data.hairStyle[c.row];
        const QString n = QString::fromLatin1(c.number);
        EXPECT_EQ(r.source, "assets/hairStyle/hairStyle_" + n + ".jpg");
        EXPECT_EQ(r.mask, "assets/hairStyle/hairStyle_" + n + "_alpha.jpg");
        EXPECT_EQ(data.hair[c.row].source, "assets/hair/hairStyle_" + n + "_thumb.jpg");
        EXPECT_EQ(r.p1, c.p1) << c.row;
        EXPECT_EQ(r.p2, c.p2) << c.row;
        EXPECT_EQ(r.p3, c.p3) << c.row;
    }
    // Rows 5 and 6 alone have both side anchors at the same height.
    for (size_t i = 0; i < data.hairStyle.size(); ++i) {
        EXPECT_EQ(data.hairStyle[i].p2.y() == data.hairStyle[i].p3.y(), i == 5 || i == 6) << i;
    }
}

TEST(HairData, ThumbnailLookupTakesTheFirstMatchOrRowZero) {
    const HairData data;
    EXPECT_EQ(data.hairRowOf("assets/hair/hairStyle_466_thumb.jpg"), 3);
    EXPECT_EQ(data.hairRowOf("assets/hair/hairStyle_768_thumb.jpg"), 7);
    // The path of the full photo is not a thumbnail path, so it finds nothing even though row 3
    // uses that photo.
    EXPECT_EQ(data.hairRowOf("assets/hairStyle/hairStyle_466.jpg"), 0);
    EXPECT_EQ(data.hairRowOf(""), 0);
}

TEST(HairData, StyleOutsideTheTableReadsRowZero) {
    const HairData data;
    EXPECT_EQ(data.styleAt(6).p1, QPoint(471, 235));
    // Addresses are compared to show that the fallback is row 0 itself. Valid indices run from 0
    // to 7, so 8 is the first one past the end.
    EXPECT_EQ(&data.styleAt(-1), &data.hairStyle[0]);
    EXPECT_EQ(&data.styleAt(8), &data.hairStyle[0]);
}

}  // namespace
