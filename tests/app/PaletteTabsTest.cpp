// The five palette tabs, driven through their controls: which choices fill
// the shared record, which design events reach the design pane, how the
// controls open, and that each path ends in changed pixels at the right
// landmarks of the photo.
#include <gtest/gtest.h>

#include "PaletteFixture.h"
#include "events/ListImageEvent.h"
#include "platform/SpinnerList.h"
#include "views/DistortHair.h"
#include "views/TabEyeLashView.h"
#include "views/TabEyeLinerView.h"
#include "views/TabEyeShadowView.h"
#include "views/TabHairView.h"
#include "views/TabMouthView.h"
#include "views/TransformEyeLash.h"
#include "views/component/ColorTransformPanel.h"
#include "views/component/ConcentricCircle.h"
#include "views/component/PickColorBar.h"
#include "views/component/SpinListEyeLiner.h"
#include "views/component/SpinListEyeShadow.h"
#include "views/component/SpinListLowerEyeLash.h"
#include "views/component/SpinListUpperEyeLash.h"
#include "views/component/TileListImage.h"
#include "vo/EyeData.h"
#include "vo/HairData.h"
#include "vo/ProductData.h"

using namespace palettes;
using EyeSide = LandmarkLayout::EyeSide;
using Types = std::vector<std::string>;

namespace {

// The index found doubles as the sector number handed to tapSector, so tests name a product by its
// colour rather than by its place in the list. All 32 bits must match, alpha included, and the
// first match wins when a colour occurs twice.
std::size_t productRow(const std::vector<ProductRecord>& list, uint32_t color) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].color == color) return i;
    // A fatal assertion cannot be used in a function that returns a value, so a miss is recorded
    // as a non-fatal failure and the caller goes on with row 0.
    ADD_FAILURE() << "no product of colour " << std::hex << color;
    return 0;
}

using PaletteTabs = PaletteScreen;

}  // namespace

// Follows the rule for when layers are built: a style without a colour sends nothing, the first
// colour sends the build event, a later colour only recolours, and a later style builds again.
TEST_F(PaletteTabs, EyeShadowOneRegionStyleThenColoursThenAnotherStyle) {
    auto* tab = selectTab<TabEyeShadowView>(LayerKind::EyeShadow);
    // selectTab gives null when the active screen is of another type, so the test has to stop here
    // before the pointer is used.
    ASSERT_TRUE(tab);
    EXPECT_FALSE(tab->labelCircle()->isEnabled());
    EXPECT_FALSE(tab->labelSlider()->isEnabled());
    EXPECT_TRUE(tab->hint()->isVisible()) << "the closed wheel says what to do first";

    // Row 0 has one region: the wheel opens at once, the picker stays empty,
    // and nothing is built before a colour.
    tapRow(tab->splist()->spinList(), 0);
    EXPECT_EQ(choices().eyeShadowIndex, 0u);
    // A style of one region works through the red channel alone: red is marked as the picked one
    // at opacity 0.5, while green and blue stay at 0.
    EXPECT_TRUE(choices().isEyeShadowRedClick);
    EXPECT_FALSE(choices().isEyeShadowGreenClick || choices().isEyeShadowBlueClick);
    EXPECT_DOUBLE_EQ(choices().eyeShadowTransparencyRed, 0.5);
    EXPECT_DOUBLE_EQ(choices().eyeShadowTransparencyGreen, 0);
    EXPECT_DOUBLE_EQ(choices().eyeShadowTransparencyBlue, 0);
    EXPECT_FALSE(tab->pick()->redCircle()->isVisible());
    EXPECT_TRUE(tab->labelCircle()->isEnabled());
    EXPECT_FALSE(tab->labelSlider()->isEnabled());
    EXPECT_TRUE(received.empty());

    const ProductData products;
    tapSector(tab, productRow(products.eyeShadow, 0xFFB37E86));
    EXPECT_EQ(choices().eyeShadowColorRed, 0xFFB37E86u);
    EXPECT_TRUE(tab->labelSlider()->isEnabled());
    EXPECT_FALSE(tab->hint()->isVisible());
    EXPECT_EQ(types(), (Types{"eyeshadow_image_click"}));
    // The snapshot is compared pixel by pixel, so it may only be taken once the layers have
    // settled; an earlier one could still show the photo without the shadow.
    ASSERT_TRUE(waitSettled());
    const QImage shaded = snapshot();
    // Each eye is checked on its own, so a shadow drawn on one side only fails. The limit counts
    // pixels whose difference from the bare photo exceeds 8, so faint rounding noise does not add
    // to the 40.
    for (EyeSide side : {EyeSide::Left, EyeSide::Right})
        EXPECT_GT(changedWithin(shaded, bare, eyeBox(side)), 40) << "eye " << int(side);
    EXPECT_EQ(changedWithin(shaded, bare, mouthBox()), 0);

    // The wheel's second colour must arrive as color_changed, and the new style after it as a
    // second build event. The list is compared whole, so an extra or missing event fails too.
    tapSector(tab, 20);
    tapRow(tab->splist()->spinList(), 2);
    EXPECT_EQ(types(), (Types{"eyeshadow_image_click", "color_changed", "eyeshadow_image_click"}));
    EXPECT_EQ(choices().eyeShadowIndex, 2u);
}

