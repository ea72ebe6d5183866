#pragma once

#include <QSize>
#include <QString>
#include <cstddef>
#include <iterator>

// Every packaged picture of the interface itself (icons, backgrounds, button
// and tile pictures, example pictures), as opposed to the make-up, hair and
// model catalogues. The screens name a picture by its enumerator, the asset
// generator draws each row of the table at its size, and the asset test checks
// that each row's file is there and decodes at that size: a picture the app
// asks for can no longer be missing from the build.
enum class InterfacePicture {
    // Button icons: a rose glyph on a clear square.
    HomeIcon,
    BackIcon,
    ModelIcon,
    PhotoIcon,
    CameraIcon,
    PaletteIcon,
    DesignIcon,
    AdjustIcon,
    CompareIcon,
    HairIcon,
    RotateLeftIcon,
    RotateRightIcon,
    CutIcon,
    NextIcon,
    OkIcon,
    ArrowUpIcon,
    ClearIcon,
    DotsIcon,
    // Screen backgrounds.
    HomeBackground,
    ModelsBackground,
    // Backgrounds of controls.
    CellBackground,
    ArrowButton,
    TileBackground,
    TileFrame,
    TileSelected,
    BarBackground,
    SpinFrame,
    // The mouth adjustment screen's examples of where the dots belong.
    OpenMouthExample,
    CloseMouthExample,
    Last = CloseMouthExample,
};

struct InterfacePictureFile {
    InterfacePicture picture;
    const char* path;  // "assets/…", as the asset lookup takes it
    QSize size;        // in pixels of the picture
};

// One row per picture, in the order of the enumeration.
inline constexpr InterfacePictureFile kInterfacePictures[] = {
    {InterfacePicture::HomeIcon, "assets/icons/home.png", {128, 128}},
    {InterfacePicture::BackIcon, "assets/icons/back.png", {128, 128}},
    {InterfacePicture::ModelIcon, "assets/icons/model.png", {128, 128}},
    {InterfacePicture::PhotoIcon, "assets/icons/photo.png", {128, 128}},
    {InterfacePicture::CameraIcon, "assets/icons/camera.png", {128, 128}},
    {InterfacePicture::PaletteIcon, "assets/icons/palette.png", {128, 128}},
    {InterfacePicture::DesignIcon, "assets/icons/design.png", {128, 128}},
    {InterfacePicture::AdjustIcon, "assets/icons/adjust.png", {128, 128}},
    {InterfacePicture::CompareIcon, "assets/icons/compare.png", {128, 128}},
    {InterfacePicture::HairIcon, "assets/icons/hair.png", {128, 128}},
    {InterfacePicture::RotateLeftIcon, "assets/icons/rotate_left.png", {128, 128}},
    {InterfacePicture::RotateRightIcon, "assets/icons/rotate_right.png", {128, 128}},
    {InterfacePicture::CutIcon, "assets/icons/cut.png", {128, 128}},
    {InterfacePicture::NextIcon, "assets/icons/next.png", {128, 128}},
    {InterfacePicture::OkIcon, "assets/icons/ok.png", {128, 128}},
    {InterfacePicture::ArrowUpIcon, "assets/icons/arrow_up.png", {128, 128}},
    {InterfacePicture::ClearIcon, "assets/icons/clear.png", {128, 128}},
    {InterfacePicture::DotsIcon, "assets/icons/dots.png", {128, 128}},
    {InterfacePicture::HomeBackground, "assets/ui/home_background.jpg", {1080, 1920}},
    {InterfacePicture::ModelsBackground, "assets/ui/models_background.jpg", {1080, 1920}},
    {InterfacePicture::CellBackground, "assets/ui/cell_background.png", {600, 200}},
    {InterfacePicture::ArrowButton, "assets/ui/arrow_button.png", {320, 160}},
    {InterfacePicture::TileBackground, "assets/ui/tile_background.png", {300, 300}},
    {InterfacePicture::TileFrame, "assets/ui/tile_frame.png", {300, 300}},
    {InterfacePicture::TileSelected, "assets/ui/tile_selected.png", {300, 300}},
    {InterfacePicture::BarBackground, "assets/ui/bar_background.png", {1080, 160}},
    {InterfacePicture::SpinFrame, "assets/ui/spin_frame.png", {200, 600}},
    {InterfacePicture::OpenMouthExample, "assets/example/open_mouth.jpg", {480, 300}},
    {InterfacePicture::CloseMouthExample, "assets/example/close_mouth.jpg", {480, 300}},
};

namespace interface_pictures_detail {
constexpr bool rowsFollowTheEnumeration() {
    if (std::size(kInterfacePictures) != std::size_t(InterfacePicture::Last) + 1) return false;
    for (std::size_t i = 0; i < std::size(kInterfacePictures); ++i) {
        if (std::size_t(kInterfacePictures[i].picture) != i) return false;
    }
    return true;
}
}  // namespace interface_pictures_detail
static_assert(interface_pictures_detail::rowsFollowTheEnumeration(),
              "kInterfacePictures needs one row per InterfacePicture, in enumeration order");

constexpr const InterfacePictureFile& interfacePictureFile(InterfacePicture picture) {
    return kInterfacePictures[std::size_t(picture)];
}

// The "assets/…" path of a picture, for the asset lookup and the loaders.
inline QString interfacePicturePath(InterfacePicture picture) {
    return QString::fromLatin1(interfacePictureFile(picture).path);
}
