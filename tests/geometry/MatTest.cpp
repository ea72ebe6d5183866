// Matrix and vector library: construction rules, 1-based access, elimination
// and the fixed error texts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "views/wizard/maths/Mat.h"
#include "views/wizard/maths/MathError.h"
#include "views/wizard/maths/Vec.h"

namespace {

using Rows = std::vector<std::vector<double>>;

// The message of the MathError that `action` throws, or "" when it throws none.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const MathError& e) {
        return e.what();
    }
    return "";
}

// ---- construction ----------------------------------------------------------

struct ConstructCase {
    const char* name;
    std::function<Mat()> make;
    Rows rows;
    unsigned recordedWidth;
};

TEST(MatConstruct, BuildsRowsByTheKindsOfItsArguments) {
    const std::vector<ConstructCase> cases = {
        {"none", [] { return Mat{}; }, {}, 0},
        {"one integer", [] { return Mat{3}; }, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0},
        {"zero", [] { return Mat{0}; }, {}, 0},
        {"two integers",
         [] {
             return Mat{2, 3};
         },
         {{0, 0, 0}, {0, 0, 0}},
         0},
        {"parenthesised", [] { return Mat(1, 2); }, {{0, 0}}, 0},
        {"three integers",
         [] {
             return Mat{4, -5, 6};
         },
         {{4}, {-5}, {6}},
         0},
        {"lists as rows",
         [] {
             return Mat{{1, 2}, {3}};
         },
         {{1, 2}, {3, 0}},
         2},
        {"longest row last",
         [] {
             return Mat{{1}, {2.5, 3, 4}};
         },
         {{1, 0, 0}, {2.5, 3, 4}},
         3},
        {"list of lists",
         [] {
             return Mat{{{1, 2}, {3}}, {9, 9, 9}};
         },
         {{1, 2}, {3, 0}},
         2},
        {"empty first list", [] { return Mat{std::vector<double>{}}; }, {}, 0},
        {"vectors",
         [] {
             return Mat(std::vector<double>{7, 8}, std::vector<double>{9});
         },
         {{7, 8}, {9, 0}},
         2},
        {"nested vector",
         [] {
             return Mat(Rows{{1}, {2, 3}});
         },
         {{1, 0}, {2, 3}},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Mat m = c.make();
        EXPECT_EQ(m._data(), c.rows);
        EXPECT_EQ(m.numRow(), static_cast<int>(c.rows.size()));
        EXPECT_EQ(m.numCol(), c.rows.empty() ? 0 : static_cast<int>(c.rows[0].size()));
        EXPECT_EQ(m.max(), c.recordedWidth);
    }
}

TEST(MatConstruct, RejectsNegativeSizesAndNonStandardArguments) {
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] { Mat{-1}; }, "size cannot be a negetive integer"},
        {[] {
             Mat{2, -1};
         },
         "size cannot be a negetive integer"},
        {[] {
             Mat{-3, 2};
         },
         "size cannot be a negetive integer"},
        {[] { Mat{2.5}; }, "non-standard initialization."},
        {[] {
             Mat{1, 2, 2.5};
         },
         "non-standard initialization."},
        {[] { Mat{2147483648.0}; }, "non-standard initialization."},
        {[] {
             Mat{1, {2}};
         },
         "non-standard initialization."},
        {[] {
             Mat{{1, {2}}};
         },
         "non-standard initialization."},
        {[] {
             Mat{{{1, {2}}}};
         },
         "non-standard initialization."},
        {[] { Mat{std::numeric_limits<double>::quiet_NaN()}; }, "non-standard initialization."},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(errorOf(cases[i].first), cases[i].second);
    }
    EXPECT_EQ(errorOf([] { Mat{2147483647.0, 1, 1}; }), "");
}

