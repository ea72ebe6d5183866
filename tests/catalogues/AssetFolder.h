#pragma once

#include <QImage>
#include <QString>

// The generated assets tree for tests: $VANELLE_ASSETS when set, else the
// build tree's assets folder.
inline QString assetFolder() {
    const QString fromEnvironment = qEnvironmentVariable("VANELLE_ASSETS");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
#ifdef VANELLE_BUILD_ASSET_DIR
    return QStringLiteral(VANELLE_BUILD_ASSET_DIR);
#else
    return {};
#endif
}

// The file that a catalogue path ("assets/...") names in that tree; empty
// for a path outside "assets/".
inline QString assetFile(const QString& catalogPath) {
    if (!catalogPath.startsWith(QLatin1String("assets/"))) return {};
    return assetFolder() + QLatin1Char('/') + catalogPath.mid(7);
}

inline QImage loadAsset(const QString& catalogPath) {
    const QString file = assetFile(catalogPath);
    return file.isEmpty() ? QImage() : QImage(file);
}
