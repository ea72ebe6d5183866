#pragma once

#include <QString>

namespace screens {

// The own-photo road with a photo, at a phone (1080 × 1920), a tablet
// (1536 × 2048) and a landscape window (1280 × 800): the photo opened, zoomed
// in and cut to the face, each screen as it opens and each adjustment screen
// while a dot is dragged with the magnifier up, then the design screen and
// the re-adjustment screen reached from it.
// Written to `dir` as wizard-<screen>-<WxH>.png and a sheet per size.
bool shootWizard(const QString& dir);

}  // namespace screens