TEST(MatConstruct, BuildersMakeTheirShapes) {
    EXPECT_EQ(Mat::diag({1, 2, 3})._data(), (Rows{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}));
    EXPECT_EQ(Mat::identity(2)._data(), (Rows{{1, 0}, {0, 1}}));
    EXPECT_EQ(Mat::allOnes(2, 3)._data(), (Rows{{1, 1, 1}, {1, 1, 1}}));
    const Mat r = Mat::rot(M_PI / 6);
    EXPECT_DOUBLE_EQ(r.getElement(1, 1), std::cos(M_PI / 6));
    EXPECT_DOUBLE_EQ(r.getElement(1, 2), 0.5);
    EXPECT_DOUBLE_EQ(r.getElement(2, 1), -0.5);
    EXPECT_DOUBLE_EQ(r.getElement(2, 2), std::cos(M_PI / 6));
}

// ---- access ----------------------------------------------------------------

TEST(MatAccess, IndicesAreOneBasedAndReadsOutsideGiveInfinity) {
    Mat m{{1, 2, 3}, {4, 5, 6}};
    EXPECT_EQ(m.getElement(1, 1), 1);
    EXPECT_EQ(m.getElement(2, 3), 6);
    const double inf = std::numeric_limits<double>::infinity();
    for (auto [r, c] : std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {3, 1}, {1, 4}, {-1, 2}}) {
        EXPECT_EQ(m.getElement(r, c), inf) << r << "," << c;
        EXPECT_EQ(errorOf([&] { m.setElement(r, c, 9); }), "beyond index.") << r << "," << c;
    }
    m.setElement(2, 1, 40);
    EXPECT_EQ(m.getRow(2), (std::vector<double>{40, 5, 6}));
    EXPECT_EQ(m.getCol(3), (std::vector<double>{3, 6}));
}

TEST(MatAccess, RowAndColumnOperationsCheckTheirIndex) {
    Mat m{{1, 2}, {3, 4}};
    const std::vector<std::function<void()>> outside = {
        [&] { m.getRow(0); },         [&] { m.getRow(3); },         [&] { m.setRow(0, {1, 1}); },
        [&] { m.setRow(3, {1, 1}); }, [&] { m.getCol(0); },         [&] { m.getCol(3); },
        [&] { m.setCol(0, {1, 1}); }, [&] { m.setCol(3, {1, 1}); }, [&] { m.sub(2, 1, 1, 2); },
        [&] { m.sub(1, 1, 3, 2); },   [&] { m.sub(1, 2, 2, 1); },   [&] { m.sub(1, 1, 2, 3); },
        [&] { m.sub(0, 1, 2, 2); },
    };
    for (std::size_t i = 0; i < outside.size(); ++i) {
        EXPECT_EQ(errorOf(outside[i]), "beyond index.") << i;
    }
    EXPECT_EQ(m._data(), (Rows{{1, 2}, {3, 4}}));

    EXPECT_TRUE(m.setRow(1, {9, 8}));
    EXPECT_TRUE(m.setCol(2, {7, 6}));
    EXPECT_EQ(m._data(), (Rows{{9, 7}, {3, 6}}));
    EXPECT_EQ(m.sub(2, 1, 2, 2)._data(), (Rows{{3, 6}}));
}

TEST(MatAccess, RowsStayRectangular) {
    Mat m{2, 2};
    m.addRow({1});
    EXPECT_EQ(m._data(), (Rows{{0, 0}, {0, 0}, {1, 0}}));
    m.addRow({1, 2, 3});
    EXPECT_EQ(m._data(), (Rows{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 2, 3}}));
    EXPECT_EQ(m.max(), 3u);
    m.setRow(1, {5});
    EXPECT_EQ(m.getRow(1), (std::vector<double>{5, 0, 0}));
    m.setRow(2, {1, 1, 1, 1});
    EXPECT_EQ(m.numCol(), 4);
    for (const auto& row : m._data()) EXPECT_EQ(row.size(), 4u);
    m.setCol(4, {9});  // a short list changes only the rows it reaches
    EXPECT_EQ(m.getCol(4), (std::vector<double>{9, 1, 0, 0}));
    m.removeRow();
    EXPECT_EQ(m.numRow(), 3);
    m.clear();
    EXPECT_EQ(m.numRow(), 0);
    EXPECT_EQ(m.numCol(), 0);
    m.removeRow();
    EXPECT_EQ(m.numRow(), 0);
}

