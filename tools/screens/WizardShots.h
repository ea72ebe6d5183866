#pragma once

#include <QString>

namespace screens {

// The own-photo road with a photo, at a phone (1080 × 1920), a tablet
// (1536 × 2048) and a landscape window (1280 × 800): the photo opened, zoomed
// in and cut to the face, each screen as it opens, each adjustment screen
// after a tap on 自动校准 and while a dot is dragged with the magnifier up,
// then the design screen and the re-adjustment screen reached from it (also
// after 撤销).
// Written to `dir` as wizard-<screen>-<WxH>.png and a sheet per size.
bool shootWizard(const QString& dir);

}  // namespace screens
