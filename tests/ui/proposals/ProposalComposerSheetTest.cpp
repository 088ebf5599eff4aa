/*
 * Drives the composer sheet in a real window from picking people to sending, confirming and
 * opening the sent proposal. The member list is answered immediately, while the create and open
 * calls are parked in DeferredCalls until the test finishes them, so each waiting state can be
 * checked before its answer arrives. Keys and clicks go through the window, so focus and shortcuts
 * take part as they do for a user. Answers resume coroutines, so a test runs the event loop until
 * the expected text appears rather than checking straight after finishing a call.
 */
#include "ui/proposals/ProposalComposerSheet.h"

#include "base/async/Cancelled.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "ui/proposals/ProposalField.h"
#include "ui/proposals/ProposalFormSheet.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

const Wyrle composerSheetStudio{.id = u8("w-studio"), .name = u8("Studio"), .wyrleType = WyrleType::shared};
const Wyrle composerSheetGarden{.id = u8("w-garden"), .name = u8("Garden"), .wyrleType = WyrleType::shared};

// The sheet over a window, its people answered at once and its send and open
// answered by the test.
class ProposalComposerSheetTest : public ::testing::Test
{
protected:
    // An ASSERT inside this helper returns from the helper alone; the calling test continues with
    // the failure recorded.
    void open(QList<Wyrle> wyrles, QSize windowSize = {800, 700})
    {
        window.resize(windowSize);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        sheet = new ProposalComposerSheet(
            {
                .members =
                    {
                        .accountId = u8("me"),
                        .read = [](QString, CancellationToken) -> QCoro::Task<QList<WyrleMember>> {
                            // The list includes the current user, so a test can check that the
                            // sheet leaves the author out of the people offered.
                            co_return QList<WyrleMember>{WyrleMember{.userId = u8("me"), .name = u8("Me")},
                                WyrleMember{.userId = u8("ana"), .name = u8("Ana")}};
                        },
                    },
                .currentUserId = [] { return u8("me"); },
                .create = [this](QString wyrleId, SharedProposalsAPI::CreateRequest,
                              QString) { return creates.take(wyrleId, {}); },
                .open = [this](SharedProposal proposal) { return opens.take(proposal.id, {}); },
                .analytics = analytics.service,
                .announcer = announcer,
            },
            {.sourceThread = Thread{.id = u8("t-1")}, .sharedWyrles = std::move(wyrles)}, &window);
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    }

    void TearDown() override
    {
        // The order matters: the sheet goes first, then the calls still waiting are failed with
        // Cancelled, and two loop passes let their coroutines unwind while the fixture's members
        // still exist.
        delete sheet;
        creates.failWaiting(std::make_exception_ptr(Cancelled{}));
        opens.failWaiting(std::make_exception_ptr(Cancelled{}));
        test::runLoopPasses(2);
    }

    template <typename W>
    W *shown(const QString &text) const
    {
        // Hidden widgets are skipped, so a null result means the text is not on screen, even if a
        // widget holding it exists.
        for (W *widget : sheet->findChildren<W *>()) {
            if (widget->isVisible() && widget->text() == text)
                return widget;
        }
        return nullptr;
    }

    // The key goes to the sheet's window rather than to a chosen widget, so Qt delivers it by
    // focus and shortcut.
    void press(Qt::Key key) { QTest::keyClick(sheet->windowHandle(), key); }

    const test::AppTheme theme;
    test::FakeClock clock;
    // Built from clock, so it has to stay declared after it.
    test::RecordedAnalytics analytics{clock};
    test::RecordingAnnouncer announcer;
    test::DeferredCalls<SharedProposalStore::CreateOutcome> creates;
    test::DeferredCalls<bool> opens;
    QWidget window;
    // Becomes null when the sheet is destroyed, so TearDown may delete it again after a test has
    // already done so.
    QPointer<ProposalComposerSheet> sheet;
};