TEST(MatAccess, RestLeavesOutOneRowAndOneColumn) {
    const Mat m{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    EXPECT_EQ(m.rest(2, 1)._data(), (Rows{{2, 3}, {8, 9}}));
    EXPECT_EQ(m.rest(1, 3)._data(), (Rows{{4, 5}, {7, 8}}));
    EXPECT_EQ(m.transpose()._data(), (Rows{{1, 4, 7}, {2, 5, 8}, {3, 6, 9}}));
}

TEST(MatValues, MaxAndMinCoverEveryElement) {
    Mat m{3, 3};
    for (int i = 0; i < 9; ++i) m.setElement(i / 3 + 1, i % 3 + 1, (i * 5) % 9 - 4);
    EXPECT_EQ(m.getMax(), 4);
    EXPECT_EQ(m.getMin(), -4);
    EXPECT_EQ(Mat{}.getMax(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(Mat{}.getMin(), std::numeric_limits<double>::infinity());
}

// ---- determinant, elimination, inverse -------------------------------------

TEST(MatDet, ExpandsSmallMatricesAndEliminatesLargeOnes) {
    EXPECT_EQ(Mat{}.det(), 0);
    EXPECT_EQ(Mat{{5}}.det(), 5);
    EXPECT_EQ((Mat{{4, 7}, {2, 6}}.det()), 10);
    EXPECT_EQ((Mat{{2, 0, 1}, {1, 3, 2}, {1, 1, 2}}.det()), 6);

    // A 7 × 7 upper triangular matrix: elimination, product of the diagonal.
    Mat big{7};
    for (int r = 1; r <= 7; ++r) {
        for (int c = r; c <= 7; ++c) big.setElement(r, c, r == c ? r : 1);
    }
    EXPECT_DOUBLE_EQ(big.det(), 5040);

    // Invertible, but its first pivot is 0 and rows are never exchanged.
    Mat pivotZero = Mat::identity(7);
    pivotZero.setRow(1, {0, 1, 0, 0, 0, 0, 0});
    pivotZero.setRow(2, {1, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(pivotZero.det(), 0);
    // The same matrix 6 × 6 is expanded and gives its true determinant.
    EXPECT_EQ(pivotZero.sub(1, 1, 6, 6).det(), -1);

    EXPECT_EQ(errorOf([] { (Mat{2, 3}).det(); }), "You can only det an square matrix.");
}

TEST(MatDet, InverseOfTheTwoByTwoExample) {
    const Mat inv = Mat{{4, 7}, {2, 6}}.inverse();
    const Rows expected = {{0.6, -0.7}, {-0.2, 0.4}};
    ASSERT_EQ(inv.numRow(), 2);
    ASSERT_EQ(inv.numCol(), 2);
    for (int r = 1; r <= 2; ++r) {
        for (int c = 1; c <= 2; ++c) {
            EXPECT_NEAR(inv.getElement(r, c), expected[r - 1][c - 1], 1e-12);
        }
    }
    const Mat product = Mat{{4, 7}, {2, 6}}.time(inv);
    EXPECT_NEAR(product.getElement(1, 1), 1, 1e-12);
    EXPECT_NEAR(product.getElement(1, 2), 0, 1e-12);
}

TEST(MatDet, EliminationFailsOnAZeroPivot) {
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] {
             (Mat{2, 3}).inverse();
         },
         "You can only inverse a square matrix."},
        {[] {
             (Mat{{1, 2}, {2, 4}}).inverse();
         },
         "The matrix cannot be diagonal"},
        {[] {
             (Mat{{0, 1}, {1, 0}}).diagonal();
         },
         "The matrix cannot be diagonal"},
        {[] { (Mat{{0}}).inverse(); }, "The matrix cannot be diagonal"},
        {[] {
             (Mat{{1}, {2}, {3}}).diagonal();
         },
         "The matrix cannot be diagonal"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(errorOf(cases[i].first), cases[i].second) << i;
    }
    // A lone row is not eliminated, so a zero in it raises nothing.
    EXPECT_EQ((Mat{{0, 1}}).diagonal()._data(), (Rows{{0, 1}}));
}

TEST(MatDet, DiagonalFormOfAWideMatrix) {
    const Mat d = Mat{{2, 1, 4}, {4, 4, 2}}.diagonal();
    EXPECT_EQ(d._data(), (Rows{{2, 0, 7}, {0, 2, -6}}));
    EXPECT_EQ((Mat{{2, 1, 4}, {4, 4, 2}}.standadize()._data()), (Rows{{1, 0, 3.5}, {0, 1, -3}}));
}

TEST(MatDet, CofactorsOfAThreeByThree) {
    const Mat m{{1, 2, 3}, {0, 4, 5}, {1, 0, 6}};
    EXPECT_EQ(m.associated()._data(), (Rows{{24, 5, -4}, {-12, 3, 2}, {-2, -5, 4}}));
}

// ---- arithmetic and text ---------------------------------------------------

TEST(MatArithmetic, ElementWiseProductAndScale) {
    const Mat a{{1, 2}, {3, 4}};
    const Mat b{{5, 6}, {7, 8}};
    EXPECT_EQ(a.add(b)._data(), (Rows{{6, 8}, {10, 12}}));
    EXPECT_EQ(b.minus(a)._data(), (Rows{{4, 4}, {4, 4}}));
    EXPECT_EQ(a.time(b)._data(), (Rows{{19, 22}, {43, 50}}));
    EXPECT_EQ(a.time(Mat{{1}, {1}})._data(), (Rows{{3}, {7}}));
    EXPECT_EQ(a.time(0.5)._data(), (Rows{{0.5, 1}, {1.5, 2}}));
    EXPECT_EQ(a.contact(b)._data(), (Rows{{1, 2, 5, 6}, {3, 4, 7, 8}}));
    EXPECT_EQ(a.exp().getElement(1, 1), std::exp(1.0));
    EXPECT_TRUE(a.equal(a.clone()));
    EXPECT_FALSE(a.equal(b));
    EXPECT_FALSE(a.equal(Mat{{1, 2}}));

    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] {
             a.add(Mat{2, 3});
         },
         "The two matrices should have the same size."},
        {[&] {
             a.minus(Mat{3, 2});
         },
         "The two matrices should have the same size."},
        {[&] {
             a.time(Mat{3, 2});
         },
         "The two matrices can not do multicipetion."},
        {[&] {
             a.contact(Mat{3, 3});
         },
         "The numRows should be the same."},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(errorOf(cases[i].first), cases[i].second) << i;
    }
}

