// The copy sheet inside a window, driven as a person does: the pickers,
// "Send…" and its confirmation, the progress while the copy runs, Escape
// refused meanwhile, the error with its button, and the sheet's look.

#include "ui/assets/handoff/AssetCrossWyrleHandoffSheet.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/FormTextField.h"
#include "tests/viewmodels/assets/handoff/AssetCrossWyrleSheetFixture.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Drives the copy sheet through its real widgets in an exposed parent window, while the base
// fixture's scripted calls decide what the services answer. A test queues the answers it needs,
// calls openSheet(), acts through pick() and mouse or key events, and reads the outcome from the
// widgets, the coordinator or completions. Order matters: an answer has to be queued before the
// step that triggers its call. The sheet may be gone once it closes, so it is held in a QPointer
// and waits for its end accept a null pointer as well as a hidden sheet.
class AssetCrossWyrleHandoffSheetTest : public test::AssetCrossWyrleSheetFixture
{
protected:
    void SetUp() override
    {
        AssetCrossWyrleSheetFixture::SetUp();
        window.resize(900, 760);
        window.show();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // window that never appeared; TearDown still runs, with sheet null.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        // Goes before the base teardown, while what services() handed to the sheet is still in
        // place. If the sheet is already gone, data() is null and the delete does nothing;
        // otherwise Qt takes it out of window's children, so it isn't deleted twice.
        delete sheet.data();
        AssetCrossWyrleSheetFixture::TearDown();
    }

    void openSheet(AssetHandoffSheetRequest sheetRequest)
    {
        // Reads the title before the next statement moves the request into the sheet.
        auto *source = new QLabel(sheetRequest.asset.title);
        sheet = new AssetCrossWyrleHandoffSheet(
            std::move(sheetRequest), source, services(),
            [this](const AssetHandoffNavigationResult &result, const AppState::NotificationNavigation &ticket) {
                completions.append({result, ticket});
            },
            &window);
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        test::pumpEvents();
    }

    // A missing child is recorded as a failure under its name, but null still comes back, so a
    // test that must stop there asserts on the result itself.
    template <typename W>
    W *named(const char *name) const
    {
        W *found = sheet->findChild<W *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    // Matches the whole text of a label that isn't hidden within the sheet. A hidden label with
    // the same words doesn't count, so the negative checks hold even if the label exists.
    bool shows(const QString &text) const
    {
        for (const QLabel *label : sheet->findChildren<QLabel *>()) {
            if (label->isVisibleTo(sheet) && label->text() == text)
                return true;
        }
        return false;
    }

    // Qt emits activated only for a choice made by the user, not for setCurrentIndex(), so it is
    // emitted by hand to take the same path as a person's click. An entry that isn't there gives
    // index -1 and fails with the wanted text.
    void pick(QComboBox &picker, const QString &text)
    {
        const int index = picker.findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        picker.setCurrentIndex(index);
        Q_EMIT picker.activated(index);
        test::pumpEvents();
    }

    QMessageBox *confirmation() const
    {
        return sheet->findChild<QMessageBox *>(QStringLiteral("asset-cross-wyrle-confirmation"));
    }

    // Members are destroyed in reverse order, so the theme outlasts the window and the widgets in
    // it.
    const test::AppTheme theme;
    QWidget window;
    QPointer<AssetCrossWyrleHandoffSheet> sheet;
};

} // namespace

