#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "views/LayerKind.h"
#include "vo/FillItem.h"

class DesignPane;

// A whole make-up look, as the palette tabs would choose it: a style row of
// the eye style catalogue for each eye kind, colours (0xAARRGGBB) and
// opacities (0 to 1). A kind left out is not touched.
struct DesignLook {
    struct EyeShadow {
        uint32_t style = 0;
        // For the template's red-, green- and blue-coded regions.
        std::array<uint32_t, 3> colors{};
        std::array<double, 3> opacities{};
    };
    struct EyeLiner {
        uint32_t style = 0;
        uint32_t color = 0xFF000000;
        double opacity = 1;
    };
    struct EyeLash {
        int32_t upper = -1;  // -1: none
        int32_t lower = -1;
        uint32_t color = 0xFF000000;
        double opacity = 1;
    };
    struct Lips {
        uint32_t color = 0;
        double opacity = 1;
    };
    struct Hair {
        int32_t style = 0;  // row of the hair catalogue
        // The hair colour panel's red, green and blue values (1: untinted;
        // see HairTint).
        std::array<double, 3> tint{1, 1, 1};
    };

    std::optional<EyeShadow> eyeShadow;
    std::optional<EyeLiner> eyeLiner;
    std::optional<EyeLash> eyeLash;
    std::optional<Lips> lips;
    std::optional<Hair> hair;
};

// Puts looks on the design screen the way the drawer does: each kind's tab is
// selected, the choice is written into the shared record and the kind's
// design event is sent from inside the drawer, so it travels up to the design
// pane as a tab's event does. For tests, the screenshot tool and any preset
// looks; the palettes themselves send the same events.
namespace DesignLookDriver {

// The whole look, kind by kind (eye shadow, liner, lashes, lips, hair); the
// liner's blur is the chosen style's from the catalogue, and the hair's tint
// is sent as the hair colour panel sends it, one channel at a time.
void apply(DesignPane& pane, FillItem& record, const DesignLook& look);

// Selects the kind's tab in the drawer.
void selectTab(DesignPane& pane, LayerKind kind);

// Sends one design event ("color_changed", "transparency_changed" or a
// build event) with the record from inside the drawer, after selecting the
// kind's tab.
void send(DesignPane& pane, FillItem& record, LayerKind kind, const char* type);

// Sends the hair colour panel's value of one channel ("red_multiplier", …)
// from inside the drawer, after selecting the hair tab.
void sendHairTint(DesignPane& pane, const char* type, double value);

}  // namespace DesignLookDriver
