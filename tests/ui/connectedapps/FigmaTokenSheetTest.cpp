/*
 * Drives a real FigmaTokenSheet over a visible parent window, with the token POST answered by the
 * fake backend. Each test calls open() once, which starts an analytics attempt, builds the model
 * from the fixture's services and shows the sheet; the test then types or pastes, clicks, and
 * pumps events until the reply has taken effect. The account id handed to open() decides whether
 * the sheet offers Connect or Save. Routes are scripted before the click that sends the request,
 * and widgets are found by object name, so renaming one in the sheet breaks its lookup here.
 */
#include "ui/connectedapps/FigmaTokenSheet.h"

#include "base/notify/NotificationBus.h"
#include "tests/support/TestText.h"
#include "tests/services/ClientServicesFixture.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tools/fakebackend/Gate.h"
#include "ui/design/SecureFieldWithPaste.h"
#include "viewmodels/connectedapps/ConnectedAppTokenRequest.h"
#include "viewmodels/connectedapps/FigmaTokenSheetModel.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

const QByteArray kFigmaSheetTokenPath = QByteArrayLiteral("/api/v1/connected-apps/figma/token");

class FigmaTokenSheetTest : public ClientServicesFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        window.resize(900, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        // The sheet goes first, while the services its model was built from are still alive in the
        // fixture. The QPointer reads as null if the sheet is already gone, and deleting null does
        // nothing. Pumping then lets queued work run before the members are destroyed.
        delete sheet;
        pumpEvents();
    }

    FigmaTokenSheet &open(std::optional<QString> expectedAccountId = std::nullopt)
    {
        const ConnectedAppTokenRequest request{.provider = u8("figma"),
            .wyrleId = u8("w-1"),
            .expectedAccountId = std::move(expectedAccountId),
            .attempt = analytics.service.startFeatureAttempt(FeatureAction::connectionsConnect,
                AnalyticsEntryPoint::settingsPane, std::nullopt)};
        sheet = new FigmaTokenSheet(FigmaTokenSheetModel::make(request,
                                        {.accounts = appAccounts(),
                                            .analytics = analytics.service,
                                            .notifications = bus,
                                            .announcer = announcer}),
            &window);
        sheet->open();
        // An EXPECT, because a fatal ASSERT returns without a value and won't compile in a
        // function that returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        return *sheet;
    }

    // The lookups below give null when nothing matches and dereference without a check, so they
    // may be used only after open().
    QLineEdit *field() const { return sheet->findChild<SecureFieldWithPaste *>()->editor(); }
    // u8 is a function call here, not a literal prefix, which is why it takes a variable.
    QPushButton *button(const char *name) const { return sheet->findChild<QPushButton *>(u8(name)); }
    QWidget *errorSection() const { return sheet->findChild<QWidget *>(u8("figma-token-error")); }

    AppTheme theme;
    RecordedAnalytics analytics{clock};
    RecordingAnnouncer announcer;
    NotificationBus bus;
    QWidget window;
    QPointer<FigmaTokenSheet> sheet;
};

TEST_F(FigmaTokenSheetTest, TheTokenIsMaskedAndConfirmWaitsForOneThatIsNotBlank)
{
    open();
    EXPECT_GE(sheet->width(), FigmaTokenSheet::minimumWidth);
    EXPECT_GE(sheet->height(), FigmaTokenSheet::minimumHeight);
    EXPECT_EQ(sheet->findChild<QLabel *>(u8("figma-token-title"))->text(), u8("Connect Figma"));
    EXPECT_EQ(button("figma-token-confirm")->text(), u8("Connect"));
    EXPECT_EQ(field()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(field()->placeholderText().endsWith(u8("…")));
    EXPECT_FALSE(button("figma-token-confirm")->isEnabled());
    EXPECT_FALSE(errorSection()->isVisibleTo(sheet));

    QTest::keyClicks(field(), u8("   "));
    EXPECT_FALSE(button("figma-token-confirm")->isEnabled());
    // Pasted, as a person does.
    QGuiApplication::clipboard()->setText(u8("figd_pasted"));
    // The paste lands at the cursor, behind the three spaces already typed, so the field holds "
    // figd_pasted". Leading blanks must not keep Confirm disabled once there is something else.
    field()->paste();
    EXPECT_TRUE(button("figma-token-confirm")->isEnabled());
    saveGrab(*sheet, u8("figma-token-sheet-connect"));
}

TEST_F(FigmaTokenSheetTest, WhileSavingTheFieldAndConfirmWaitAndCancelStillCloses)
{
    open(u8("acc-fig"));
    EXPECT_EQ(button("figma-token-confirm")->text(), u8("Save"));
    // The gate keeps the reply back, so the saving state lasts long enough to be looked at; an
    // immediate reply could end it before the checks run.
    const std::shared_ptr<fake::Gate> held = backend.on("POST", kFigmaSheetTokenPath).hold();
    QTest::keyClicks(field(), u8("figd_abc"));
    clickThroughWindow(*button("figma-token-confirm"));
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    EXPECT_FALSE(field()->isEnabled());
    EXPECT_FALSE(button("figma-token-confirm")->isEnabled());
    clickThroughWindow(*button("figma-token-cancel"));
    EXPECT_FALSE(sheet->isVisible());
    // The reply comes after the sheet has closed. The attempt must still end with exactly one
    // outcome, so closing the sheet may not drop the request's result.
    held->release(fake::Reply::empty(500));
    ASSERT_TRUE(pumpUntil([&] { return analytics.outcomes() == QStringList{u8("failure")}; }));
}

TEST_F(FigmaTokenSheetTest, AFailureShowsUnderTheScopesAndASuccessCloses)
{
    open(u8("acc-fig"));
    // The first POST gets the 409 and later ones the account, so the same token can fail and then
    // succeed without a new script.
    backend.on("POST", kFigmaSheetTokenPath)
        .once(fake::Reply::json(QJsonObject{{u8("detail"), u8("not the same external account")}}, 409))
        .always(fake::Reply::json(QJsonObject{{u8("id"), u8("acc-fig")}, {u8("provider"), u8("figma")},
            {u8("display_name"), u8("Ada")}, {u8("status"), u8("connected")}, {u8("scopes"), QJsonArray()}}));
    QTest::keyClicks(field(), u8("figd_other"));
    clickThroughWindow(*button("figma-token-confirm"));
    ASSERT_TRUE(pumpUntil([&] { return errorSection()->isVisibleTo(sheet); }));
    EXPECT_EQ(sheet->findChild<QLabel *>(u8("figma-token-error-text"))->text(),
        u8("This token belongs to a different Figma account. Create one from the account being replaced."));
    EXPECT_EQ(field()->text(), u8("figd_other"));
    // The token is handed back to be corrected or pasted over.
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_EQ(field()->selectedText(), u8("figd_other"));
    // Under the scopes, it is brought into view.
    pumpEvents();
    const QWidget *error = errorSection();
    // The visible region leaves out what the scroll area clips. One pixel of slack is allowed: a
    // section 40 high passes with 39 showing.
    EXPECT_TRUE(error->visibleRegion().boundingRect().height() >= error->height() - 1);
    saveGrab(*sheet, u8("figma-token-sheet-failed"));

    // The token is sent again unchanged, so only the scripted reply makes the difference.
    clickThroughWindow(*button("figma-token-confirm"));
    ASSERT_TRUE(pumpUntil([&] { return !sheet->isVisible(); }));
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
}

} // namespace
} // namespace quorell::test
