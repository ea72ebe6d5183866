/*
 * Drives the photo picker through the QFileDialog it opens: the tests look the dialog up among the
 * visible top-level widgets, accept or reject it in code, and check which events the listeners
 * received. Reports are expected before accept() or reject() returns, whereas the event loop is
 * run before the dialog is taken to be gone. Two tests destroy the picker early, one from inside
 * its own listener and one while the dialog is still open.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>

#include "platform/EventLoopWait.h"
#include "platform/ImageFixtures.h"
#include "platform/PhotoPicker.h"

using platform::PhotoPicker;

namespace {

// Hidden dialogs are passed over, since a closed one can stay a top-level widget until it is
// deleted.
QFileDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

struct Outcome {
    std::string type;
    QString path;
};

}  // namespace

TEST(PhotoPicker, ReportsTheChosenFileOrTheCancel) {
    ASSERT_TRUE(PhotoPicker::isSupported());
    EXPECT_TRUE(PhotoPicker::imageNameFilter().contains("*.jpeg"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString photo = dir.filePath("photo.png");
    ASSERT_TRUE(
        fixtures::writeFile(photo, fixtures::encode(fixtures::leftRedRightBlue(4, 2), "png")));

    PhotoPicker picker;
    std::vector<Outcome> outcomes;
    // Listening to all three types makes the outcome counts strict: a stray error or cancel beside
    // the expected event would show up as an extra entry.
    for (const char* type : {PhotoPicker::SELECT, PhotoPicker::CANCEL, PhotoPicker::ERROR})
        picker.addEventListener(type, [&](platform::Event& e) {
            // The unchecked cast relies on each of the three event types carrying a QString value.
            outcomes.push_back({e.type(), static_cast<platform::ValueEvent<QString>&>(e).value()});
        });

    picker.browseForImage();
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(picker.isOpen());
    dialog->setDirectory(dir.path());
    dialog->selectFile(photo);
    static_cast<QDialog*>(dialog)->accept();  // public on QDialog
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].type, PhotoPicker::SELECT);
    EXPECT_EQ(outcomes[0].path, QFileInfo(photo).absoluteFilePath());

    // The picker may still count as open right after its report, so the second browse waits for it
    // to close.
    fixtures::runEventsUntil([&] { return !picker.isOpen(); });
    picker.browseForImage();  // a fresh browser each time
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[1].type, PhotoPicker::CANCEL);
}

TEST(PhotoPicker, MayBeDestroyedByItsListener) {
    auto picker = std::make_unique<PhotoPicker>();
    // The picker is deleted in the middle of its own dispatch, so nothing may touch its members
    // once the listener returns.
    picker->addEventListener(PhotoPicker::CANCEL, [&](platform::Event&) { picker.reset(); });
    picker->browseForImage();
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    EXPECT_FALSE(picker);
    fixtures::runEventsUntil([] { return openDialog() == nullptr; });
    EXPECT_EQ(openDialog(), nullptr);
}

TEST(PhotoPicker, DestroyedWhileOpenLeavesTheBrowsersOtherConnectionsInPlace) {
    auto picker = std::make_unique<PhotoPicker>();
    int reports = 0;
    for (const char* type : {PhotoPicker::SELECT, PhotoPicker::CANCEL, PhotoPicker::ERROR})
        picker->addEventListener(type, [&](platform::Event&) { ++reports; });
    picker->browseForImage();
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Stands for what Qt itself hangs on the dialog (a style sheet's cache
    // forgets the dialog when it hears it destroyed).
    bool destroyedHeard = false;
    // If the picker's teardown cut every connection of the dialog, this flag would stay false and
    // the wait below would fail.
    QObject::connect(dialog, &QObject::destroyed, [&] { destroyedHeard = true; });
    picker.reset();
    EXPECT_TRUE(fixtures::runEventsUntil(
        [&] {
            // Plain event processing can leave deferred deletions pending at this loop level, so
            // they are delivered explicitly.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return destroyedHeard;
        },
        2000));
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(reports, 0) << "a destroyed picker reports nothing";
}
