#include "PortraitRenderer.h"

#include "BodyScene.h"
#include "BrowsAndLashes.h"
#include "Ears.h"
#include "Eyes.h"
#include "FeatureFields.h"
#include "HairShading.h"
#include "HairShape.h"
#include "HairStrands.h"
#include "HeadHeights.h"
#include "HeadSkin.h"
#include "MouthInterior.h"
#include "PhotoFinish.h"
#include "PortraitStage.h"
#include "SkinAlbedo.h"
#include "SkinLightMaps.h"

namespace assetgen::models {

// The stages in the order the photo is built up: first the relief, light
// and colour of the skin, then the scene from the back to the front, then
// the camera's 8 bits with the single hairs stroked over them.
QImage renderPortrait(const FaceLayout& layout, const ModelLook& look) {
    const PortraitStage stage(layout, look);
    const FeatureFields fields = buildFeatureFields(layout);
    const HeadHeights heights = buildHeadHeights(stage, fields);
    const SkinLightMaps light = buildSkinLightMaps(stage, heights);
    const SkinAlbedo skin = buildSkinAlbedo(stage, fields);
    const HairShape hairShape(stage);

    RgbPlane colour = shadeBackdropAndBody(stage, fields, light, skin);
    // The ears stand behind the head's outline and in front of the hair.
    const Plane earMask = shadeEars(stage, hairShape, skin, colour);
    const RgbPlane behindHead = colour;
    const Plane skinLight = shadeHeadSkin(stage, heights, light, skin, colour);
    shadeEyes(stage, skinLight, colour);
    shadeMouthInterior(stage, fields, colour);
    const HairCoat hair =
        shadeHair(stage, hairShape, fields, heights.headCoverage, earMask, behindHead, colour);

    QImage photo = developPhoto(colour);
    strokeHairStrands(stage, hairShape, hair, fields, heights.headCoverage, earMask, photo);
    strokeBrowsAndLashes(stage, photo);
    addSensorGrain(photo, look.seed);
    return photo.convertToFormat(QImage::Format_RGB32);
}

}  // namespace assetgen::models
