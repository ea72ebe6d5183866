#pragma once

#include <QString>

namespace screens {

// The design screen with the drawer open on each palette tab in turn, at a
// phone (1080 × 1920), a tablet (1536 × 2048) and a landscape window
// (1280 × 800), after a look was put on from that tab through its own
// controls (taps on rows, channel circles, sectors and tiles, slider drags),
// each tab adding to the face. Also each tab fresh, before any choice, to
// show its closed controls. Written to `dir` as palette-<tab>-<WxH>.png,
// palette-<tab>-fresh-<WxH>.png, and a sheet per size.
bool shootPalettes(const QString& dir);

}  // namespace screens