// With three regions, wheel and slider act on one picked channel at a time. The test takes a
// picture after each step and compares the next step with it, so that a change is credited to the
// step that made it.
TEST_F(PaletteTabs, EyeShadowThreeRegionStyleWaitsForAChannel) {
    auto* tab = selectTab<TabEyeShadowView>(LayerKind::EyeShadow);
    ASSERT_TRUE(tab);
    tapRow(tab->splist()->spinList(), 0);
    tapSector(tab, 3);
    // The row and colour above only bring the tab into its working state; their events are dropped
    // so that the lists below start with row 4.
    received.clear();

    // Row 4 brings three regions with their presets and closes wheel and
    // slider until a channel is picked; the layers are rebuilt at once.
    tapRow(tab->splist()->spinList(), 4);
    EXPECT_EQ(types(), (Types{"eyeshadow_image_click"}));
    EXPECT_EQ(choices().eyeShadowColorRed, 0xFFF2F7F8u);
    EXPECT_EQ(choices().eyeShadowColorGreen, 0xFFC9E190u);
    EXPECT_EQ(choices().eyeShadowColorBlue, 0xFFB58BC0u);
    EXPECT_DOUBLE_EQ(choices().eyeShadowTransparencyRed, 0.8);
    EXPECT_DOUBLE_EQ(choices().eyeShadowTransparencyGreen, 0.5);
    EXPECT_DOUBLE_EQ(choices().eyeShadowTransparencyBlue, 0.5);
    // The slider is closed at this point but already shows the opacity of the red region, 0.8, and
    // not the 0.5 of the other two.
    EXPECT_DOUBLE_EQ(tab->slider()->value(), 0.8);
    EXPECT_FALSE(tab->labelCircle()->isEnabled());
    EXPECT_FALSE(tab->labelSlider()->isEnabled());
    EXPECT_TRUE(tab->pick()->blueCircle()->isVisible());
    ASSERT_TRUE(waitSettled());
    const QImage presets = snapshot();

    // Channel 2: the wheel opens on green, the slider shows green's opacity.
    clickCentre(tab->pick()->greenCircle());
    EXPECT_TRUE(tab->labelCircle()->isEnabled());
    EXPECT_TRUE(choices().isEyeShadowGreenClick);
    EXPECT_FALSE(choices().isEyeShadowRedClick || choices().isEyeShadowBlueClick);
    EXPECT_DOUBLE_EQ(tab->slider()->value(), 0.5);
    EXPECT_EQ(types(), (Types{"eyeshadow_image_click"})) << "a channel tap builds nothing";

    const uint32_t plum = 0xFF553E82;
    tapSector(tab, productRow(ProductData().eyeShadow, plum));
    EXPECT_EQ(choices().eyeShadowColorGreen, plum);
    // The colour has to reach two places, the shared record and the circle in the picker, and in
    // both of them red must keep its preset.
    EXPECT_EQ(tab->pick()->greenCircle()->color(), plum);
    EXPECT_EQ(choices().eyeShadowColorRed, 0xFFF2F7F8u);
    EXPECT_EQ(tab->pick()->redCircle()->color(), 0xFFF2F7F8u);
    EXPECT_EQ(types(), (Types{"eyeshadow_image_click", "color_changed"}));
    ASSERT_TRUE(waitSettled());
    const QImage plumCrease = snapshot();
    for (EyeSide side : {EyeSide::Left, EyeSide::Right})
        EXPECT_GT(changedWithin(plumCrease, presets, eyeBox(side)), 20) << "eye " << int(side);

    // The slider now acts on green alone.
    dragSlider(tab->slider(), 0.5, 1.0);
    // The handle lands on whole pixels, so the value reached is only near the target. The record
    // must nevertheless equal the slider exactly, since both hold the same value.
    EXPECT_NEAR(choices().eyeShadowTransparencyGreen, 1.0, 0.05);
    EXPECT_DOUBLE_EQ(choices().eyeShadowTransparencyGreen, tab->slider()->value());
    EXPECT_DOUBLE_EQ(choices().eyeShadowTransparencyRed, 0.8);
    EXPECT_DOUBLE_EQ(choices().eyeShadowTransparencyBlue, 0.5);
    // A drag may send one event for each move, so only the last type is checked and not the length
    // of the list.
    EXPECT_EQ(types().back(), "transparency_changed");
    ASSERT_TRUE(waitSettled());
    for (EyeSide side : {EyeSide::Left, EyeSide::Right})
        EXPECT_GT(changedWithin(snapshot(), plumCrease, eyeBox(side)), 20) << "eye " << int(side);
}

