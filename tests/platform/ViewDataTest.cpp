// A screen's data object is handed out only as the type it really has.
#include <gtest/gtest.h>

#include <QString>
#include <memory>

#include "platform/View.h"
#include "platform/ViewNavigator.h"
#include "support/WarningCapture.h"

using platform::View;
using platform::ViewNavigator;

// Pushes one view with a record and one without, then reads each back through dataAs, checking
// both the returned pointer and the warnings logged.
TEST(ViewData, IsGivenAsItsOwnTypeAndAnyOtherIsReportedNotMadeUp) {
    ViewNavigator nav;
    nav.resize(200, 300);
    auto record = std::make_shared<int>(42);
    nav.pushView<View>(record);
    View* withRecord = nav.activeView();
    ASSERT_NE(withRecord, nullptr);
    {
        WarningCapture warnings;
        const auto* found = withRecord->dataAs<std::shared_ptr<int>>();
        ASSERT_NE(found, nullptr);
        // Compares the shared pointers, so another int holding 42 would fail: the view must hand
        // back the very record pushed.
        EXPECT_EQ(*found, record);
        EXPECT_TRUE(warnings.messages().isEmpty());
    }
    {
        WarningCapture warnings;
        EXPECT_EQ(withRecord->dataAs<QString>(), nullptr);
        // A shared_ptr<int> converts implicitly to shared_ptr<const int>, yet this read gives
        // null: the type must match exactly.
        EXPECT_EQ(withRecord->dataAs<std::shared_ptr<const int>>(), nullptr);
        EXPECT_EQ(warnings.count({"QString", "std::shared_ptr<int>"}), 1)
            << warnings.messages().join('\n').toStdString();
        EXPECT_EQ(warnings.count({"std::shared_ptr<int const>", "std::shared_ptr<int>"}), 1);
    }
    nav.pushView<View>();
    {
        WarningCapture warnings;
        // The view pushed without data is now the active one, so the earlier view's record must
        // not turn up here.
        EXPECT_EQ(nav.activeView()->dataAs<std::shared_ptr<int>>(), nullptr);
        EXPECT_EQ(warnings.count({"std::shared_ptr<int>", "nothing"}), 1);
    }
}
