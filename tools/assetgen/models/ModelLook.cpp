/*
 * Turns a catalogue row number into the full set of colours, proportions and style choices for one
 * person's portrait. It starts from a ModelLook with its default values, and the switch overwrites
 * what that person needs. The result is built in a local and returned by value, so the photo
 * generator can ask for several rows at once from its parallel loop.
 */
#include "ModelLook.h"

namespace assetgen::models {

ModelLook modelLook(int modelRow) {
    // Whatever a case leaves out keeps the struct's default, so a row without freckles or earCover
    // simply has none.
    ModelLook l;
    switch (modelRow) {
        case 0:  // fair skin, blue-grey eyes, dark brown hair combed back
            // Each row has its own seed, different from the struct's default of 1.
            l.seed = 1101;
            l.skin = srgb(230, 186, 160);
            l.rosiness = 0.55f;
            l.freckles = 0.8f;
            l.lip = srgb(196, 110, 112);
            l.irisOuter = srgb(92, 126, 150);
            l.irisInner = srgb(140, 128, 96);
            l.brow = srgb(70, 50, 38);
            l.browThickness = 0.2f;
            l.hair = srgb(58, 38, 26);
            l.hairSheen = srgb(196, 160, 128);
            l.hairWave = 0.6f;
            l.garment = srgb(38, 48, 74);
            // Set explicitly because the struct's default of 0.08 would drop the neckline below
            // the neck base.
            l.necklineDepth = 0.0f;
            l.collar = Collar::Crew;
            // Measured down from the chin, so a smaller value is a higher collar: 0.13 here sits
            // lowest of the four, 0.05 in the last row highest.
            l.collarTop = 0.13f;
            l.backdropCentre = srgb(172, 182, 192);
            l.backdropEdge = srgb(84, 94, 108);
            break;
        case 1:  // light warm skin, dark brown eyes, black hair combed back
            l.seed = 2203;
            l.skin = srgb(226, 184, 150);
            l.rosiness = 0.35f;
            l.lip = srgb(192, 112, 106);
            l.irisOuter = srgb(92, 58, 32);
            l.irisInner = srgb(140, 94, 44);
            l.brow = srgb(36, 28, 24);
            l.browThickness = 0.18f;
            l.hair = srgb(28, 24, 24);
            l.hairSheen = srgb(150, 140, 140);
            l.hairWave = 0.2f;
            l.garment = srgb(226, 222, 214);
            l.necklineDepth = 0.0f;
            l.collar = Collar::Stand;
            l.collarTop = 0.09f;
            l.backdropCentre = srgb(150, 158, 160);
            l.backdropEdge = srgb(70, 76, 80);
            break;
        case 2:  // brown skin, very dark eyes, short coily black hair
            l.seed = 3307;
            l.skin = srgb(170, 112, 80);
            l.rosiness = 0.2f;
            l.lip = srgb(128, 70, 66);
            l.irisOuter = srgb(44, 26, 16);
            l.irisInner = srgb(70, 42, 22);
            l.brow = srgb(24, 18, 16);
            l.browThickness = 0.22f;
            l.hair = srgb(30, 24, 22);
            l.hairSheen = srgb(150, 140, 136);
            // The strand waviness stays at its default of 0, as it describes combed-back hair.
            l.hairTexture = HairTexture::Coily;
            l.garment = srgb(30, 96, 100);
            l.necklineDepth = 0.0f;
            l.collar = Collar::RollNeck;
            l.collarTop = 0.08f;
            l.backdropCentre = srgb(196, 196, 192);
            l.backdropEdge = srgb(110, 112, 114);
            break;
        // Takes row 3 and also every number outside 0 to 2, so a fifth model needs its own case or
        // it would get this look.
        default:  // light-medium skin, green-hazel eyes, light brown hair combed back
            l.seed = 4409;
            l.skin = srgb(222, 172, 140);
            l.rosiness = 0.45f;
            l.lip = srgb(184, 100, 96);
            l.irisOuter = srgb(96, 118, 70);
            l.irisInner = srgb(146, 112, 54);
            l.brow = srgb(96, 70, 46);
            l.browThickness = 0.19f;
            l.hair = srgb(140, 118, 96);
            l.hairSheen = srgb(236, 222, 190);
            l.hairWave = 1.0f;
            // The hair lies over the top 70% of each ear.
            l.earCover = 0.7f;
            l.garment = srgb(92, 104, 92);
            l.necklineDepth = 0.0f;
            l.collar = Collar::MockNeck;
            l.collarTop = 0.05f;
            l.backdropCentre = srgb(120, 130, 142);
            l.backdropEdge = srgb(48, 54, 64);
            break;
    }
    return l;
}

}  // namespace assetgen::models
