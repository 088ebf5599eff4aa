/*
 * Checks that the placeholder announces a failed load, whether it is created with the failure or
 * told of it later, and that its retry button does no more than call the owner.
 */
#include "ui/workspace/WyrleListPlaceholder.h"

#include "tests/support/RecordingAnnouncer.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(WyrleListPlaceholder, AnnouncesAFailureWhenShownWithItAndWhenItComes)
{
    test::AppTheme theme;
    theme.setScheme(ColorScheme::light);
    test::RecordingAnnouncer announcer;
    int retries = 0;
    {
        WyrleListPlaceholder failed(announcer, true, [&] { ++retries; });
        failed.resize(600, 400);
        failed.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&failed));
        // One announcement for being shown already failed, with no call to setLoadFailed.
        EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Couldn't load your wyrles")});
        test::saveGrab(failed, QStringLiteral("wyrle-list-placeholder-failed"));
        QAbstractButton *retry = failed.findChild<QAbstractButton *>();
        ASSERT_TRUE(retry);
        QTest::mouseClick(failed.windowHandle(), Qt::LeftButton, {}, retry->mapTo(&failed, retry->rect().center()));
        EXPECT_EQ(retries, 1);
        EXPECT_TRUE(retry->isVisibleTo(&failed)) << "the spinner comes back only when the owner says so";
    }

    WyrleListPlaceholder loading(announcer, false, {});
    loading.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&loading));
    // The count still stands at 1 from the first placeholder, because both share one announcer.
    // The failure set below brings it to 2.
    EXPECT_EQ(announcer.texts().size(), 1) << "loading announces nothing";
    loading.setLoadFailed(true);
    EXPECT_EQ(announcer.texts().size(), 2);
    loading.setLoadFailed(false);
    // The button is still found after the failure is withdrawn: it is hidden, not removed.
    EXPECT_FALSE(loading.findChild<QAbstractButton *>()->isVisibleTo(&loading));
}

} // namespace
} // namespace quorell