TEST(MatText, IntegersPlainOthersExponential) {
    const std::vector<std::pair<Mat, std::string>> cases = {
        {Mat{{3, 0.5}}, "3   5.000e-1   \n"},
        {Mat{{-2}, {1e10}}, "-2   \n1.000e+10   \n"},
        {Mat{{-0.00125, 2147483647, -2147483648.0}}, "-1.250e-3   2147483647   -2147483648   \n"},
        {Mat{{12.5, 2147483648.0}}, "1.250e+1   2.147e+9   \n"},
        {Mat{}, ""},
    };
    for (const auto& [m, text] : cases) EXPECT_EQ(m.toString(), text);
}

// ---- vectors ---------------------------------------------------------------

TEST(VecTest, ElementsAreOneBased) {
    Vec v{1, 2, 3};
    EXPECT_EQ(v.getElement(1), 1);
    EXPECT_EQ(v.z(), 3);
    v.setY(20);
    EXPECT_EQ(v.data(), (std::vector<double>{1, 20, 3}));
    for (int i : {0, 4, -1}) {
        EXPECT_EQ(errorOf([&] { v.getElement(i); }), "beyond index.") << i;
        EXPECT_EQ(errorOf([&] { v.setElement(i, 1); }), "beyond index.") << i;
    }
    EXPECT_EQ(errorOf([&] { v.w(); }), "beyond index.");
    v.addDimension();
    v.addDimension(7);
    EXPECT_EQ(v.dimension(), 5);
    EXPECT_EQ(v.w(), 0);
    EXPECT_TRUE(v.removeDimension());
    v.reset();
    EXPECT_FALSE(v.removeDimension());
}

