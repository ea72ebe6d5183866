#pragma once

#include <QSize>

// The sizes of the rows that several screens share, from the screen's size
// (the navigator's content area, device pixels). They were drawn for a phone
// held upright and grow with its width. A screen wider than tall measures them
// on its height, the shorter side, instead: a landscape tablet then shows the
// bar and buttons of an upright phone of the same height, where its width
// would make them tower over the photo.
namespace ScreenProportions {

// The side the rows are measured on: the width, or the height when that is shorter.
int shorterSide(QSize screen);

// The control bar under a photo or a grid: 0.15 × the shorter side high.
int controlBarHeight(QSize screen);

// The design screen's drawer: as high as an upright screen is wide. A wider
// screen would push the drawer's top (and its arrow button) off the top edge;
// there the drawer takes the share of the height it has on a 9:16 phone
// held upright, leaving the photo above it in view.
int drawerHeight(QSize screen);

// The drawer's width: the screen's on an upright screen. A wider screen gets
// the drawer of an upright phone as high as it, a square as wide as that
// phone, so the palettes keep the shape they were drawn for and cover as
// little of the photo as they can.
int drawerWidth(QSize screen);

// How far above the screen's bottom edge the open drawer stops. An upright
// phone has room for the drawer only over the control bar, so it comes down
// to the edge there; a wider screen has the height to spare, and the drawer
// stops on top of the bar so that the bar's buttons stay in reach while the
// palettes are open.
int drawerOpenClearance(QSize screen);

// The width of a column laid out like an upright 9:16 phone as high as the
// screen, or the screen's width when that is narrower: screens that stack
// their controls top to bottom size them on it, so that they fit any window.
int phoneColumnWidth(QSize screen);

// The drawer's arrow button: a fifth of the shorter side wide, half as high.
QSize drawerButtonSize(QSize screen);

}  // namespace ScreenProportions