// The blur belongs to the style and has no control of its own here: row 5 brings 8 and row 0
// brings 3. Colour and opacity belong to the user and must outlast a change of style or colour.
TEST_F(PaletteTabs, EyeLinerTakesItsBlurFromTheStyleAndBuildsOnTheFirstColour) {
    auto* tab = selectTab<TabEyeLinerView>(LayerKind::EyeLiner);
    ASSERT_TRUE(tab);
    tapRow(tab->splist()->spinList(), 5);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(tab->labelCircle()->isEnabled());

    tapSector(tab, productRow(ProductData().eyeLiner, 0xFF060606));
    EXPECT_EQ(choices().eyeLinerIndex, 5u);
    EXPECT_EQ(choices().eyeLinerColor, 0xFF060606u);
    EXPECT_DOUBLE_EQ(choices().eyeLinerTransparency, TabEyeLinerView::SLIDER_START);
    EXPECT_DOUBLE_EQ(choices().eyeLinerBlur, 8);
    EXPECT_EQ(types(), (Types{"eyeliner_image_click"}));
    ASSERT_TRUE(waitSettled());
    const QImage lined = snapshot();
    for (EyeSide side : {EyeSide::Left, EyeSide::Right})
        EXPECT_GT(changedWithin(lined, bare, eyeBox(side)), 20) << "eye " << int(side);
    EXPECT_EQ(changedWithin(lined, bare, mouthBox()), 0);

    dragSlider(tab->slider(), TabEyeLinerView::SLIDER_START, 0.4);
    // The opacity really reached is kept, because the drag gives only about 0.4 and the colour
    // tapped next must leave this very value in place.
    const double opacity = tab->slider()->value();
    EXPECT_NEAR(opacity, 0.4, 0.05);
    EXPECT_DOUBLE_EQ(choices().eyeLinerTransparency, opacity);
    tapSector(tab, 5);
    EXPECT_EQ(choices().eyeLinerColor, ProductData().eyeLiner[5].color);
    EXPECT_DOUBLE_EQ(choices().eyeLinerTransparency, opacity);
    EXPECT_EQ(types().back(), "color_changed");

    // A colour is already chosen, so this style tap builds at once, unlike the first one above; it
    // replaces the blur and leaves the colour alone.
    tapRow(tab->splist()->spinList(), 0);
    EXPECT_EQ(types().back(), "eyeliner_image_click");
    EXPECT_DOUBLE_EQ(choices().eyeLinerBlur, 3);
    EXPECT_EQ(choices().eyeLinerColor, ProductData().eyeLiner[5].color);
}

