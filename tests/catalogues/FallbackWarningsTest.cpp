// A catalogue asked for a row it does not have answers with row 0, and says
// so through the application's logging category; a row it has comes quietly.
#include <gtest/gtest.h>

#include <functional>

#include "support/WarningCapture.h"
#include "vo/EyeData.h"
#include "vo/HairData.h"
#include "vo/ModelData.h"

namespace {

struct Lookup {
    const char* what;
    std::function<int()> row;  // the row that the lookup answers
    bool inTable;
};

TEST(FallbackWarnings, OnlyALookupOutsideTheTableWarnsAndAnswersRowZero) {
    const ModelData models;
    const HairData hair;
    const EyeData eyes;
    // The row whose image paths imagePath(row) answers with.
    const auto modelRow = [&](int row) {
        return int(&models.imagePath(row) - models.ImagePath.data());
    };
    const Lookup lookups[] = {
        {"model source, known", [&] { return models.rowOfSource("assets/model/m3.jpg"); }, true},
        {"model source, unknown", [&] { return models.rowOfSource("assets/model/m4.jpg"); }, false},
        {"model row 3", [&] { return modelRow(3); }, true},
        {"model row 4", [&] { return modelRow(4); }, false},
        {"model row -1", [&] { return modelRow(-1); }, false},
        {"hair thumbnail, known", [&] { return hair.hairRowOf(hair.hair[1].source); }, true},
        {"hair thumbnail, unknown", [&] { return hair.hairRowOf("assets/hair/none.jpg"); }, false},
        {"hair style row 1", [&] { return int(&hair.styleAt(1) - hair.hairStyle.data()); }, true},
        {"hair style row past the end",
         [&] { return int(&hair.styleAt(int(hair.hairStyle.size())) - hair.hairStyle.data()); },
         false},
        {"eye shadow, known", [&] { return eyes.eyeShadowRowOf(eyes.eyeShadow[2].source); }, true},
        {"eye shadow, unknown", [&] { return eyes.eyeShadowRowOf("assets/none.jpg"); }, false},
    };
    for (const Lookup& l : lookups) {
        WarningCapture capture;
        const int row = l.row();
        if (l.inTable) {
            EXPECT_NE(row, 0) << l.what;
            EXPECT_TRUE(capture.messages().isEmpty())
                << l.what << ": " << capture.messages().join(" | ").toStdString();
        } else {
            EXPECT_EQ(row, 0) << l.what;
            EXPECT_EQ(capture.count("row 0 instead"), 1)
                << l.what << ": " << capture.messages().join(" | ").toStdString();
        }
    }
}

}  // namespace
