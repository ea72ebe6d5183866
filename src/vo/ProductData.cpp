/*
 * Fills the four product lists when an instance is built, from tables compiled into the program.
 * The pen table is walked twice, each time with another picture folder and file prefix, so the eye
 * liner and eye lash lists agree row for row in brand and colour. Its colours pass through the
 * text parser at the end, while the eye shadow and mouth tables already hold numbers.
 */
#include "vo/ProductData.h"

#include <algorithm>
#include <iterator>

namespace {

const QString kType = QStringLiteral("type1");

// The eye liner and eye lash lists share their brands and colours; the
// colours are kept as the texts the product sheets give. Rows 2 and 3 are one
// brand and rows 6 to 9 another.
struct PenEntry {
    const char* brand;
    const char* color;
    const char* picture;  // number of the product picture
};

const PenEntry kPens[] = {
    {"Maison Ardoise", "0xff060606", "00"}, {"Lumière Noire", "0xff1e1d21", "01"},
    {"Kohl & Co", "0xff312e3b", "02"},      {"Kohl & Co", "0xff3d3650", "03"},
    {"Velvet Ink", "0xff463a65", "04"},     {"Iris Atelier", "0xff4e3c7c", "05"},
    {"Prune Studio", "0xff55399a", "06"},   {"Prune Studio", "0xff5631b4", "06"},
    {"Prune Studio", "0xff5425cb", "06"},   {"Prune Studio", "0xff5115e8", "06"},
    {"Indigo Muse", "0xff4b06f9", "07"},
};

// The folder, the prefix and the picture number make the path: "eyeLinerProduct", "elp" and "00"
// give assets/eyeLinerProduct/elp_00.jpg.
std::vector<ProductRecord> penRows(const char* folder, const char* prefix) {
    std::vector<ProductRecord> rows;
    for (const PenEntry& e : kPens) {
        // Brands are read as UTF-8 for their accented letters. No ok flag is passed, so a table
        // colour must be well formed: any other text would enter the list as 0.
        rows.push_back(
            {QString::fromUtf8(e.brand), kType,
             ProductData::colorFromText(QString::fromLatin1(e.color)),
             QStringLiteral("assets/%1/%2_%3.jpg")
                 .arg(QLatin1String(folder), QLatin1String(prefix), QLatin1String(e.picture))});
    }
    return rows;
}

std::vector<ProductRecord> eyeShadowRows() {
    struct Entry {
        uint32_t color;
        const char* group;
        const char* picture;
    };
    // The group ends the brand text and the picture number ends the file name; neither follows
    // from the other, since groups 10 and 15 share picture 08.
    const Entry entries[] = {
        {0xFFB37E86, "01", "00"}, {0xFFD0AAB0, "01", "00"}, {0xFFE8E2E5, "01", "00"},
        {0xFFF2F7F8, "01", "00"}, {0xFFAACBCF, "01", "00"}, {0xFF6D9EA4, "01", "00"},
        {0xFF3D7278, "01", "00"}, {0xFF1B484D, "01", "00"}, {0xFF061E21, "01", "00"},
        {0xFF010C0D, "16", "09"}, {0xFF1B0A03, "16", "09"}, {0xFF341B06, "16", "09"},
        {0xFF4E291A, "16", "09"}, {0xFF6B3F2E, "16", "09"}, {0xFF823E3E, "02", "01"},
        {0xFF82683E, "04", "03"}, {0xFF82823E, "06", "05"}, {0xFF62823E, "08", "07"},
        {0xFF42823E, "10", "08"}, {0xFF3E827B, "13", "07"}, {0xFF3E6982, "15", "08"},
        {0xFF3E4982, "15", "08"}, {0xFF553E82, "15", "08"}, {0xFF753E82, "15", "08"},
        {0xFF823E72, "15", "08"},
    };
    std::vector<ProductRecord> rows;
    for (const Entry& e : entries) {
        rows.push_back(
            {QStringLiteral("eyeshadow%1").arg(QLatin1String(e.group)), kType, e.color,
             QStringLiteral("assets/eyeShadowProduct/esp_%1.jpg").arg(QLatin1String(e.picture))});
    }
    return rows;
}

std::vector<ProductRecord> mouthRows() {
    const uint32_t colors[] = {0xFFF90606, 0xFFF95606, 0xFFF99B06, 0xFFF9F006, 0xFFACF906,
                               0xFF56F906, 0xFF06F9BD, 0xFF06D4F9, 0xFF3906F9, 0xFF7E06F9,
                               0xFFCE06F9, 0xFFF906DA, 0xFFF9068F};
    std::vector<ProductRecord> rows;
    for (size_t i = 0; i < std::size(colors); ++i) {
        rows.push_back({i == 0 ? QStringLiteral("唇膏") : QStringLiteral("mouth"), kType, colors[i],
                        i == 1 ? QStringLiteral("assets/mouthProduct/mouth_01.jpg")
                               : QStringLiteral("assets/mouthProduct/mouth_00.jpg")});
    }
    return rows;
}

}  // namespace

ProductData::ProductData()
    : eyeLiner(penRows("eyeLinerProduct", "elp")),
      eyeShadow(eyeShadowRows()),
      mouth(mouthRows()),
      eyeLash(penRows("mascaraProduct", "masp")) {}

uint32_t ProductData::colorFromText(const QString& text, bool* ok) {
    // Only ASCII digits count; QChar's own digit test would also let through the digits of other
    // scripts.
    const auto isHexDigit = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    };
    // The length is tested first, so stepping two characters in stays inside the text. The prefix
    // needs a small x: "0Xff060606" fails.
    const bool wellFormed = text.size() == 10 && text.startsWith(QLatin1String("0x")) &&
                            std::all_of(text.begin() + 2, text.end(), isHexDigit);
    if (ok) *ok = wellFormed;
    // Eight digits spell at most 0xFFFFFFFF, which fits 32 bits, so the conversion cannot
    // overflow.
    return wellFormed ? text.mid(2).toUInt(nullptr, 16) : 0u;
}
