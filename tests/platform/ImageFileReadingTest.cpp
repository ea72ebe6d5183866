#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <future>

#include "platform/EventLoopWait.h"
#include "platform/ImageDecoder.h"
#include "platform/ImageFixtures.h"
#include "platform/ImageLoader.h"

using platform::DecodeError;
using platform::decodeImageFile;

// Files that are not files of bytes: reading them as photos would never end,
// take all memory, or wait for ever.
TEST(ImageFileReading, RefusesWhatIsNotARegularFileUnread) {
    EXPECT_EQ(decodeImageFile("/dev/zero").error, DecodeError::Unreadable) << "a device";
    if (QFileInfo::exists("/proc/self/pagemap")) {  // regular, says 0 bytes, never ends
        EXPECT_EQ(decodeImageFile("/proc/self/pagemap").error, DecodeError::Unreadable);
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(decodeImageFile(dir.path()).error, DecodeError::Unreadable) << "a folder";
}

TEST(ImageFileReading, APipeWithoutAWriterIsRefusedAtOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath("photo.jpg");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    auto decode = std::async(std::launch::async, [&] { return decodeImageFile(fifo).error; });
    if (decode.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
        QFile writer(fifo);  // releases the blocked reader, so that the test can end
        writer.open(QIODevice::WriteOnly);
        writer.close();
        decode.wait();
        FAIL() << "the decode waited for a writer";
    }
    EXPECT_EQ(decode.get(), DecodeError::Unreadable);
}

TEST(ImageFileReading, ReadsARegularFileWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray png = fixtures::encode(fixtures::leftRedRightBlue(30, 20), "png");
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("a.png"), png));
    const platform::DecodedImage d = decodeImageFile(dir.filePath("a.png"));
    ASSERT_TRUE(d) << int(d.error);
    EXPECT_EQ(d.image.size(), QSize(30, 20));
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("empty.png"), {}));
    EXPECT_FALSE(decodeImageFile(dir.filePath("empty.png")));
}

// Memory running out while a photo is read on a worker thread is a failed
// load, not the end of the process. Run in a fresh process whose address
// space is capped below what reading the file needs.
TEST(ImageFileReadingDeathTest, RunningOutOfMemoryOnAWorkerIsAFailedLoad) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: no cap fits under it";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString big = dir.filePath("big.png");
    {
        QFile file(big);  // 200 MB, sparse: a PNG signature and nothing
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG\r\n\x1A\n", 8);
        ASSERT_TRUE(file.resize(200 * 1024 * 1024));
    }
    auto loadUnderACap = [&big] {
        QFile status("/proc/self/statm");
        status.open(QIODevice::ReadOnly);
        const long pages = status.readAll().split(' ').value(0).toLong();
        const rlim_t cap = rlim_t(pages) * 4096 + 120 * 1024 * 1024;
        const rlimit limit{cap, cap};
        setrlimit(RLIMIT_AS, &limit);
        platform::ImageLoader loader;
        DecodeError error = DecodeError::None;
        bool ended = false;
        auto failed = loader.subscribe<platform::ImageLoadEvent>(platform::ImageLoader::IO_ERROR,
                                                                 [&](platform::ImageLoadEvent& ev) {
                                                                     error = ev.error();
                                                                     ended = true;
                                                                 });
        loader.loadFile(big);
        fixtures::runEventsUntil([&] { return ended; });
        std::exit(ended && error == DecodeError::TooLarge ? 0 : 1);
    };
    EXPECT_EXIT(loadUnderACap(), ::testing::ExitedWithCode(0), "");
#endif
}
