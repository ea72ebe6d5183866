/*
 * Checks how an asset path as written in the program becomes a file on disk. First the path is
 * reduced to its part inside the assets tree, or refused with an empty string; then the roots are
 * searched in order, the VANELLE_ASSETS folder first and the built-in resources last. Tests that
 * need their own root set that variable through a guard object, which puts the old value back at
 * the end of the test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include "platform/AssetPaths.h"
#include "platform/ImageFixtures.h"

namespace {

// Points VANELLE_ASSETS at a folder for the duration of a test.
class AssetRootOverride {
  public:
    // The old value is read in the initialisers, before the body overwrites it. Declare the guard
    // after the temporary folder, so that the variable is restored before the folder is removed.
    explicit AssetRootOverride(const QString& root)
        : had_(qEnvironmentVariableIsSet("VANELLE_ASSETS")), previous_(qgetenv("VANELLE_ASSETS")) {
        qputenv("VANELLE_ASSETS", root.toLocal8Bit());
    }
    ~AssetRootOverride() {
        // A variable that was not set has to be removed again: an empty value would still count as
        // set.
        if (had_)
            qputenv("VANELLE_ASSETS", previous_);
        else
            qunsetenv("VANELLE_ASSETS");
    }

  private:
    bool had_;
    QByteArray previous_;
};

}  // namespace

TEST(AssetPaths, RelativePathInsideTheAssetsTree) {
    struct Case {
        const char* path;
        const char* inside;  // "" when refused
    } cases[] = {
        {"assets/model/m1.jpg", "model/m1.jpg"},
        {"assets/eyeShadowStyle/a b.png", "eyeShadowStyle/a b.png"},
        {"assets/x", "x"},
        {"assets/", ""},
        {"assets", ""},
        {"model/m1.jpg", ""},
        {"/etc/passwd", ""},
        {"assets/../secret.png", ""},
        {"assets/model/../../secret.png", ""},
        {"assets/./model/m1.jpg", ""},
        {"assets//model/m1.jpg", ""},
        {"assets/model/", ""},
        {"assets/model\\..\\..\\x.png", ""},
        {":/assets/model/m1.jpg", ""},
        {"Assets/model/m1.jpg", ""},
    };
    // Only a path that starts with exactly "assets/" and names something below it passes. Dot
    // segments, doubled or trailing slashes, backslashes and a capital A are refused rather than
    // tidied up.
    for (const Case& c : cases)
        EXPECT_EQ(platform::assetRelativePath(QString::fromUtf8(c.path)),
                  QString::fromUtf8(c.inside))
            << c.path;
}

TEST(AssetPaths, RootsInOrderEndingWithResources) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AssetRootOverride env(dir.path());
    const QStringList roots = platform::assetRoots();
    ASSERT_GE(roots.size(), 4);
    EXPECT_EQ(roots.first(), dir.path());
    const QDir exeDir(QCoreApplication::applicationDirPath());
    EXPECT_EQ(roots.at(1), exeDir.filePath("assets"));
    EXPECT_EQ(roots.at(2), QDir::cleanPath(exeDir.filePath("../assets")));
    // Only the presence of the build folder is checked, not its place among the roots.
    EXPECT_TRUE(roots.contains(QStringLiteral(VANELLE_BUILD_ASSET_DIR)));
    EXPECT_EQ(roots.last(), ":/assets");
}

TEST(AssetPaths, ResolvesFromTheEnvironmentRootFirst) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("root/model"));
    const QString root = dir.filePath("root");
    ASSERT_TRUE(fixtures::writeFile(root + "/model/m1.jpg", "x"));
    // This file lies beside the root folder, so the refusals below cannot be explained by a file
    // that does not exist.
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("secret.png"), "x"));
    AssetRootOverride env(root);

    EXPECT_EQ(platform::resolveAssetPath("assets/model/m1.jpg"), root + "/model/m1.jpg");
    EXPECT_EQ(platform::resolveAssetPath("assets/model/none.jpg"), QString());
    EXPECT_EQ(platform::resolveAssetPath("assets/model"), QString()) << "a folder is no asset";
    // The file exists one level above the root, and stays out of reach.
    EXPECT_EQ(platform::resolveAssetPath("assets/../secret.png"), QString());
    EXPECT_EQ(platform::resolveAssetPath("assets/model/../../secret.png"), QString());
    EXPECT_EQ(platform::resolveAssetPath(dir.filePath("secret.png")), QString());
}

TEST(AssetPaths, FallsBackToTheLaterRoots) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    AssetRootOverride env(empty.path());
    // Any file of a later root is found once the first root lacks it.
    for (const QString& root : platform::assetRoots().mid(1)) {
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        if (!it.hasNext()) continue;  // no such folder, or nothing in it
        const QString inside = QDir(root).relativeFilePath(it.next());
        // The loop skips roots that hold no file, so the root reached here is the first that can
        // supply this path, and the result must lie in it.
        EXPECT_EQ(platform::resolveAssetPath("assets/" + inside), root + "/" + inside);
        return;
    }
    GTEST_SKIP() << "no later asset root holds a file in this build";
}