TEST(VecTest, GeometryOfVectors) {
    const Vec a{3, 4, 0};
    const Vec b{0, 0, 2};
    EXPECT_EQ(a.mole(), 5);
    EXPECT_EQ(a.add(b).data(), (std::vector<double>{3, 4, 2}));
    EXPECT_EQ(a.minus(b).data(), (std::vector<double>{3, 4, -2}));
    EXPECT_EQ(a.dot(Vec{1, 1, 1}), 7);
    EXPECT_EQ(a.time(2).data(), (std::vector<double>{6, 8, 0}));
    EXPECT_DOUBLE_EQ(a.standadize().mole(), 1);
    EXPECT_EQ((Vec{0, 0}).standadize().data(), (std::vector<double>{0, 0}));
    EXPECT_EQ(a.angle(b), 0);
    EXPECT_DOUBLE_EQ(a.angle(a), 1);
    EXPECT_DOUBLE_EQ(a.dropShadow(Vec{10, 0, 0}), 3);
    EXPECT_DOUBLE_EQ(a.distance(b), std::sqrt(29.0));
    EXPECT_EQ((Vec{1, 0, 0}).cross(Vec{0, 1, 0}).data(), (std::vector<double>{0, 0, 1}));
    EXPECT_EQ((Vec{2, 3, 4}).cross(Vec{5, 6, 7}).data(), (std::vector<double>{-3, 6, -3}));
}

TEST(VecTest, DimensionErrors) {
    const Vec a{1, 2};
    const Vec b{1, 2, 3};
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { a.add(b); }, "Different dimensions"},
        {[&] { a.minus(b); }, "Different dimensions"},
        {[&] { a.distance(b); }, "Different dimensions"},
        {[&] { a.dot(b); }, "The two rectors should have the same dimension."},
        {[&] { a.angle(b); }, "The two rectors should have the same dimension."},
        {[&] { a.dropShadow(b); }, "The two rectors should have the same dimension."},
        {[&] { a.cross(b); }, "Only dimension 3 can be done."},
        {[&] { b.cross(a); }, "Only dimension 3 can be done."},
        {[&] {
             a.transformOld(Mat{2, 3});
         },
         "The two matrices can not do multicipetion."},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(errorOf(cases[i].first), cases[i].second) << i;
    }
}

TEST(VecTest, TransformsByAMatrix) {
    const Mat m{{1, 2}, {3, 4}, {5, 6}};
    EXPECT_EQ((Vec{1, 1}).transformOld(m).data(), (std::vector<double>{3, 7, 11}));

    Mat four = Mat::identity(4);
    four.setRow(1, {1, 2, 3, 4});
    EXPECT_EQ((Vec{1, 1, 1, 1}).transform(four).data(), (std::vector<double>{10, 1, 1, 1}));
}

TEST(VecTest, TextJoinsShortestForms) {
    EXPECT_EQ((Vec{1, 0.5, -2}).toString(), "1,0.5,-2");
    EXPECT_EQ((Vec{0.1, 1e21, 1.5e-7, 123456789012}).toString("; "),
              "0.1; 1e+21; 1.5e-7; 123456789012");
    EXPECT_EQ(Vec{}.toString(), "");
}

}  // namespace
