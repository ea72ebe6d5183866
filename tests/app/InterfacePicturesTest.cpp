// The screens find every interface picture they ask for, and a picture that
// cannot be had leaves its control empty with a warning, not in silence.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "platform/ViewNavigator.h"
#include "support/WaitUntil.h"
#include "support/WarningCapture.h"
#include "support/WidgetClick.h"
#include "vanelle.h"
#include "views/MainBodyView.h"
#include "views/SelectModelView.h"
#include "views/component/AssetPixmap.h"
#include "views/component/HImageTextCell.h"
#include "views/component/TileListThumbPhoto.h"
#include "views/component/thumbPhotoCell.h"
#include "views/vanelleHomeView.h"
#include "vo/InterfacePictures.h"

namespace {

// The warnings that name a picture the app could not have.
QStringList pictureWarnings(const WarningCapture& capture) {
    QStringList found;
    for (const QString& m : capture.messages()) {
        // The match is case-sensitive, so "Asset" alone would slip through. A message holding two
        // of the words is still listed once.
        if (m.contains("asset") || m.contains("picture") || m.contains("image")) found << m;
    }
    return found;
}

TEST(InterfacePictures, TheModelRoadFindsEveryPictureItAsksFor) {
    // Declared outside the block so that it outlives the app: warnings given while the screens are
    // torn down count too.
    WarningCapture capture;
    {
        vanelle app;
        app.resize(360, 640);
        app.show();
        QApplication::processEvents();
        auto& nav = *app.navigator();
        auto* home = dynamic_cast<vanelleHomeView*>(nav.activeView());
        ASSERT_NE(home, nullptr);
        home->modelBtn()->click();
        auto* models = dynamic_cast<SelectModelView*>(nav.activeView());
        ASSERT_NE(models, nullptr);
        thumbPhotoCell* tile = models->tl()->tiles().at(0);
        ASSERT_TRUE(waitUntil([&] { return tile->isLoaded(); }));
        clickCentre(tile);
        ASSERT_NE(dynamic_cast<MainBodyView*>(nav.activeView()), nullptr);
        // The condition is never true, so this waits out the whole limit of 100. A picture asked
        // for late by the design screen still gets time to warn.
        waitUntil([] { return false; }, 100);
    }
    // Objects given to deleteLater go only when their DeferredDelete event is delivered.
    // Delivering it here lets their destructors run while the capture still listens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pictureWarnings(capture).isEmpty())
        << pictureWarnings(capture).join("\n").toStdString();
}

TEST(InterfacePictures, EveryPictureOfTheTableLoadsAsAPixmap) {
    WarningCapture capture;
    for (const InterfacePictureFile& row : kInterfacePictures) {
        // A null pixmap has size 0 x 0, so a picture that fails to load misses its row's size just
        // as one of the wrong dimensions does.
        const QPixmap pixmap = loadAssetPixmap(row.picture);
        EXPECT_EQ(pixmap.size(), row.size) << row.path;
    }
    EXPECT_TRUE(capture.messages().isEmpty()) << capture.messages().join("\n").toStdString();
}

TEST(InterfacePictures, APictureMissingOrUndecodableWarnsAndLoadsEmpty) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QFile broken(root.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file begins with the PNG signature but has no image data after it. It can be found and
    // opened, and only decoding fails, which keeps this case apart from the missing file below.
    broken.write("\x89PNG\r\n\x1a\n not really");
    broken.close();
    const QByteArray saved = qgetenv("VANELLE_ASSETS");
    // The variable names the folder that "assets/" stands for: the file written as broken.png
    // directly under the root is asked for as assets/broken.png.
    qputenv("VANELLE_ASSETS", root.path().toUtf8());
    {
        WarningCapture capture;
        EXPECT_TRUE(loadAssetPixmap("assets/broken.png").isNull());
        EXPECT_EQ(capture.count("assets/broken.png"), 1)
            << capture.messages().join("\n").toStdString();
        EXPECT_EQ(capture.count("decoded"), 1);
        // Emptied so that a failure below prints only the messages of the missing picture.
        capture.clear();
        EXPECT_TRUE(loadAssetPixmap("assets/nowhere.png").isNull());
        EXPECT_EQ(capture.count("assets/nowhere.png"), 1)
            << capture.messages().join("\n").toStdString();
    }
    // The environment belongs to the whole process. Left as it was set above, it would send later
    // tests to a temporary folder that is gone.
    qputenv("VANELLE_ASSETS", saved);
}

}  // namespace