// Upper and lower lashes have a style index each but share one colour and one opacity. Choosing
// one style must not touch the other index.
TEST_F(PaletteTabs, EyeLashesSetTheirTwoStylesIndependently) {
    auto* tab = selectTab<TabEyeLashView>(LayerKind::EyeLash);
    ASSERT_TRUE(tab);
    tapRow(tab->lowerlist()->spinList(), 2);
    tapSector(tab, 0);
    EXPECT_EQ(choices().lowerEyeLashIndex, 2);
    // The lash indices are signed, with -1 for no style chosen; 0 is already the first row.
    EXPECT_EQ(choices().eyeLashIndex, -1);
    EXPECT_EQ(types(), (Types{"eyelash_image_click"}));
    ASSERT_TRUE(waitSettled());
    for (EyeSide side : {EyeSide::Left, EyeSide::Right}) {
        // One layer per eye carries both lashes, and a lash without a style leaves its source
        // empty.
        const auto& layer = canvas->eyeLashLayer(side);
        EXPECT_FALSE(layer->upperSource().has_value()) << "no upper lash";
        EXPECT_TRUE(layer->lowerSource().has_value());
    }
    const QImage lowerOnly = snapshot();

    // The colour from sector 0 already stands, so the upper style is built without another tap on
    // the wheel and takes over that colour and the starting opacity.
    tapRow(tab->upperlist()->spinList(), 1);
    EXPECT_EQ(types(), (Types{"eyelash_image_click", "eyelash_image_click"}));
    EXPECT_EQ(choices().eyeLashIndex, 1);
    EXPECT_EQ(choices().lowerEyeLashIndex, 2);
    EXPECT_EQ(choices().eyeLashColor, ProductData().eyeLash[0].color);
    EXPECT_DOUBLE_EQ(choices().eyeLashTransparency, TabEyeLashView::SLIDER_START);
    ASSERT_TRUE(waitSettled());
    const QImage both = snapshot();
    // The comparison is with the picture of the lower lashes alone, so the pixels counted here
    // come from the upper lash.
    for (EyeSide side : {EyeSide::Left, EyeSide::Right})
        EXPECT_GT(changedWithin(both, lowerOnly, eyeBox(side)), 20)
            << "upper lash, eye " << int(side);

    tapSector(tab, 8);
    EXPECT_EQ(types().back(), "color_changed");
    EXPECT_EQ(choices().eyeLashColor, ProductData().eyeLash[8].color);
}

// The lips have no style to wait for, so the wheel is open from the start and the first colour
// does the building. Only the slider stays closed until then.
TEST_F(PaletteTabs, LipsTakeAColourAtOnceAndEveryLaterOneRecolours) {
    auto* tab = selectTab<TabMouthView>(LayerKind::Mouth);
    ASSERT_TRUE(tab);
    EXPECT_TRUE(tab->labelCircle()->isEnabled());
    EXPECT_FALSE(tab->labelSlider()->isEnabled());
    const ProductData products;

    const std::size_t red = productRow(products.mouth, 0xFFF90606);
    tapSector(tab, red);
    EXPECT_EQ(choices().mouthColor, 0xFFF90606u);
    EXPECT_DOUBLE_EQ(choices().mouthTransparency, TabMouthView::SLIDER_START);
    EXPECT_TRUE(tab->labelSlider()->isEnabled());
    // Tapping the chosen sector again is not swallowed: it accounts for the first of the two
    // color_changed events expected below.
    tapSector(tab, red);
    EXPECT_EQ(choices().mouthColor, 0xFFF90606u) << "the same sector again";
    tapSector(tab, productRow(products.mouth, 0xFF06D4F9));
    EXPECT_EQ(choices().mouthColor, 0xFF06D4F9u);
    EXPECT_EQ(types(), (Types{"mouth_click", "color_changed", "color_changed"}));
    ASSERT_TRUE(waitSettled());
    const QImage cyan = snapshot();
    EXPECT_GT(changedWithin(cyan, bare, mouthBox()), 100);
    // The limit is exactly zero, so lip colour may not spill anywhere into the boxes around eyes
    // and brows.
    for (EyeSide side : {EyeSide::Left, EyeSide::Right})
        EXPECT_EQ(changedWithin(cyan, bare, eyeBox(side)), 0);

    dragSlider(tab->slider(), TabMouthView::SLIDER_START, 0.2);
    EXPECT_NEAR(choices().mouthTransparency, 0.2, 0.05);
    EXPECT_DOUBLE_EQ(choices().mouthTransparency, tab->slider()->value());
    EXPECT_EQ(types().back(), "transparency_changed");
    ASSERT_TRUE(waitSettled());
    EXPECT_GT(changedWithin(snapshot(), cyan, mouthBox()), 100);
}

