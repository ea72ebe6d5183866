/*
 * Turns an asset path into one that can be opened. resolveAssetPath has assetRelativePath check
 * the path and strip its prefix, then tries the rest under each folder from assetRoots until a
 * file is there. Refused and missing paths both come back empty and differ in the warning logged.
 */
#include "platform/AssetPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/Log.h"

namespace platform {

namespace {

const QString kPrefix = QStringLiteral("assets/");

}  // namespace

QString assetRelativePath(const QString& assetPath) {
    if (!assetPath.startsWith(kPrefix) || assetPath.contains(QLatin1Char('\\')) ||
        assetPath.contains(QChar(0)))
        return {};
    const QString inside = assetPath.mid(kPrefix.size());
    if (inside.isEmpty()) return {};
    // split keeps empty parts, so assets/model//m1.jpg and a trailing slash, as in assets/model/,
    // are refused here.
    for (const QString& part : inside.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return {};
    }
    return inside;
}

QStringList assetRoots() {
    QStringList roots;
    const QString fromEnvironment = qEnvironmentVariable("VANELLE_ASSETS");
    if (!fromEnvironment.isEmpty()) roots << fromEnvironment;
    // applicationDirPath needs an application object; before one exists, the two folders relative
    // to the executable are left out.
    if (QCoreApplication::instance()) {
        const QDir exeDir(QCoreApplication::applicationDirPath());
        roots << exeDir.filePath(QStringLiteral("assets"));
        roots << QDir::cleanPath(exeDir.filePath(QStringLiteral("../assets")));
    }
#ifdef VANELLE_BUILD_ASSET_DIR
    roots << QStringLiteral(VANELLE_BUILD_ASSET_DIR);
#endif
    roots << QStringLiteral(":/assets");
    return roots;
}

QString resolveAssetPath(const QString& assetPath) {
    const QString inside = assetRelativePath(assetPath);
    if (inside.isEmpty()) {
        qCWarning(lcVanelle) << "asset path refused:" << assetPath;
        return {};
    }
    const QStringList roots = assetRoots();
    for (const QString& root : roots) {
        const QString candidate = root + QLatin1Char('/') + inside;
        // isFile turns down a directory of the same name, so the search goes on to the next root.
        if (QFileInfo(candidate).isFile()) return candidate;
    }
    qCWarning(lcVanelle) << "asset not found:" << assetPath << "searched" << roots;
    return {};
}

}  // namespace platform
