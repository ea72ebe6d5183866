#pragma once

#include <QPixmap>
#include <QString>

#include "vo/InterfacePictures.h"

// Loads a small packaged picture ("assets/…" path) for a standard control
// synchronously; an empty pixmap, and a warning, when it cannot be found or
// decoded.
QPixmap loadAssetPixmap(const QString& assetPath);
QPixmap loadAssetPixmap(InterfacePicture picture);
