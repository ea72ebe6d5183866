#pragma once

#include <QString>

class vanelle;

namespace screens {

// For the first two models and every hairstyle, one row of the head region
// in photo pixels: the bare photo, the style as fitted, after two of its
// control dots were dragged (by pointer input, as a finger would), and the
// dragged hair tinted lighter and darker. Written to `dir` as
// hair-<model>-<style>.png, and per model a sheet hair-sheet-<model>.png.
bool shootHair(vanelle& app, const QString& dir);

}  // namespace screens
