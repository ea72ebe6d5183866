// The generated model photos, byte for byte.
//
// These digests pin the portrait generator's output: the renderer is a long
// chain of hand-tuned shading, and a refactor that reorders one sum or
// renumbers one noise seed changes the pictures in ways that are easy to miss
// by eye. A change that is meant to alter the portraits updates the table
// with the new sums (sha256sum build/release/assets/model/*.jpg); any other
// change must leave them as they are.
//
// The release and sanitizer builds write the same bytes: both compile the
// generator for x86-64 SSE arithmetic in ISO C++ mode, where GCC neither
// contracts multiply-adds nor reorders floating-point sums, and every thread
// writes only its own rows, so the thread count plays no part either. The
// sums are those of this toolchain's JPEG encoder and Qt's smooth scaling;
// another libjpeg may encode the same pixels differently.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QSet>

#include "catalogues/AssetFolder.h"
#include "vo/ModelData.h"

namespace {

struct PinnedPhoto {
    const char* path;
    const char* sha256;
};

const PinnedPhoto PINNED[] = {
    {"assets/model/m1.jpg", "bc688cbb8976e8492cb0b3c265c7c411b10b825db0ec664a4054306bafc1dca8"},
    {"assets/model/m2.jpg", "a84d4afc2b70c875b45d66ce464023713a3825d5bf9c907314a3b42ea10765ec"},
    {"assets/model/m3.jpg", "9b6590c22ca3bb2fa710df54ba1ade8bee2b829f2d47e48bd279ec732e632628"},
    {"assets/model/m5.jpg", "d4671bc7a65981d0ae801939f1d45518a51b115bc824c3c2270daef9d70838f3"},
    {"assets/model/mth1.jpg", "15a8e34b87dcb382bcc75d53478e2c5a4d7bc4ff6e419454c55adf05e9f6124b"},
    {"assets/model/mth2.jpg", "b7f08e6d1644e235c9bac82bb336552c43558298a525c00ca72440de83aafe5a"},
    {"assets/model/mth3.jpg", "7184313e7b2fc18f419f492042ac327cd9c4cc2c6fa611572522be985485b636"},
    {"assets/model/mth5.jpg", "5eca776c8312c1b41b06ae760e4ef0ebceb6eec217af2f2a648768acf6431a60"},
};

QString sha256Of(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(
        QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
}

TEST(ModelPhotoDigest, EveryPhotoAndThumbnailIsPinned) {
    QSet<QString> pinned;
    for (const PinnedPhoto& p : PINNED) pinned.insert(QString::fromLatin1(p.path));
    const ModelData data;
    for (int row = 0; row < data.count(); ++row) {
        EXPECT_TRUE(pinned.contains(data.imagePath(row).source))
            << data.imagePath(row).source.toStdString();
        EXPECT_TRUE(pinned.contains(data.imagePath(row).thumb))
            << data.imagePath(row).thumb.toStdString();
    }
}

TEST(ModelPhotoDigest, GeneratedBytesMatchThePinnedDigests) {
    for (const PinnedPhoto& p : PINNED) {
        const QString file = assetFile(QString::fromLatin1(p.path));
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
        EXPECT_EQ(sha256Of(file).toStdString(), p.sha256) << p.path;
    }
}

}  // namespace