TEST_F(ProposalComposerSheetTest, OneSharedWyrleIsNamedAndSeveralArePicked)
{
    open({composerSheetStudio});
    EXPECT_TRUE(shown<QLabel>(u8("To Studio")));
    EXPECT_FALSE(sheet->findChild<QComboBox *>());
    // The window is reused by the next open(), so the first sheet has to go before a second one
    // replaces the pointer.
    delete sheet;

    open({composerSheetStudio, composerSheetGarden});
    EXPECT_FALSE(shown<QLabel>(u8("To Studio")));
    auto *picker = sheet->findChild<QComboBox *>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->accessibleName(), u8("Shared wyrle to send to"));
    EXPECT_EQ(picker->currentText(), u8("Studio"));
    test::grabAndSave(*sheet, QStringLiteral("ProposalComposerSheetPicker"));
}

TEST_F(ProposalComposerSheetTest, ReturnInTheTitleSendsAndTheConfirmationAnswersReturnAndEscape)
{
    open({composerSheetStudio});
    // The people come through a coroutine, so the checkbox may not exist yet when open() returns.
    ASSERT_TRUE(test::runLoopUntil([&] { return shown<QCheckBox>(u8("Ana")) != nullptr; }));
    EXPECT_FALSE(shown<QCheckBox>(u8("Me"))) << "the author";
    test::clickThroughWindow(*shown<QCheckBox>(u8("Ana")));
    QPlainTextEdit *title = sheet->findChild<ProposalField *>()->editor();
    title->setFocus();
    QTest::keyClicks(title, u8("Monday"));
    press(Qt::Key_Return);
    // Stops the test here if nothing was sent, because calls[0] is indexed below.
    ASSERT_EQ(creates.calls.size(), 1);
    EXPECT_EQ(sheet->findChild<ProposalField *>()->text(), u8("Monday")) << "no line break in the title";
    EXPECT_TRUE(shown<QLabel>(u8("Sending")));

    // Finishing the parked call moves the sheet from Sending to its confirmation. The id p-1 given
    // here is the one the open call must receive later.
    creates.calls[0].reply.finish(proposalcreate::Sent{SharedProposal{.id = u8("p-1"), .threadId = u8("t-talk")}});
    ASSERT_TRUE(test::runLoopUntil([&] { return shown<QLabel>(u8("Proposal sent")) != nullptr; }));
    EXPECT_EQ(sheet->size(), QSize(420, 300));
    test::grabAndSave(*sheet, QStringLiteral("ProposalComposerSheetSent"));
    press(Qt::Key_Return);
    ASSERT_EQ(opens.argsSent(), QStringList{u8("p-1")});
    EXPECT_TRUE(shown<QPushButton>(u8("Opening…")));
    // An answer of false means the proposal was not opened, so the sheet stays up and says where
    // to find it.
    opens.calls[0].reply.finish(false);
    ASSERT_TRUE(
        test::runLoopUntil([&] { return shown<QLabel>(u8("Couldn't open it here. It's waiting in Activity.")); }));

    press(Qt::Key_Escape);
    // Either outcome counts as closed: the sheet destroyed, which nulls the pointer, or merely
    // hidden.
    EXPECT_TRUE(test::runLoopUntil([&] { return !sheet || !sheet->isVisible(); }));
}

// In a window narrower than the sheet (the narrow layout) the sheet narrows
// to fit: its buttons stay whole inside it.
TEST_F(ProposalComposerSheetTest, ANarrowWindowNarrowsTheSheetToFit)
{
    open({composerSheetStudio}, {420, 700});
    // Leaves at least 12 pixels on each side: 420 - 24 = 396 is the widest the sheet may be.
    EXPECT_LE(sheet->width(), 420 - 2 * 12);
    EXPECT_EQ(sheet->height(), ProposalFormSheet::fixedSize.height());
    for (const QString &text : {u8("Cancel"), u8("Send")}) {
        auto *button = shown<QPushButton>(text);
        ASSERT_TRUE(button) << text.toStdString();
        // The button's corner is mapped into sheet coordinates, so contains() fails if any edge of
        // it is cut off, even when the button sits in nested layouts.
        const QRect inSheet(button->mapTo(sheet.data(), QPoint()), button->size());
        EXPECT_TRUE(sheet->rect().contains(inSheet)) << text.toStdString();
    }
}

} // namespace
} // namespace quorell
