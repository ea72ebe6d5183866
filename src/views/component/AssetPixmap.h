#pragma once

#include <QPixmap>
#include <QString>

// Loads a small packaged picture ("assets/…" path) for a standard control
// synchronously; an empty pixmap when it cannot be found or decoded.
QPixmap loadAssetPixmap(const QString& assetPath);
