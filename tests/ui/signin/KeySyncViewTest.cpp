/*
 * Checks what the key sync screen draws for each verification status and which calls its buttons
 * make. The view runs over a recorder instead of real services, so a test sets statuses directly
 * and ends a pending verification itself. A status change swaps content inside the same view, and
 * an old block can linger until events are processed. The helpers therefore judge by visibility,
 * not by what the widget tree holds.
 */
#include "ui/signin/KeySyncView.h"

#include "tests/support/Async.h"
#include "tests/ui/KeyboardStops.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/signin/SignInRouteFakes.h"
#include "ui/design/GradientButton.h"
#include "ui/design/StonePalette.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace quorell {
namespace {

namespace kvs = keyverification;

class KeySyncViewTest : public ::testing::Test
{
protected:
    // Each call builds a new view and destroys the previous one, so a reference or widget pointer
    // from an earlier call is dead afterwards. The recorded calls are not reset and add up across
    // views within a test.
    KeySyncView &show(KeyVerificationStatus status,
        std::optional<QUrl> support = QUrl(QStringLiteral("mailto:help@example.com")))
    {
        view = std::make_unique<KeySyncView>(calls.dependencies(std::move(support)), chooseKeyFileToOpen,
            std::move(status));
        view->resize(760, 900);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }

    // Sorted, because findChildren follows the widget tree. Expected lists must therefore be
    // alphabetical, as in importKey, signOut, waitForSync. A visible button without an object name
    // would show up as an empty string and fail the comparison.
    QStringList buttons() const
    {
        QStringList names;
        for (const QAbstractButton *button : view->findChildren<QAbstractButton *>())
            if (button->isVisibleTo(view.get()))
                names.append(button->objectName());
        names.sort();
        return names;
    }

    // Empty when no title is visible. Hidden titles are skipped, as one from an earlier block may
    // still be in the tree.
    QString title() const
    {
        for (const QLabel *label : view->findChildren<QLabel *>(QStringLiteral("keySyncTitle")))
            if (label->isVisibleTo(view.get()))
                return label->text();
        return QString();
    }

    // The block on show, not one on its way out.
    QString block() const
    {
        // The prefix "keySyncBlock:" is 13 characters long, so "keySyncBlock:mismatch" gives
        // "mismatch". Renaming the prefix means changing the number too.
        for (const QWidget *widget : view->findChildren<QWidget *>())
            if (widget->objectName().startsWith(QStringLiteral("keySyncBlock:")) && widget->isVisibleTo(view.get()))
                return widget->objectName().mid(13);
        return QString();
    }

    // Declared before the view so that it outlives it, since the view's callbacks come from here.
    test::KeySyncCalls calls;
    std::unique_ptr<KeySyncView> view;
};

TEST_F(KeySyncViewTest, EachStatusDrawsItsBlockAndOnlyItsActions)
{
    // Error and both forms of LocalKeyUnavailable share the "retry" block, and sign-out is offered
    // in every row. Button names are listed in the sorted order that buttons() returns.
    const struct
    {
        const char *name;
        KeyVerificationStatus status;
        const char *block;
        QStringList buttons;
    } cases[] = {
        // No wait, no retry, no replacement: only support and sign-out.
        {"Mismatch", kvs::Mismatch{}, "mismatch", {QStringLiteral("contactSupport"), QStringLiteral("signOut")}},
        {"SyncPending", kvs::SyncPending{}, "syncPending",
            {QStringLiteral("importKey"), QStringLiteral("signOut"), QStringLiteral("waitForSync")}},
        {"Error", kvs::Error{QStringLiteral("raw failure")}, "retry",
            {QStringLiteral("keySyncRetry"), QStringLiteral("signOut")}},
        {"LocalKeyUnavailable", kvs::LocalKeyUnavailable{}, "retry",
            {QStringLiteral("keySyncRetry"), QStringLiteral("signOut")}},
        {"KeyringLocked",
            kvs::LocalKeyUnavailable{.caveat = EncryptionKeyStatusPolicy::LocalKeyUnavailableCaveat::keyringLocked},
            "retry", {QStringLiteral("keySyncRetry"), QStringLiteral("signOut")}},
        {"Checking", kvs::Checking{}, "checking", {QStringLiteral("signOut")}},
        {"Verified", kvs::Verified{}, "none", {QStringLiteral("signOut")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KeySyncView &shown = show(c.status);
        EXPECT_EQ(block(), QLatin1String(c.block));
        EXPECT_EQ(buttons(), c.buttons);
        EXPECT_TRUE(test::unnamedScrollStopsIn(shown).isEmpty()) << "Tab goes to the buttons, not to the page";
        // Goes over hidden labels as well. Only the Error row carries "raw failure", and that text
        // must not reach the screen in any label.
        for (const QLabel *label : shown.findChildren<QLabel *>()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_FALSE(label->text().contains(QStringLiteral("raw failure")));
        }
        test::saveGrab(shown, QStringLiteral("KeySyncView-") + QLatin1String(c.name));
    }
}

TEST_F(KeySyncViewTest, TheKeysWordsSayWhereItLivesHereAndHowItReachesThisComputer)
{
    // Each status is wrapped explicitly, because an initializer list needs one element type and
    // the alternatives are different types.
    for (const KeyVerificationStatus &status :
        {KeyVerificationStatus(kvs::SyncPending{}), KeyVerificationStatus(kvs::Mismatch{}),
            KeyVerificationStatus(kvs::LocalKeyUnavailable{}), KeyVerificationStatus(kvs::Error{})}) {
        KeySyncView &shown = show(status);
        // The statuses have no printable name here, so the block on show identifies the failing
        // one.
        SCOPED_TRACE(qPrintable(block()));
        for (const QLabel *label : shown.findChildren<QLabel *>()) {
            // The match is case-sensitive and finds parts of words: "Mac" would catch "MacBook"
            // but not "machine".
            for (const char *word : {"iCloud", "Keychain", "Settings", "WiFi", "Mac"})
                EXPECT_FALSE(label->text().contains(QLatin1String(word))) << label->text().toStdString();
        }
    }

    show(kvs::SyncPending{});
    const auto *tips = view->findChild<QWidget *>(QStringLiteral("keySyncTips"));
    ASSERT_TRUE(tips);
    QStringList lines;
    // The heading and the bullets are labels too and are left out. What remains is compared in
    // tree order, so the three steps must also be created in reading order.
    for (const QLabel *label : tips->findChildren<QLabel *>())
        if (label->text() != QStringLiteral("Tips:") && label->text() != QStringLiteral("•"))
            lines.append(label->text());
    EXPECT_EQ(lines,
        (QStringList{
            QStringLiteral("On a device where you're signed in, choose File \u2192 Export Encryption Key\u2026"),
            QStringLiteral("Bring the file to this computer and choose Import Key\u2026"),
            QStringLiteral("Enter the passphrase you chose when you exported it"),
        }));
}

TEST_F(KeySyncViewTest, OnlyWaitingForTheKeyUsesTheCloudHeader)
{
    show(kvs::SyncPending{});
    EXPECT_TRUE(view->findChild<QWidget *>(QStringLiteral("keySyncHeader:icloud.and.arrow.down")));
    view->setStatus(kvs::Error{});
    EXPECT_TRUE(view->findChild<QWidget *>(QStringLiteral("keySyncHeader:key.horizontal")));
    // Looked up without a visibility test and without processing events, so the old header must no
    // longer be found by its name as soon as setStatus returns.
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("keySyncHeader:icloud.and.arrow.down")));
}

TEST_F(KeySyncViewTest, TheErrorBodyIsInTheErrorColour)
{
    show(kvs::Error{QStringLiteral("x")});
    const auto *body = view->findChild<QLabel *>(QStringLiteral("keySyncBody"));
    ASSERT_TRUE(body);
    // The expected colour is resolved for the label itself, not written as a fixed value.
    EXPECT_EQ(body->palette().color(QPalette::WindowText), stoneColor(StoneColor::error, *body));
    view->setStatus(kvs::LocalKeyUnavailable{});
    test::pumpEvents();
    // Looked up again, because a new status can replace the block and leave the earlier pointer
    // dangling.
    body = view->findChild<QLabel *>(QStringLiteral("keySyncBody"));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->palette().color(QPalette::WindowText), stoneColor(StoneColor::textTertiary, *body));
}