TEST_F(AssetCrossWyrleHandoffSheetTest, APersonChoosesTheOtherWyrleConfirmsAndTheCopyLeadsToItsThread)
{
    openSheet(request());
    EXPECT_GE(sheet->width(), AssetCrossWyrleHandoffSheet::minimumWidth);
    auto *wyrle = named<QComboBox>("asset-cross-wyrle-wyrle");
    ASSERT_TRUE(wyrle);
    EXPECT_EQ(wyrle->currentText(), u"Choose a wyrle"_qs);
    // The three entries are the prompt at index 0 and two wyrles, so index 2 is the second wyrle.
    EXPECT_EQ(wyrle->count(), 3);
    EXPECT_EQ(wyrle->itemText(2), u"Ombry"_qs) << "the default wyrle by its assistant's name";
    EXPECT_FALSE(named<QPushButton>("asset-cross-wyrle-send")->isEnabled());
    EXPECT_FALSE(named<QComboBox>("asset-cross-wyrle-thread")->isVisibleTo(sheet));

    pick(*wyrle, u"Berlin"_qs);
    auto *thread = named<QComboBox>("asset-cross-wyrle-thread");
    auto *agent = named<QComboBox>("asset-cross-wyrle-agent");
    ASSERT_TRUE(thread->isVisibleTo(sheet));
    EXPECT_EQ(thread->currentText(), u"Untitled thread"_qs);
    EXPECT_EQ(agent->currentData().toString(), u"role-2"_qs) << "the first thread's agent";
    EXPECT_FALSE(agent->itemIcon(0).isNull()) << "a face, or the chip while none is drawn";
    // Moves off the preset role-2, so the later check on the sent request proves that the person's
    // choice was used and not the preset.
    pick(*agent, u"role-1"_qs);
    EXPECT_EQ(sheet->model().coordinator()->selectedRoleId(), u"role-1"_qs);
    test::grabAndSave(*sheet, u"AssetCrossWyrleHandoffSheet-ready"_qs);

    // Keeps the prepare call unanswered, so the sheet stays in its preparing state until
    // reply.finish() below.
    prepares.nextHeld();
    QTest::mouseClick(named<QPushButton>("asset-cross-wyrle-send"), Qt::LeftButton);
    // No events are pumped first: the box must exist as soon as the click returns. A blocking
    // exec() would keep mouseClick from returning at all.
    QMessageBox *box = confirmation();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), u"Send a copy from Source to Berlin?"_qs);
    EXPECT_TRUE(box->informativeText().startsWith(u"Launch plan is copied into Berlin as Proposed"_qs));
    QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("asset-cross-wyrle-confirm")), Qt::LeftButton);
    test::pumpEvents();
    ASSERT_EQ(prepares.calls.size(), 1);
    EXPECT_EQ(prepares.last().args.request.roleId, u"role-1"_qs);

    EXPECT_TRUE(shows(u"Preparing the copy…"_qs));
    EXPECT_FALSE(wyrle->isEnabled());
    EXPECT_FALSE(named<FormTextField>("asset-cross-wyrle-instructions")->isEnabled());
    EXPECT_FALSE(named<QPushButton>("asset-cross-wyrle-send")->isEnabled());
    EXPECT_TRUE(named<QPushButton>("asset-cross-wyrle-cancel")->isEnabled());
    test::grabAndSave(*sheet, u"AssetCrossWyrleHandoffSheet-preparing"_qs);
    // Tries two ways out, a key event and a close event; both have to be refused while the prepare
    // call is open.
    QTest::keyClick(sheet, Qt::Key_Escape);
    sheet->close();
    test::pumpEvents();
    ASSERT_TRUE(sheet && sheet->isVisible()) << "no dismissal while the copy runs";

    AssetsAPI::AssetTransfer ready = transfer(u"awaiting_upload"_qs, u"server_readable"_qs);
    ready.roleId = u"role-1"_qs;
    AssetsAPI::AssetTransfer completed = transfer(u"completed"_qs, u"server_readable"_qs);
    completed.roleId = u"role-1"_qs;
    // Queued before the prepare reply is released, because that reply lets the copy run on to its
    // finalize call.
    finalizes.nextAnswers(completed);
    prepares.last().reply.finish(ready);
    ASSERT_TRUE(test::pumpUntil([&] { return !completions.isEmpty(); }));
    EXPECT_EQ(completions[0].ticket, (AppState::NotificationNavigation{.generation = 41, .signInEpoch = 7}));
    EXPECT_TRUE(test::pumpUntil([&] { return !sheet || !sheet->isVisible(); }));
}

