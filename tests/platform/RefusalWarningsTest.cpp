// Every refusal of the platform layer says so through the application's
// logging category: a node value that is not finite, a child that would make
// a cycle, an asset path that is refused or found nowhere, an image that
// cannot be loaded.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <limits>

#include "EngineTestSupport.h"
#include "platform/AssetPaths.h"
#include "platform/EventLoopWait.h"
#include "platform/ImageFixtures.h"
#include "platform/ImageLoader.h"
#include "support/WarningCapture.h"

using namespace enginetest;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One row of the table below: a setter's name for failure messages, the call with its bad value,
// and how much of that call must be ignored.
struct DroppedValue {
    const char* setter;
    std::function<void(platform::Node&)> set;
    bool dropsTheWholeCall;  // else the finite parts of the call apply
};

TEST(RefusalWarnings, ANodeSetterGivenANonFiniteValueWarnsAndKeepsItsState) {
    const DroppedValue cases[] = {
        {"setX", [](platform::Node& n) { n.setX(kNaN); }, true},
        {"setY", [](platform::Node& n) { n.setY(kInf); }, true},
        {"setPosition", [](platform::Node& n) { n.setPosition(kNaN, 3); }, false},
        {"setScaleX", [](platform::Node& n) { n.setScaleX(kNaN); }, true},
        {"setScale", [](platform::Node& n) { n.setScale(2, -kInf); }, false},
        {"setRotation", [](platform::Node& n) { n.setRotation(kNaN); }, true},
        {"setAlpha", [](platform::Node& n) { n.setAlpha(kNaN); }, true},
        {"setMatrix",
         [](platform::Node& n) {
             // Only tx is bad here, yet the finite entries must not be applied either: the node
             // keeps its rotation of 30 and scale of 1.5 instead of turning into an identity.
             n.setMatrix({1, 0, 0, 1, kNaN, 0});
         },
         true},
    };
    for (const DroppedValue& c : cases) {
        auto node = makeNode();
        // The starting state differs from the defaults, so a setter that reset the node instead of
        // leaving it alone would be noticed.
        node->setPosition(5, 7);
        node->setScale(1.5, 1.5);
        node->setRotation(30);
        node->setAlpha(0.5);
        const platform::Matrix before = node->matrix();
        // Created after the setup, so that only the call under test can add messages.
        WarningCapture capture;
        c.set(*node);
        // At least one, not exactly one: the test leaves open how many warnings a single call
        // gives.
        EXPECT_GE(capture.count("non-finite"), 1)
            << c.setter << ": " << capture.messages().join(" | ").toStdString();
        const platform::Matrix after = node->matrix();
        for (double v : {after.a, after.b, after.c, after.d, after.tx, after.ty})
            EXPECT_TRUE(std::isfinite(v)) << c.setter;
        // Alpha is not part of the matrix, so it needs its own check; for the setAlpha row this is
        // what shows that the old value was kept.
        EXPECT_DOUBLE_EQ(node->alpha(), 0.5) << c.setter;
        // setPosition(NaN, 3) may still move y from 7 to 3, and setScale(2, −inf) may still set x,
        // so for those rows an unchanged matrix is not required.
        if (c.dropsTheWholeCall) {
            EXPECT_EQ(after, before) << c.setter;
        }
    }
}

TEST(RefusalWarnings, FiniteValuesAndOrdinaryChildrenPassQuietly) {
    auto parent = makeNode(), child = makeNode();
    // Starts before the first setter, so the setters and the addChild are all covered by the empty
    // check.
    WarningCapture capture;
    child->setPosition(1, 2);
    child->setScale(2, 3);
    child->setRotation(45);
    child->setAlpha(0.2);
    parent->addChild(child);
    EXPECT_TRUE(capture.messages().isEmpty()) << capture.messages().join(" | ").toStdString();
}

TEST(RefusalWarnings, AChildThatWouldMakeACycleWarns) {
    auto a = makeNode(), b = makeNode();
    a->addChild(b);
    WarningCapture capture;
    b->addChild(a);       // a would be its own ancestor
    b->addChildAt(b, 0);  // b its own child
    // A null child is refused with a warning as well, which makes the third message. The valid add
    // above came before the capture and is not among them.
    a->addChild(nullptr);
    EXPECT_EQ(capture.messages().size(), 3) << capture.messages().join(" | ").toStdString();
    EXPECT_EQ(b->numChildren(), 0);
    EXPECT_EQ(a->parent(), nullptr);
}

