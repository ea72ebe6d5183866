#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>
#include <vector>

// One eye-shadow template. `source` is a PNG whose red, green and blue
// channels are three separate coverage masks (0 none, 255 full). The anchors
// are in the template's pixels (origin top-left, y down), drawn for the eye on
// the left of the picture: p1 the outer corner, p2 the inner corner, p3 the
// highest point of the upper lid.
struct EyeShadowStyleRow {
    QString source;
    QPoint p1, p2, p3;
};

// The thumbnail of an eye-shadow style and the presets that come with it:
// how many colour regions the style offers (1 to 3), and a colour (0xAARRGGBB)
// and an opacity (0 to 1) for the red-, green- and blue-coded regions.
struct EyeShadowRow {
    QString source;
    int eyeShadowColorNumber;
    uint32_t colorRed, colorGreen, colorBlue;
    double transparencyRed, transparencyGreen, transparencyBlue;
};

// One eye-liner template: a PNG whose pixels with red above 32 are liner.
// Anchors in template pixels: p1 outer corner, p2 inner corner, p3 highest
// point of the upper lid, p4 lowest point of the lower lid. The straight line
// through p1 and p2 divides the template into its upper- and lower-lid halves.
struct EyeLinerStyleRow {
    QString source;
    QPoint p1, p2, p3, p4;
};

// The thumbnail of an eye-liner style and the blur, in template pixels, that
// is applied to the coloured liner.
struct EyeLinerRow {
    QString source;
    double blur;
};

// One lash template: a PNG whose alpha channel is the lash coverage. Anchors
// in template pixels: p1 outer corner, p2 inner corner, p3 the highest point
// of the upper lid (upper lashes) or the lowest point of the lower lid (lower
// lashes).
struct EyeLashStyleRow {
    QString source;
    QPoint p1, p2, p3;
};

// The thumbnail of a lash style.
struct MascaraRow {
    QString source;
};

// The catalogue of eye styles: eight read-only tables. Each style table is
// paired by position with its thumbnail table (row i belongs to row i):
// eyeShadowStyle/eyeShadow, eyeLinerStyle/eyeLiner, eyeLashStyle/mascara,
// lowerEyeLashStyle/lowerMascara. Every reader makes its own instance.
class EyeData {
  public:
    EyeData();

    const std::vector<EyeShadowStyleRow> eyeShadowStyle;
    const std::vector<EyeShadowRow> eyeShadow;
    const std::vector<EyeLinerStyleRow> eyeLinerStyle;
    const std::vector<EyeLinerRow> eyeLiner;
    const std::vector<EyeLashStyleRow> eyeLashStyle;
    const std::vector<MascaraRow> mascara;
    const std::vector<EyeLashStyleRow> lowerEyeLashStyle;
    const std::vector<MascaraRow> lowerMascara;

    // Lookups by path: a scan in row order for the first row whose `source`
    // equals `source` exactly.
    //
    // The `...RowOf` forms return that row's number, or 0 when no row matches
    // (the fallback of the thumbnail lists and of the shadow and liner
    // templates).
    int eyeShadowStyleRowOf(const QString& source) const;
    int eyeShadowRowOf(const QString& source) const;
    int eyeLinerStyleRowOf(const QString& source) const;
    int eyeLinerRowOf(const QString& source) const;
    int mascaraRowOf(const QString& source) const;
    int lowerMascaraRowOf(const QString& source) const;

    // The template rows for a path, with the row-0 fallback.
    const EyeShadowStyleRow& eyeShadowStyleFor(const QString& source) const;
    const EyeLinerStyleRow& eyeLinerStyleFor(const QString& source) const;

    // The lash templates have no fallback: the row that matches, or nullptr
    // when the path is not in the table.
    const EyeLashStyleRow* findEyeLashStyle(const QString& source) const;
    const EyeLashStyleRow* findLowerEyeLashStyle(const QString& source) const;
};
