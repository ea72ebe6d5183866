#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The packaged assets are addressed by relative paths such as
// "assets/model/m1.jpg". They may live in several places, tried in order:
//   1. the folder named by the environment variable VANELLE_ASSETS, which holds
//      the contents of the assets tree ($VANELLE_ASSETS/model/m1.jpg);
//   2. <executable dir>/assets;
//   3. <executable dir>/../assets;
//   4. the assets folder of the build tree (VANELLE_BUILD_ASSET_DIR);
//   5. the Qt resources, ":/assets/…".
// The first place that holds the file wins.

// The path inside the assets tree ("model/m1.jpg" for "assets/model/m1.jpg"),
// or an empty string when the path is refused: not under "assets/", absolute,
// with a backslash, or with an empty, "." or ".." component. Catalogue paths
// never need those, and refusing them keeps every lookup inside an asset root.
QString assetRelativePath(const QString& assetPath);

// The folders that are searched, in order (only those that are configured;
// they need not exist). The Qt resource root ":/assets" is always last.
QStringList assetRoots();

// A path that QFile and QImageReader can open (a file path or a ":/assets/…"
// resource path), or an empty string when the path is refused or found nowhere.
QString resolveAssetPath(const QString& assetPath);

}  // namespace platform