TEST_F(KeySyncViewTest, WaitForSyncIsDisabledWhileItRunsAndTheStatusChangesInPlace)
{
    show(kvs::SyncPending{});
    // A QPointer turns null when the button is destroyed, which is how the test later sees that
    // the first block has gone.
    const QPointer<QAbstractButton> wait = view->findChild<QAbstractButton *>(QStringLiteral("waitForSync"));
    ASSERT_TRUE(wait);
    QTest::mouseClick(wait, Qt::LeftButton);
    ASSERT_EQ(calls.actions, QList<KeyVerificationAction>{KeyVerificationAction::waitForSync});
    // Disabled by the click itself, before any status arrives, so a second press cannot start
    // another wait.
    EXPECT_FALSE(wait->isEnabled());

    // The verification reports checking, and the screen stays, drawing progress.
    KeySyncView *const same = view.get();
    view->setStatus(kvs::Checking{});
    EXPECT_EQ(block(), QStringLiteral("checking"));
    EXPECT_EQ(title(), QStringLiteral("Verifying Encryption Key..."));
    test::pumpEvents();
    test::saveGrab(*view, QStringLiteral("KeySyncView-WaitingForSync"));

    // Still pending: the block comes back with its button enabled.
    view->setStatus(kvs::SyncPending{});
    // The status is set before the pending call finishes, the order in which a verification that
    // reports its own result ends. The returning button must not inherit the disabled state of
    // that call.
    calls.verifications.last().finish();
    test::pumpEvents();
    EXPECT_EQ(view.get(), same);
    EXPECT_FALSE(wait) << "the earlier block went";
    auto *again = view->findChild<QAbstractButton *>(QStringLiteral("waitForSync"));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isEnabled());
}

TEST_F(KeySyncViewTest, TheButtonsReachTheirActions)
{
    // No events are processed between a click and its check, so the buttons must call their
    // actions directly.
    show(kvs::LocalKeyUnavailable{});
    QTest::mouseClick(view->findChild<QAbstractButton *>(QStringLiteral("keySyncRetry")), Qt::LeftButton);
    EXPECT_EQ(calls.actions, QList<KeyVerificationAction>{KeyVerificationAction::verify});
    QTest::mouseClick(view->findChild<QAbstractButton *>(QStringLiteral("signOut")), Qt::LeftButton);
    EXPECT_EQ(calls.signOuts.size(), 1);

    show(kvs::Mismatch{});
    QTest::mouseClick(view->findChild<QAbstractButton *>(QStringLiteral("contactSupport")), Qt::LeftButton);
    // The address must be handed on exactly as it was configured.
    EXPECT_EQ(calls.opened, QList<QUrl>{QUrl(QStringLiteral("mailto:help@example.com"))});

    // Without a configured address there is no link to press.
    show(kvs::Mismatch{}, std::nullopt);
    // With nullopt the support button is not merely disabled: it is missing from the visible ones,
    // leaving sign-out.
    EXPECT_EQ(buttons(), QStringList{QStringLiteral("signOut")});
}

} // namespace
} // namespace quorell