// The chain under test runs from a tile to the hair layer, then from a panel slider through a
// multiplier event to that same layer. A multiplier of 1 leaves its colour channel as it is.
TEST_F(PaletteTabs, AHairTileBuildsTheHairAndOpensThePanelAtOne) {
    auto* tab = selectTab<TabHairView>(LayerKind::Hair);
    ASSERT_TRUE(tab);
    EXPECT_FALSE(tab->colorTransform()->isEnabled());
    const auto& tiles = tab->tl()->tiles();
    // The tiles are indexed directly from here on, so a wrong count has to end the test.
    ASSERT_EQ(tiles.size(), HairData().hair.size());
    ASSERT_EQ(tiles[3]->src(), "assets/hair/hairStyle_466_thumb.jpg");
    // Both tiles tapped in this test are awaited here, including tile 1, which is needed only at
    // the end.
    ASSERT_TRUE(waitUntil([&] { return tiles[3]->isLoaded() && tiles[1]->isLoaded(); }));

    tapTile(tiles[3]);
    EXPECT_EQ(choices().hairIndex, 3);
    EXPECT_EQ(types(), (Types{"hair_image_click"}));
    ColorTransformPanel* panel = tab->colorTransform();
    EXPECT_TRUE(panel->isEnabled());
    for (ValueSlider* s : {panel->redSld(), panel->greenSld(), panel->blueSld()})
        EXPECT_DOUBLE_EQ(s->value(), 1);
    ASSERT_TRUE(waitSettled());
    const QImage haired = snapshot();
    // The region spans the full width from the top of the photo down to the upper edge of the left
    // eye's box, which takes in the brow. Changes there come from hair and not from eye make-up.
    const QRectF aboveBrows(0, 0, haired.width(), eyeBox(EyeSide::Left).top());
    EXPECT_GT(changedWithin(haired, bare, aboveBrows), 1000);

    // Green alone moves; the hair loses green where it is drawn.
    dragSlider(panel->greenSld(), 1.0, 0.5);
    ASSERT_FALSE(received.empty());
    // The count starts at 1 because entry 0 is the build event of the tile. Everything after it
    // must be green, so a drag that also moved red or blue would fail.
    for (std::size_t i = 1; i < received.size(); ++i)
        EXPECT_EQ(received[i].type, "green_multiplier");
    EXPECT_NEAR(received.back().value, 0.5, 0.1);
    EXPECT_DOUBLE_EQ(received.back().value, panel->greenSld()->value());
    // The slider, the event and the layer must agree exactly, which shows that the value is passed
    // on unaltered.
    EXPECT_DOUBLE_EQ(canvas->hairLayer()->greenMultiplier(), received.back().value);
    ASSERT_TRUE(waitSettled());
    EXPECT_GT(changedWithin(snapshot(), haired, aboveBrows), 1000);

    // Another hairstyle starts untinted, as the panel's sliders say.
    tapTile(tiles[1]);
    EXPECT_EQ(choices().hairIndex, 1);
    EXPECT_EQ(types().back(), "hair_image_click");
    EXPECT_DOUBLE_EQ(panel->greenSld()->value(), 1);
    EXPECT_DOUBLE_EQ(canvas->hairLayer()->greenMultiplier(), 1);
}

