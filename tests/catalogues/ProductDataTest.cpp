/*
 * Holds the built-in product catalogue to fixed values, so an accidental edit to a row, its order
 * or its colour fails here. Each test builds its own ProductData and reads the lists by index,
 * which makes row order part of what is checked. Colours are compared as 32-bit numbers with alpha
 * in the top byte. The static text parser is also tested directly, on good and malformed texts.
 */
#include <gtest/gtest.h>

#include <set>

#include "vo/ProductData.h"

namespace {

TEST(ProductData, ListsHaveTheirLengths) {
    const ProductData data;
    EXPECT_EQ(data.eyeLiner.size(), 11u);
    EXPECT_EQ(data.eyeShadow.size(), 25u);
    EXPECT_EQ(data.mouth.size(), 13u);
    EXPECT_EQ(data.eyeLash.size(), 11u);
}

// The decimal 4278584838 is 0xFF060606, the value of the text "0xff060606".
TEST(ProductData, LinerColourReadFromItsTextEqualsTheNumber) {
    const ProductData data;
    EXPECT_EQ(data.eyeLiner[0].color, 4278584838u);
    EXPECT_EQ(data.eyeLiner[10].color, 0xFF4B06F9u);
    EXPECT_EQ(data.eyeLash[5].color, 0xFF4E3C7Cu);
}

// Length counts as well as digits: nine or eleven characters fail, and so do a sign or a space in
// a text of the right length. A refused text gives 0, which is also the value of the valid
// "0x00000000", so only the flag tells them apart.
TEST(ProductData, ColourTextsOnlyOfTheFormZeroXAndEightHexDigits) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t value;
    };
    const Case cases[] = {
        {"0xff060606", true, 0xFF060606u},
        {"0xFF4B06F9", true, 0xFF4B06F9u},
        {"0x00000000", true, 0u},
        {"ff060606", false, 0u},
        {"0xff06060", false, 0u},
        {"0xff0606066", false, 0u},
        {"0xgg060606", false, 0u},
        {"0x+f060606", false, 0u},
        {"", false, 0u},
        {"0X FF06060", false, 0u},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected flag, so a parser that never writes it fails the
        // check below.
        bool ok = !c.ok;
        EXPECT_EQ(ProductData::colorFromText(QString::fromLatin1(c.text), &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(ProductData, LinerAndLashShareBrandsAndColoursNotPictures) {
    const ProductData data;
    for (size_t i = 0; i < data.eyeLiner.size(); ++i) {
        EXPECT_EQ(data.eyeLiner[i].brand, data.eyeLash[i].brand) << i;
        EXPECT_EQ(data.eyeLiner[i].color, data.eyeLash[i].color) << i;
        EXPECT_NE(data.eyeLiner[i].source, data.eyeLash[i].source) << i;
    }
    // A row's number is not its picture's number: rows 6 and 9 share one picture.
    EXPECT_EQ(data.eyeLiner[6].source, "assets/eyeLinerProduct/elp_06.jpg");
    EXPECT_EQ(data.eyeLiner[9].source, "assets/eyeLinerProduct/elp_06.jpg");
    EXPECT_EQ(data.eyeLash[10].source, "assets/mascaraProduct/masp_07.jpg");
}

// Eleven rows make seven names: one shared by rows 2 and 3, one by rows 6 to 9, and five used
// once.
TEST(ProductData, SevenBrandsGroupedAsRowsTwoToThreeAndSixToNine) {
    const ProductData data;
    std::set<QString> names;
    for (const ProductRecord& r : data.eyeLiner) {
        EXPECT_FALSE(r.brand.isEmpty());
        names.insert(r.brand);
    }
    EXPECT_EQ(names.size(), 7u);
    EXPECT_EQ(data.eyeLiner[2].brand, data.eyeLiner[3].brand);
    for (int i = 7; i <= 9; ++i) EXPECT_EQ(data.eyeLiner[i].brand, data.eyeLiner[6].brand);
    // Every other row has a name of its own.
    const int singles[] = {0, 1, 4, 5, 10};
    for (int a : singles) {
        for (size_t b = 0; b < data.eyeLiner.size(); ++b) {
            if (static_cast<int>(b) == a) continue;
            EXPECT_NE(data.eyeLiner[a].brand, data.eyeLiner[b].brand) << a << " " << b;
        }
    }
}

TEST(ProductData, EveryRecordIsOpaqueAndTypeOne) {
    const ProductData data;
    for (const auto* list : {&data.eyeLiner, &data.eyeShadow, &data.mouth, &data.eyeLash}) {
        for (const ProductRecord& r : *list) {
            // The shift leaves only the alpha byte, so 0xFFB37E86 gives 0xFF.
            EXPECT_EQ(r.color >> 24, 0xFFu) << r.source.toStdString();
            EXPECT_EQ(r.type, "type1");
        }
    }
}

TEST(ProductData, ShadowAndLipSpotChecks) {
    const ProductData data;
    EXPECT_EQ(data.eyeShadow[0].color, 0xFFB37E86u);
    EXPECT_EQ(data.eyeShadow[8].brand, "eyeshadow01");
    EXPECT_EQ(data.eyeShadow[9].brand, "eyeshadow16");
    EXPECT_EQ(data.eyeShadow[9].source, "assets/eyeShadowProduct/esp_09.jpg");
    EXPECT_EQ(data.eyeShadow[19].brand, "eyeshadow13");
    EXPECT_EQ(data.eyeShadow[19].source, "assets/eyeShadowProduct/esp_07.jpg");
    EXPECT_EQ(data.eyeShadow[24].color, 0xFF823E72u);
    EXPECT_EQ(data.mouth[0].brand, QStringLiteral("唇膏"));
    for (size_t i = 1; i < data.mouth.size(); ++i) EXPECT_EQ(data.mouth[i].brand, "mouth");
    EXPECT_EQ(data.mouth[1].source, "assets/mouthProduct/mouth_01.jpg");
    EXPECT_EQ(data.mouth[2].source, "assets/mouthProduct/mouth_00.jpg");
    EXPECT_EQ(data.mouth[12].color, 0xFFF9068Fu);
}

}  // namespace