TEST(RefusalWarnings, ANodeMaskedByItselfWarns) {
    auto a = makeNode();
    WarningCapture capture;
    a->setMask(a);
    // Both halves are checked: one warning that mentions the mask, and a mask that stays unset.
    EXPECT_EQ(capture.count("mask"), 1);
    EXPECT_EQ(a->mask(), nullptr);
}

TEST(RefusalWarnings, AnAssetPathRefusedOrFoundNowhereWarnsWithThePath) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QByteArray saved = qgetenv("VANELLE_ASSETS");
    // Points the lookup at a temporary folder that is empty until here.png is written. The prefix
    // "assets/" stands for this folder itself, so "assets/here.png" is found directly in it.
    qputenv("VANELLE_ASSETS", root.path().toUtf8());
    {
        WarningCapture capture;
        // secret.png does not exist either, but a path that climbs with ".." must be reported as
        // refused, not as missing.
        EXPECT_TRUE(platform::resolveAssetPath("assets/../secret.png").isEmpty());
        EXPECT_EQ(capture.count("refused"), 1);
        EXPECT_EQ(capture.count("assets/../secret.png"), 1);
        EXPECT_TRUE(platform::resolveAssetPath("assets/ui/none_such.png").isEmpty());
        // The capture still holds the refusal, so a count of 1 also shows that the first path was
        // not reported as not found on top of being refused.
        EXPECT_EQ(capture.count("not found"), 1);
        EXPECT_EQ(capture.count("assets/ui/none_such.png"), 1);
        // A file that is there is found without a word.
        ASSERT_TRUE(fixtures::writeFile(root.filePath("here.png"), "x"));
        // Without this the two earlier warnings would still be there and the empty check would
        // fail.
        capture.clear();
        EXPECT_FALSE(platform::resolveAssetPath("assets/here.png").isEmpty());
        EXPECT_TRUE(capture.messages().isEmpty());
    }
    qputenv("VANELLE_ASSETS", saved);
}

TEST(RefusalWarnings, AnImageThatCannotBeLoadedWarnsWithItsSourceAndWhy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray jpeg = fixtures::encode(fixtures::leftRedRightBlue(64, 48), "jpeg");
    const QString truncated = dir.filePath("truncated.jpg");
    // Half of the bytes begin like a real JPEG but cannot be decoded to the end.
    ASSERT_TRUE(fixtures::writeFile(truncated, jpeg.left(jpeg.size() / 2)));
    const QString good = dir.filePath("good.png");
    ASSERT_TRUE(
        fixtures::writeFile(good, fixtures::encode(fixtures::leftRedRightBlue(8, 4), "png")));
    platform::ImageLoader loader;
    int reports = 0;
    // Both outcomes raise the same counter, so the waits below end whether a load succeeds or
    // fails; the warnings then tell the two apart.
    for (const char* type : {platform::ImageLoader::COMPLETE, platform::ImageLoader::IO_ERROR})
        loader.addEventListener(type, [&reports](platform::Event&) { ++reports; });
    WarningCapture capture;
    loader.loadFile(truncated);
    // The result arrives through the event loop, so messages are counted only after the report is
    // in.
    ASSERT_TRUE(fixtures::runEventsUntil([&] { return reports == 1; }));
    EXPECT_EQ(capture.count("truncated.jpg"), 1) << capture.messages().join(" | ").toStdString();
    capture.clear();
    // The same loader is used again after its failure and must neither repeat the old warning nor
    // give a new one.
    loader.loadFile(good);
    ASSERT_TRUE(fixtures::runEventsUntil([&] { return reports == 2; }));
    EXPECT_TRUE(capture.messages().isEmpty()) << capture.messages().join(" | ").toStdString();
    // Runs while the loader and the temporary folder still exist, so that background work does not
    // outlast them.
    fixtures::drainBackgroundWork();
}

}  // namespace
