/*
 * Opens the Google picker page in a settings sheet and follows its browser sign-in from the start
 * request to a failure, a cancel or a close. The page asks the backend for an authorization URL as
 * soon as it opens, so replies must be set before open(). The web session passes that URL to a
 * lambda that records it in opened instead of starting a browser. The tests then watch the visible
 * parts, web.isWaiting() and cancels.
 */
#include "ui/connectedapps/CloudGooglePickerSheet.h"

#include "platform/webauth/SystemBrowserAuthenticationSession.h"
#include "tests/support/TestText.h"
#include "tests/services/ClientServicesFixture.h"
#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "ui/settings/SettingsSheet.h"
#include "viewmodels/connectedapps/CloudGooglePickerSheetModel.h"
#include "viewmodels/connectedapps/GooglePickerSession.h"

#include <QtCore/QPointer>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

const QByteArray kSheetPickerStartPath = QByteArrayLiteral("/api/v1/connected-apps/google_drive/picker/start");

// The page in a settings sheet over a window, as a wyrle's app page opens it.
class CloudGooglePickerSheetTest : public ClientServicesFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        window.resize(900, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Ends a running wait before the sheet goes. If a test has already closed the sheet and it was
    // destroyed, the QPointer is null and delete does nothing. The second pass runs work queued
    // during the first.
    void TearDown() override
    {
        web.cancel();
        delete sheet;
        pumpEvents();
        pumpEvents();
    }

    void open()
    {
        // openSettingsSheet() calls this factory, which sets page; part() dereferences page and so
        // can't be used earlier.
        sheet = openSettingsSheet(window, [this] {
            auto *model = new CloudGooglePickerSheetModel(u8("acc-1"), u8("w-1"),
                {.onFilesPicked = {}, .onCancel = [this] { ++cancels; }},
                {.accounts = appAccounts(),
                    .web = web,
                    .userId = *signedIn,
                    .googleSignInHost = u8("accounts.google.com")});
            page = new CloudGooglePickerSheet(model);
            return page;
        });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    }

    QWidget *part(const char *name) const { return page->findChild<QWidget *>(u8(name)); }

    AppTheme theme;
    QList<QUrl> opened;
    // Returning true reports the page as opened, so the session goes on to wait.
    SystemBrowserAuthenticationSession web{clock, [this](const QUrl &url) {
                                               opened.append(url);
                                               return true;
                                           }};
    QWidget window;
    QPointer<SettingsSheet> sheet;
    // Turns null when the page is destroyed, which is how the closing test sees that it is gone.
    QPointer<CloudGooglePickerSheet> page;
    int cancels = 0;
};

TEST_F(CloudGooglePickerSheetTest, ARefusedStartShowsTheFailureAndTryAgainOpensGoogle)
{
    // The first start gets the 500 and later ones succeed, so opened staying empty until Try Again
    // is clicked shows that the page didn't retry by itself.
    backend.on("POST", kSheetPickerStartPath)
        .once(fake::Reply::empty(500))
        .always(fake::Reply::json(
            QJsonObject{{u8("authorization_url"), u8("https://accounts.google.com/o/p")}, {u8("state"), u8("s1")}}));
    open();
    EXPECT_EQ(page->windowTitle(), u8("Google"));
    ASSERT_TRUE(pumpUntil([&] { return part("google-picker-failure")->isVisible(); }));
    EXPECT_FALSE(part("google-picker-opening")->isVisible());
    EXPECT_TRUE(opened.isEmpty());
    saveGrab(*sheet, u8("google-picker-sheet-failed"));

    clickThroughWindow(*page->findChild<QPushButton *>(u8("google-picker-try-again")));
    EXPECT_TRUE(part("google-picker-opening")->isVisible());
    ASSERT_TRUE(pumpUntil([&] { return opened.size() == 1; }));
    // The anchor is the sheet's own native window, not the window behind it.
    EXPECT_EQ(page->model().picker().anchor(), sheet->windowHandle());
    saveGrab(*sheet, u8("google-picker-sheet-opening"));

    clickThroughWindow(*page->findChild<QPushButton *>(u8("google-picker-cancel")));
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(web.isWaiting());
}

TEST_F(CloudGooglePickerSheetTest, ClosingTheSheetEndsTheWaitWithoutACancel)
{
    backend.on("POST", kSheetPickerStartPath)
        .always(fake::Reply::json(
            QJsonObject{{u8("authorization_url"), u8("https://accounts.google.com/o/p")}, {u8("state"), u8("s1")}}));
    open();
    ASSERT_TRUE(pumpUntil([&] { return web.isWaiting(); }));
    sheet->accept();
    // Checked before events are pumped: closing must end the wait at once. The page's deletion may
    // be deferred, so that is checked after pumpEvents().
    EXPECT_FALSE(web.isWaiting());
    pumpEvents();
    EXPECT_FALSE(page);
    // onCancel reports the Cancel button; closing the sheet must not be counted as one.
    EXPECT_EQ(cancels, 0);
}

} // namespace
} // namespace quorell::test
