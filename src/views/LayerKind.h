#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "events/FillEvent.h"

// The five kinds of make-up layer. Their order is the order of the drawer's
// tabs and of the canvas's layer holders, bottom to top (a later kind is
// drawn over an earlier one).
enum class LayerKind { EyeShadow, EyeLiner, EyeLash, Mouth, Hair };

// Everything the kinds differ in, one row per kind. A new kind is one more
// enumerator and one more row: the drawer's tab, the canvas's holder and the
// build event follow from here.
struct LayerKindInfo {
    LayerKind kind;
    // The canvas's tab label while the kind's tab is selected.
    const char* tabLabel;
    // The tab bar's title (UTF-8).
    const char* tabTitle;
    // The FillEvent type by which the kind's tab asks for the layer to be
    // built (the design pane answers with the canvas's addShape).
    const char* buildEvent;
    // Two layers, one per eye (the right one mirrored), rather than one.
    bool perEye;
    // Whether "color_changed" and "transparency_changed" act on the layers
    // (the hair is tinted by colour multipliers instead).
    bool takesColorAndTransparency;
};

inline constexpr std::array<LayerKindInfo, 5> kLayerKinds = {{
    {LayerKind::EyeShadow, "eyeShadow", "眼影", FillEvent::EYESHADOW_IMAGE_CLICK, true, true},
    {LayerKind::EyeLiner, "eyeLiner", "眼线", FillEvent::EYELINER_IMAGE_CLICK, true, true},
    {LayerKind::EyeLash, "eyeLash", "睫毛", FillEvent::EYELASH_IMAGE_CLICK, true, true},
    {LayerKind::Mouth, "mouth", "唇彩", FillEvent::MOUTH_CLICK, false, true},
    {LayerKind::Hair, "hair", "发型", FillEvent::HAIR_IMAGE_CLICK, false, false},
}};

inline constexpr std::size_t kLayerKindCount = kLayerKinds.size();

// The kind's position in the table: its tab index and holder index.
constexpr std::size_t indexOf(LayerKind kind) {
    return static_cast<std::size_t>(kind);
}

constexpr const LayerKindInfo& infoOf(LayerKind kind) {
    return kLayerKinds[indexOf(kind)];
}

// The kind of the tab at `index` of the drawer; none outside the tabs.
constexpr std::optional<LayerKind> layerKindAt(int index) {
    if (index < 0 || index >= static_cast<int>(kLayerKindCount)) return std::nullopt;
    return kLayerKinds[static_cast<std::size_t>(index)].kind;
}

inline QString tabLabelOf(LayerKind kind) {
    return QString::fromLatin1(infoOf(kind).tabLabel);
}

inline QString tabTitleOf(LayerKind kind) {
    return QString::fromUtf8(infoOf(kind).tabTitle);
}

// The kind whose tab label this is; none for any other text.
inline std::optional<LayerKind> layerKindWithTabLabel(std::string_view label) {
    for (const LayerKindInfo& info : kLayerKinds) {
        if (label == info.tabLabel) return info.kind;
    }
    return std::nullopt;
}

// The kind whose tab dispatches this build event; none for any other type.
inline std::optional<LayerKind> layerKindBuiltBy(std::string_view eventType) {
    for (const LayerKindInfo& info : kLayerKinds) {
        if (eventType == info.buildEvent) return info.kind;
    }
    return std::nullopt;
}

// The table is indexed by the enumerators.
static_assert([] {
    for (std::size_t i = 0; i < kLayerKindCount; ++i) {
        if (indexOf(kLayerKinds[i].kind) != i) return false;
    }
    return true;
}());
