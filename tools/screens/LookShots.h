#pragma once

#include <QString>

#include "views/DesignLook.h"

class vanelle;
class MainBodyView;

namespace screens {

// The looks the screenshots show: a one-, a two- and a three-region eye
// shadow, each with a winged liner, upper and lower lashes and a lip colour.
struct NamedLook {
    const char* name;
    DesignLook look;
};
const std::vector<NamedLook>& showcaseLooks();

// For every model and every showcase look, the face beside the bare photo at
// 100 % and 200 % (photo pixels drawn at 1 and 2 device pixels), written to
// `dir` as look-<model>-<look>-<zoom>.png, and one sheet of them all.
bool shootLooks(vanelle& app, const QString& dir);

// Applies a look on the design screen and waits until every layer shows.
bool applyLook(MainBodyView& design, const DesignLook& look);

}  // namespace screens
