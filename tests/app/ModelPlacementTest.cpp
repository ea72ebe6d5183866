#include <gtest/gtest.h>

#include <QImage>
#include <QLineF>
#include <QPointF>
#include <cmath>

#include "catalogues/AssetFolder.h"
#include "utilities/locate/Locate.h"
#include "vo/ModelData.h"

// Automatic placement run on each packaged model photo must land its face
// dots near the landmarks the catalogue stores for that photo: the photos
// are the app's showcase of what the skin model can find.
namespace {

class ModelPlacementTest : public ::testing::TestWithParam<int> {};

TEST_P(ModelPlacementTest, LocatedFaceDotsLieNearTheCatalogueDots) {
    const ModelData data;
    const int row = GetParam();
    const QImage photo = loadAsset(data.imagePath(row).source);
    ASSERT_FALSE(photo.isNull()) << data.imagePath(row).source.toStdString();

    const QList<QPointF> stored = data.facePoints(row);
    const std::vector<QPointF> located = Locate::facePoints(photo);
    ASSERT_EQ(located.size(), static_cast<std::size_t>(stored.size()));

    // Tolerance relative to the face: the placement is a first guess for the
    // user to correct, but it must be on the right part of the face outline.
    const double faceHeight = QLineF(stored[0], stored[4]).length();
    for (int i = 0; i < stored.size(); ++i) {
        const QPointF& found = located[static_cast<std::size_t>(i)];
        EXPECT_LT(QLineF(stored[i], found).length(), 0.12 * faceHeight)
            << "face dot " << i << ": stored " << stored[i].x() << ", " << stored[i].y()
            << ", located " << found.x() << ", " << found.y();
    }
}

INSTANTIATE_TEST_SUITE_P(AllModels, ModelPlacementTest, ::testing::Range(0, 4));

}  // namespace