TEST_F(AssetCrossWyrleHandoffSheetTest, AFailedWyrleListShowsItsErrorAndTryAgain)
{
    wyrleLoads.nextFails(std::make_exception_ptr(std::runtime_error("down")));
    openSheet(request());
    EXPECT_TRUE(shows(u"Couldn't load your wyrles."_qs));
    // A failed load and an empty list both leave nothing to choose, so the sheet must not claim
    // that there is no other wyrle.
    EXPECT_FALSE(shows(u"You aren't in another wyrle to send this to."_qs));
    auto *retry = named<QPushButton>("asset-cross-wyrle-retry");
    ASSERT_TRUE(retry->isVisibleTo(sheet));
    EXPECT_FALSE(named<QPushButton>("asset-cross-wyrle-new-request")->isVisibleTo(sheet));
    EXPECT_EQ(named<QLabel>("asset-cross-wyrle-error")->textFormat(), Qt::PlainText);
    // With no accounts the connect text has to appear while the load error is still showing.
    readiness.applyAccounts({}, true);
    test::pumpEvents();
    EXPECT_TRUE(shows(u"Connect an AI to send to an agent."_qs));
    test::grabAndSave(*sheet, u"AssetCrossWyrleHandoffSheet-error"_qs);

    // The scripted failure was spent on the first load, so this second load succeeds and the
    // picker replaces the error.
    QTest::mouseClick(retry, Qt::LeftButton);
    test::pumpEvents();
    EXPECT_TRUE(named<QComboBox>("asset-cross-wyrle-wyrle")->isVisibleTo(sheet));
    EXPECT_FALSE(named<QLabel>("asset-cross-wyrle-error")->isVisibleTo(sheet));
}

TEST_F(AssetCrossWyrleHandoffSheetTest, AnUnfinishedCopyShowsItsNoteAndCancelStopsIt)
{
    // A record with a transfer id stands for a copy that was begun earlier. It is saved under
    // uid-1 and asset-1 before the sheet opens, so that opening finds it.
    AssetCrossWyrlePendingOperation stored;
    stored.operationId = QUuid::createUuid();
    stored.clientMessageId = QUuid::createUuid();
    stored.traceId = QUuid::createUuid();
    stored.targetWyrleId = u"wyrle-b"_qs;
    stored.targetThreadId = u"thread-1"_qs;
    stored.roleId = u"role-2"_qs;
    stored.transferId = u"transfer-1"_qs;
    AssetCrossWyrleOperationStore::live(defaults).save(u"uid-1"_qs, u"asset-1"_qs, stored);
    openSheet(request());
    // The stored copy is taken up asynchronously, so the widgets are read only once the
    // coordinator reports it as active.
    ASSERT_TRUE(test::pumpUntil([&] { return sheet->model().coordinator()->active().has_value(); }));
    test::pumpEvents();

    auto *note = named<QLabel>("asset-cross-wyrle-unfinished");
    ASSERT_TRUE(note && note->isVisibleTo(sheet));
    EXPECT_FALSE(named<QComboBox>("asset-cross-wyrle-wyrle")->isEnabled());
    EXPECT_FALSE(named<QComboBox>("asset-cross-wyrle-agent")->isEnabled());
    test::grabAndSave(*sheet, u"AssetCrossWyrleHandoffSheet-unfinished"_qs);
    // Escape is refused here too, although this test never pressed Send.
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(sheet->isVisible()) << "a transfer exists";

    AssetsAPI::AssetTransfer cancelled = transfer(u"cancelled"_qs);
    cancels.nextAnswers(cancelled);
    QTest::mouseClick(named<QPushButton>("asset-cross-wyrle-cancel"), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return !sheet || !sheet->isVisible(); }));
    EXPECT_EQ(cancels.calls.size(), 1);
    // The record has to go with the cancelled transfer, or the next opening would find the same
    // copy again.
    EXPECT_EQ(storedOperation(), std::nullopt);
}

} // namespace quorell
