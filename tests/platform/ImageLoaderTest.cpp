/*
 * Drives ImageLoader through real files and an event loop to pin down what it reports, when and
 * how often. The fixture writes good, damaged and oversized images into a temporary directory;
 * record() subscribes to both outcomes of a loader and copies each event into a shared vector that
 * the test then reads. Results arrive asynchronously, so a test subscribes first, loads next, runs
 * events until a report is in, and only then asserts. Where a surplus report would be the failure,
 * the background work is drained before the reports are counted.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "platform/EventLoopWait.h"
#include "platform/ImageFixtures.h"
#include "platform/ImageLoader.h"

using platform::DecodeError;
using platform::ImageLoader;
using platform::ImageLoadEvent;

namespace {

// A copy of what one event said, so that it can still be checked after the event, its bitmap and
// even the loader are gone.
struct Report {
    std::string type;
    QString source;
    QSize size;
    DecodeError error;
};

// Records every report of a loader.
std::shared_ptr<std::vector<Report>> record(ImageLoader& loader) {
    // Both listeners hold the vector through their captured pointer, so it outlives whichever goes
    // first, the loader or the test's own handle.
    auto reports = std::make_shared<std::vector<Report>>();
    // Completions and failures go into one vector, so its size counts every outcome and a stray
    // second one of either kind shows up.
    for (const char* type : {ImageLoader::COMPLETE, ImageLoader::IO_ERROR}) {
        loader.listen<ImageLoadEvent>(type, [reports](ImageLoadEvent& ev) {
            // A report without a bitmap gets the default QSize, which is -1 × -1 and so cannot
            // pass for the size of a picture.
            reports->push_back(
                {ev.type(), ev.source(),
                 ev.bitmap() ? QSize(ev.bitmap()->width(), ev.bitmap()->height()) : QSize(),
                 ev.error()});
        });
    }
    return reports;
}

class ImageLoaderTest : public ::testing::Test {
  protected:
    // A failed assertion in here keeps the test body from running, so the tests can rely on the
    // files being there.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        good_ = dir_.filePath("good.png");
        ASSERT_TRUE(
            fixtures::writeFile(good_, fixtures::encode(fixtures::leftRedRightBlue(8, 4), "png")));
        other_ = dir_.filePath("other.png");
        ASSERT_TRUE(
            fixtures::writeFile(other_, fixtures::encode(fixtures::leftRedRightBlue(6, 3), "png")));
        const QByteArray jpeg = fixtures::encode(fixtures::leftRedRightBlue(64, 48), "jpeg");
        corrupt_ = dir_.filePath("corrupt.jpg");  // whole, but its frame is 0 × 0
        ASSERT_TRUE(fixtures::writeFile(corrupt_, fixtures::jpegAnnouncing(jpeg, 0, 0)));
        // 50000 × 50000 is 2.5 billion pixels, 10 GB at four bytes each, announced by a file of 65
        // bytes. It has to be refused from its header.
        bomb_ = dir_.filePath("bomb.png");
        ASSERT_TRUE(fixtures::writeFile(bomb_, fixtures::pngAnnouncing(50000, 50000)));
        // The first half of the same JPEG's bytes: its start is intact and the data simply stops.
        truncated_ = dir_.filePath("truncated.jpg");
        ASSERT_TRUE(fixtures::writeFile(truncated_, jpeg.left(jpeg.size() / 2)));
    }
    // Runs while dir_ still exists, so that work left over from a test is finished before the
    // directory and its files are removed.
    void TearDown() override { fixtures::drainBackgroundWork(); }

    QTemporaryDir dir_;
    QString good_, other_, corrupt_, bomb_, truncated_;
};

}  // namespace

TEST_F(ImageLoaderTest, GoodFileCompletesWithItsBitmapOnTheUiThread) {
    ImageLoader loader;
    auto reports = record(loader);
    const Qt::HANDLE uiThread = QThread::currentThreadId();
    // Stays null unless the listener runs, so a missing call fails the comparison with uiThread
    // too.
    Qt::HANDLE reportedOn = nullptr;
    loader.addEventListener(ImageLoader::COMPLETE,
                            [&](platform::Event&) { reportedOn = QThread::currentThreadId(); });
    loader.loadFile(good_);
    EXPECT_TRUE(loader.isLoading());
    // A listener is not called until control is back in the event loop, so callers may finish
    // their own setup after loadFile returns.
    EXPECT_TRUE(reports->empty()) << "never reported from inside load";
    ASSERT_TRUE(fixtures::runEventsUntil([&] { return !reports->empty(); }));
    ASSERT_EQ(reports->size(), 1u);
    EXPECT_EQ(reports->at(0).type, ImageLoader::COMPLETE);
    EXPECT_EQ(reports->at(0).source, good_);
    EXPECT_EQ(reports->at(0).size, QSize(8, 4));
    EXPECT_EQ(reportedOn, uiThread);
    EXPECT_FALSE(loader.isLoading());
    ASSERT_TRUE(loader.bitmap());
    // The first and the last pixel of the 8 × 4 picture, one from each half: red for x below 4,
    // blue from there on. Swapped channels or a mirrored image would fail.
    EXPECT_EQ(loader.bitmap()->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(loader.bitmap()->getPixel32(7, 3), 0xFF0000FFu);
}

TEST_F(ImageLoaderTest, BadFilesFailCleanly) {
    struct Case {
        QString path;
        DecodeError error;
    } cases[] = {
        {corrupt_, DecodeError::Corrupt},
        {bomb_, DecodeError::TooLarge},
        {truncated_, DecodeError::Truncated},
        {dir_.filePath("absent.png"), DecodeError::Unreadable},
    };
    for (const Case& c : cases) {
        // A new loader for each case, so that a report can only come from the file under test and
        // no earlier bitmap is left to be found.
        ImageLoader loader;
        auto reports = record(loader);
        loader.loadFile(c.path);
        ASSERT_TRUE(fixtures::runEventsUntil([&] { return !reports->empty(); }))
            << c.path.toStdString();
        ASSERT_EQ(reports->size(), 1u);
        EXPECT_EQ(reports->at(0).type, ImageLoader::IO_ERROR) << c.path.toStdString();
        EXPECT_EQ(reports->at(0).error, c.error) << c.path.toStdString();
        EXPECT_FALSE(loader.bitmap());
    }
}

TEST_F(ImageLoaderTest, TheLatestOfTwoQuickLoadsIsTheOnlyOneReported) {
    ImageLoader loader;
    auto reports = record(loader);
    loader.loadFile(good_);
    loader.loadFile(other_);
    ASSERT_TRUE(fixtures::runEventsUntil([&] { return !reports->empty(); }));
    // The first report alone proves little; draining gives a late result of the superseded load
    // its chance to arrive and be counted.
    fixtures::drainBackgroundWork();
    ASSERT_EQ(reports->size(), 1u);
    EXPECT_EQ(reports->at(0).source, other_);
    EXPECT_EQ(reports->at(0).size, QSize(6, 3));
    EXPECT_EQ(loader.bitmap()->width(), 6);

    // A failing earlier request is dropped just as silently.
    reports->clear();
    loader.loadFile(corrupt_);
    loader.loadFile(good_);
    // Both requests have run out by the time the reports are counted, so an IO_ERROR from the
    // corrupt file would appear as an extra entry.
    fixtures::drainBackgroundWork();
    ASSERT_TRUE(fixtures::runEventsUntil([&] { return !reports->empty(); }));
    ASSERT_EQ(reports->size(), 1u);
    EXPECT_EQ(reports->at(0).type, ImageLoader::COMPLETE);
    EXPECT_EQ(reports->at(0).source, good_);
}

// A user tapping through a library of photos: each load supersedes the one
// before, and the superseded ones are never decoded, so that the memory a
// burst takes does not grow with its length.
TEST_F(ImageLoaderTest, ABurstOfLoadsDecodesOnlyTheOneUnderWayAndTheLast) {
    const QString photo = dir_.filePath("photo.bmp");  // 0.7 megapixels, 2.8 MB decoded
    ASSERT_TRUE(
        fixtures::writeFile(photo, fixtures::encode(fixtures::leftRedRightBlue(1000, 700), "bmp")));
    // On Linux ru_maxrss is in kilobytes, hence the division. It is a high-water mark that does
    // not fall when memory is freed, so the difference of two readings shows how far the peak was
    // pushed up in between.
    auto peakMegabytes = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss / 1024;
    };
    ImageLoader loader;
    auto reports = record(loader);
    // Read after the photo was encoded and written, so that the memory this took is already part
    // of the peak and is not charged to the burst.
    const long before = peakMegabytes();
    for (int i = 0; i < 100; ++i) loader.loadFile(photo);
    loader.loadFile(other_);
    ASSERT_TRUE(fixtures::runEventsUntil([&] { return !reports->empty(); }));
    fixtures::drainBackgroundWork();
    ASSERT_EQ(reports->size(), 1u);
    EXPECT_EQ(reports->at(0).source, other_);
    // Each decode of the photo takes its 2.1 MB file and 2.8 MB of pixels;
    // two of them fit well within this, a hundred do not.
    EXPECT_LT(peakMegabytes() - before, 40) << "megabytes taken by the burst";
}

TEST_F(ImageLoaderTest, CancelledRequestIsNotReported) {
    ImageLoader loader;
    auto reports = record(loader);
    loader.loadFile(good_);
    loader.cancel();
    // Cancelling takes effect at once, before any event has been processed.
    EXPECT_FALSE(loader.isLoading());
    fixtures::drainBackgroundWork();
    EXPECT_TRUE(reports->empty());
}

TEST_F(ImageLoaderTest, ResultsForADestroyedLoaderAreDropped) {
    // Declared outside the block, because the reports are read after the loader is destroyed.
    auto reports = std::make_shared<std::vector<Report>>();
    {
        ImageLoader loader;
        reports = record(loader);
        loader.loadFile(good_);
        loader.loadFile(other_);
    }
    fixtures::drainBackgroundWork();
    EXPECT_TRUE(reports->empty());
}

// The hair layer's pattern: the completion of the first image starts the
// second on the same loader, and a later handler replaces the loader itself.
TEST_F(ImageLoaderTest, ListenersMayLoadAgainOrDestroyTheLoader) {
    // Held by a pointer so that the listener can destroy it in the middle of a dispatch.
    auto loader = std::make_unique<ImageLoader>();
    std::vector<QSize> seen;
    loader->listen<ImageLoadEvent>(ImageLoader::COMPLETE, [&](ImageLoadEvent& ev) {
        // The size is copied before the loader is touched. After the reset below, the handler uses
        // nothing more of the event or the loader.
        seen.push_back(QSize(ev.bitmap()->width(), ev.bitmap()->height()));
        if (seen.size() == 1)
            loader->loadFile(other_);
        else
            loader.reset();  // destroyed inside its own dispatch
    });
    loader->loadFile(good_);
    ASSERT_TRUE(fixtures::runEventsUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[0], QSize(8, 4));
    EXPECT_EQ(seen[1], QSize(6, 3));
    EXPECT_FALSE(loader);
}

TEST_F(ImageLoaderTest, LoadsPackagedAssetsThroughTheResolver) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath("root/model"));
    const QString root = dir_.filePath("root");
    ASSERT_TRUE(QFile::copy(good_, root + "/model/m1.png"));
    // Both the value and whether it was set are kept, since qgetenv returns an empty array for an
    // unset variable as well as for an empty one.
    const QByteArray previous = qgetenv("VANELLE_ASSETS");
    const bool had = qEnvironmentVariableIsSet("VANELLE_ASSETS");
    qputenv("VANELLE_ASSETS", root.toLocal8Bit());

    ImageLoader loader;
    auto reports = record(loader);
    // With the root set above, the leading "assets" stands for that directory, so this name leads
    // to root/model/m1.png.
    loader.load(std::string("assets/model/m1.png"));
    ASSERT_TRUE(fixtures::runEventsUntil([&] { return reports->size() == 1; }));
    EXPECT_EQ(reports->at(0).type, ImageLoader::COMPLETE);
    // The source is the name as it was asked for, not the path it was resolved to.
    EXPECT_EQ(reports->at(0).source, "assets/model/m1.png");
    EXPECT_EQ(reports->at(0).size, QSize(8, 4));

    // The second name would lead from root back up to the good.png that SetUp wrote. That file
    // exists and decodes, so only the refusal to leave the root makes this an error.
    for (const char* refused : {"assets/model/absent.png", "assets/../good.png"}) {
        reports->clear();
        loader.load(QString::fromUtf8(refused));
        EXPECT_TRUE(reports->empty()) << "a failure, too, is reported later";
        ASSERT_TRUE(fixtures::runEventsUntil([&] { return reports->size() == 1; }));
        EXPECT_EQ(reports->at(0).type, ImageLoader::IO_ERROR) << refused;
        EXPECT_EQ(reports->at(0).error, DecodeError::Unreadable) << refused;
    }
    if (had)
        qputenv("VANELLE_ASSETS", previous);
    else
        qunsetenv("VANELLE_ASSETS");
}

// The same file loads under the default budget in the other tests, so the failure here comes from
// this loader's own setting.
TEST_F(ImageLoaderTest, PixelBudgetIsTheLoadersOwn) {
    ImageLoader loader;
    auto reports = record(loader);
    loader.setPixelBudget(31);  // good.png has 32 pixels
    loader.loadFile(good_);
    ASSERT_TRUE(fixtures::runEventsUntil([&] { return reports->size() == 1; }));
    EXPECT_EQ(reports->at(0).error, DecodeError::TooLarge);
}

// Whether a loaded bitmap is transparent follows its file: a JPEG and a PNG
// without an alpha channel stay opaque (blurs and blends keep their edges
// solid), a PNG with one keeps its alpha.
TEST_F(ImageLoaderTest, LoadedBitmapIsTransparentOnlyWhenItsFileHasAlpha) {
    // Opaque green except for one pixel with alpha 0x40, about a quarter, whose exact value is
    // checked at the end.
    QImage withAlpha(4, 2, QImage::Format_ARGB32);
    withAlpha.fill(0xFF00FF00);
    withAlpha.setPixel(1, 1, 0x4000FF00);
    struct Case {
        const char* name;
        QByteArray data;
        bool transparent;
    } cases[] = {
        {"opaque.jpg", fixtures::encode(fixtures::leftRedRightBlue(16, 8), "jpeg"), false},
        {"opaque.png", fixtures::encode(fixtures::leftRedRightBlue(8, 4), "png"), false},
        {"alpha.png", fixtures::encode(withAlpha, "png"), true},
    };
    for (const Case& c : cases) {
        const QString path = dir_.filePath(c.name);
        ASSERT_TRUE(fixtures::writeFile(path, c.data));
        ImageLoader loader;
        auto reports = record(loader);
        loader.loadFile(path);
        ASSERT_TRUE(fixtures::runEventsUntil([&] { return !reports->empty(); })) << c.name;
        ASSERT_TRUE(loader.bitmap()) << c.name;
        EXPECT_EQ(loader.bitmap()->transparent(), c.transparent) << c.name;
        // An opaque bitmap keeps alpha 0xFF whatever is written into it.
        loader.bitmap()->setPixel32(0, 0, 0x20123456);
        // The shift leaves the alpha byte: of the 0x20123456 just written, a transparent bitmap
        // keeps 0x20, while an opaque one reads back 0xFF.
        EXPECT_EQ(loader.bitmap()->getPixel32(0, 0) >> 24, c.transparent ? 0x20u : 0xFFu) << c.name;
    }
    // Loads alpha.png again, which the loop left on disk, to look at a bitmap that nobody has
    // written into.
    ImageLoader loader;
    auto reports = record(loader);
    loader.loadFile(dir_.filePath("alpha.png"));
    ASSERT_TRUE(fixtures::runEventsUntil([&] { return !reports->empty(); }));
    // Green is still 0xFF beside alpha 0x40, so callers see the colour unscaled by its alpha.
    EXPECT_EQ(loader.bitmap()->getPixel32(1, 1), 0x4000FF00u) << "alpha kept as it was";
}