// The controls of a tab do not outlive leaving it, while the record and the drawn layers do. The
// liner gets a style but no colour, so it never sends a build event, and the event list at the end
// holds lip events only.
TEST_F(PaletteTabs, ATabSelectedAgainStartsAfreshWhileItsLayersStay) {
    auto* liner = selectTab<TabEyeLinerView>(LayerKind::EyeLiner);
    ASSERT_TRUE(liner);
    tapRow(liner->splist()->spinList(), 5);
    auto* tab = selectTab<TabMouthView>(LayerKind::Mouth);
    ASSERT_TRUE(tab);
    tapSector(tab, 0);
    ASSERT_TRUE(waitSettled());
    const QImage lips = snapshot();

    // The liner's list shows the style last chosen, and showing it sends nothing.
    liner = selectTab<TabEyeLinerView>(LayerKind::EyeLiner);
    ASSERT_TRUE(liner);
    EXPECT_EQ(liner->splist()->spinList()->selectedIndex(), 5);
    EXPECT_FALSE(liner->labelCircle()->isEnabled()) << "the new tab's wheel waits for a style";
    tab = selectTab<TabMouthView>(LayerKind::Mouth);
    ASSERT_TRUE(tab);
    EXPECT_FALSE(tab->labelSlider()->isEnabled()) << "a new tab starts closed";
    EXPECT_EQ(tab->count(), 0u);
    // The region is the whole photo, so switching tabs twice may not alter a single pixel beyond
    // the trace limit.
    EXPECT_EQ(changedWithin(snapshot(), lips, QRectF(lips.rect())), 0);
    tapSector(tab, 4);
    // The second colour comes as mouth_click and not as color_changed, although the lips are
    // already painted: what counts as the first colour is decided by the tab, not by the layer.
    EXPECT_EQ(types(), (Types{"mouth_click", "mouth_click"})) << "its first colour again";
}

// A path that is no row of its list is taken as the list's first row.
TEST_F(PaletteTabs, AnUnknownThumbnailIsTakenAsTheFirstRow) {
    // The event is sent straight from the list or tile, because no tap on a real row could produce
    // such a path. The checks directly after each call rely on the tab handling it before
    // dispatchEvent returns.
    const auto sendFrom = [](platform::EventDispatcher* from, const char* type) {
        ListImageEvent e(type, QStringLiteral("assets/nowhere.jpg"));
        from->dispatchEvent(e);
    };
    // The index starts away from 0, so finding 0 afterwards proves that the handler wrote it and
    // that it was not merely left at its default.
    choices().eyeShadowIndex = 7;
    auto* shadow = selectTab<TabEyeShadowView>(LayerKind::EyeShadow);
    sendFrom(shadow->splist(), ListImageEvent::EYESHADOW_CLICK);
    EXPECT_EQ(choices().eyeShadowIndex, 0u);

    choices().eyeLinerIndex = 7;
    auto* liner = selectTab<TabEyeLinerView>(LayerKind::EyeLiner);
    sendFrom(liner->splist(), ListImageEvent::EYELINER_CLICK);
    EXPECT_EQ(choices().eyeLinerIndex, 0u);

    // No preset is needed here: both lash indices start at -1 in a fresh record, so 0 can only
    // come from the events.
    auto* lash = selectTab<TabEyeLashView>(LayerKind::EyeLash);
    sendFrom(lash->upperlist(), ListImageEvent::UPPEREYELASH_CLICK);
    sendFrom(lash->lowerlist(), ListImageEvent::LOWEREYELASH_CLICK);
    EXPECT_EQ(choices().eyeLashIndex, 0);
    EXPECT_EQ(choices().lowerEyeLashIndex, 0);

    choices().hairIndex = 5;
    auto* hair = selectTab<TabHairView>(LayerKind::Hair);
    // The sender is the first tile, but the event carries the unknown path, and it is this path
    // that the hair tab has to resolve.
    sendFrom(hair->tl()->tiles().front(), ListImageEvent::HAIR_CLICK);
    EXPECT_EQ(choices().hairIndex, 0);
}
