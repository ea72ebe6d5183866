#pragma once

#include <QImage>
#include <QPointF>

// The magnifier's look, made once per move on the captured pixels so that
// the display only copies one picture: the capture cut to a disc with a soft
// edge, a white rim just inside the edge and a faint dark line around it.
//
// Space: the capture's own pixels. `centre` and `radius` place the disc in
// them; the rim and the line are `GlassPicture::RIM` and one pixel wide.
namespace GlassPicture {

inline constexpr double RIM = 2.5;
inline constexpr QRgb RIM_COLOR = qRgba(255, 255, 255, 242);  // white at 95 %
inline constexpr QRgb LINE_COLOR = qRgba(58, 42, 48, 115);    // dark at 45 %
// Pixels the picture needs beyond the disc for the line around it.
inline constexpr int MARGIN = 2;

// Returns a picture of the capture's size, Format_ARGB32_Premultiplied.
// `spare`, an earlier picture no longer shown, is written into instead of
// new memory when it is of that size and nothing else shares it.
QImage compose(const QImage& capture, QPointF centre, double radius, QImage spare = {});

// Coverage (0 to 1) of a one-pixel band from `inner` to `outer` (distances
// from the centre) for a pixel whose centre lies at distance d: the band's
// overlap with [d − 0.5, d + 0.5]; a band from 0 covers the centre's pixel whole.
double bandCoverage(double d, double inner, double outer);

}  // namespace GlassPicture
