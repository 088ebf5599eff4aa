/*
 * Checks a card that tells of the local stream's status: the functions that choose its symbol,
 * ink, badge word and accessibility hint, and the row widget that shows it. The row gets a view
 * model and optional dismiss and retry handlers through setInputs(); these decide which buttons
 * and accessibility actions it offers, and an injected announcer tells of cards that ask for
 * attention. The fixture puts rows into a host widget, counts dismissals and records
 * announcements, so mouse and screen reader paths can be compared.
 */
#include "ui/timeline/SystemStatusRow.h"

#include "tests/support/RecordingAnnouncer.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "ui/timeline/SystemStatusRowParts.h"
#include "ui/timeline/SystemStatusRowStyle.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// By default the card is assertive and dismissable and has no id, no hint of its own and no
// non-durable line. Tests change single fields of it and rely on the rest, so a new default here
// shifts several of them.
SystemStatusCardViewModel localStatus(SystemStatusSemanticStatus semantic = SystemStatusSemanticStatus::warning,
    bool canDismiss = true)
{
    return SystemStatusCardViewModel{
        .statusKey = QStringLiteral("local-stream"),
        .displayState = SystemStatusDisplayState::localStallTimeout,
        .title = QStringLiteral("No stream progress"),
        .message = QStringLiteral("This Mac saw nothing from the stream for a while."),
        .detail = QStringLiteral("The run may still be going on the server."),
        .semanticStatus = semantic,
        .accessibilityPriority = SystemStatusAccessibilityPriority::assertive,
        .canDismiss = canDismiss,
        .accessibilityLabel = QStringLiteral("Local status: no stream progress"),
    };
}

// Symbols depend on the display state, ink and badge word on the semantic status. Warning and
// preview share one ink, so the word is what tells them apart.
TEST(SystemStatusRowStyle, SymbolInkAndBadgeFollowTheStatus)
{
    using D = SystemStatusDisplayState;
    EXPECT_EQ(systemStatusSymbol(D::localDeliveryError), systemStatusSymbol(D::localStallTimeout));
    EXPECT_EQ(systemStatusSymbol(D::localStallTimeout), QStringLiteral("exclamationmark.triangle"));
    EXPECT_EQ(systemStatusSymbol(D::localResuming), QStringLiteral("arrow.clockwise.circle"));
    EXPECT_EQ(systemStatusSymbol(D::resumedPreview), QStringLiteral("arrow.clockwise.circle"));
    EXPECT_EQ(systemStatusSymbol(D::waitingForBackendPreview), QStringLiteral("server.rack"));

    using S = SystemStatusSemanticStatus;
    const struct
    {
        S status;
        StoneColor ink;
        const char *word;
    } cases[] = {
        {S::info, StoneColor::accent, "Info"},
        {S::warning, StoneColor::textTertiary, "Warning"},
        {S::error, StoneColor::error, "Error"},
        {S::preview, StoneColor::textTertiary, "Preview"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(systemStatusInk(c.status), c.ink) << c.word;
        EXPECT_EQ(systemStatusBadgeWord(c.status), QLatin1String(c.word));
    }
}

// Without a handler, the sentence offering a dismiss is cut from the card's own hint, and the
// white space left at the end goes too. With one, a dismissable card's hint is returned as it
// stands, line break included. A card without a hint gets a default chosen by its priority.
TEST(SystemStatusRowStyle, TheHintNeverOffersADismissThatIsNotThere)
{
    SystemStatusCardViewModel polite = localStatus(SystemStatusSemanticStatus::info, false);
    polite.accessibilityPriority = SystemStatusAccessibilityPriority::polite;
    SystemStatusCardViewModel ownHint = localStatus();
    ownHint.accessibilityHint = QStringLiteral("The stream stalled. Dismiss action available.\n");
    SystemStatusCardViewModel onlyDismiss = localStatus();
    // When nothing is left after the cut the result is empty; it must not fall back to the default
    // sentence.
    onlyDismiss.accessibilityHint = QStringLiteral("Dismiss action available.");
    const struct
    {
        const char *name;
        SystemStatusCardViewModel status;
        bool handler;
        QString hint;
    } cases[] = {
        {"assertive default", localStatus(), true, QStringLiteral("Important local system status.")},
        {"polite default", polite, false, QStringLiteral("Polite local system status.")},
        {"own hint, dismissable", ownHint, true, *ownHint.accessibilityHint},
        {"own hint, no handler", ownHint, false, QStringLiteral("The stream stalled.")},
        {"only the dismiss sentence", onlyDismiss, false, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(systemStatusAccessibilityHint(c.status, c.handler), c.hint) << c.name;
}

class SystemStatusRowTest : public ::testing::Test
{
protected:
    // Lays out a new row and sizes the host to it. The host owns the row; a test that places
    // another deletes the first itself, or both would lie at the same spot.
    SystemStatusRow &place(const SystemStatusCardViewModel &status, std::optional<std::function<void()>> onDismiss,
        int width = 520)
    {
        host.setAutoFillBackground(true);
        auto *row = new SystemStatusRow(announcer, &host);
        // Inputs go in before the height is asked for, since the texts decide how far the row
        // wraps.
        row->setInputs(status, std::move(onDismiss));
        // heightForWidth() gives -1 for a widget whose height does not depend on its width; the
        // size hint serves then.
        row->setGeometry(0, 0, width,
            row->heightForWidth(width) > 0 ? row->heightForWidth(width) : row->sizeHint().height());
        host.resize(row->size());
        row->show();
        host.show();
        return *row;
    }

    // findChild() also finds hidden widgets, and the row hides this button instead of removing it,
    // so callers can ask isVisibleTo() without a null check.
    static QWidget *dismissButton(SystemStatusRow &row)
    {
        return row.findChild<QWidget *>(QStringLiteral("system-status-dismiss"));
    }

    // A row without an accessible interface gives an empty list too, the same as one without
    // actions.
    static QStringList actionNames(SystemStatusRow &row)
    {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&row);
        return accessible && accessible->actionInterface() ? accessible->actionInterface()->actionNames()
                                                           : QStringList();
    }

    // Declared before the host, so the theme and the announcer outlive the rows that the host
    // deletes.
    test::AppTheme appTheme;
    test::RecordingAnnouncer announcer;
    QWidget host;
    int dismissed = 0;
    std::function<void()> countDismiss = [this] { ++dismissed; };
};

TEST_F(SystemStatusRowTest, DismissIsOfferedOnlyWithBothTheStatusAndAHandler)
{
    // The fourth pair, both true, is left to the next test.
    const struct
    {
        const char *name;
        bool canDismiss;
        bool handler;
    } cases[] = {{"neither", false, false}, {"status only", true, false}, {"handler only", false, true}};
    for (const auto &c : cases) {
        SystemStatusRow &row = place(localStatus(SystemStatusSemanticStatus::warning, c.canDismiss),
            c.handler ? std::optional(countDismiss) : std::nullopt);
        EXPECT_FALSE(dismissButton(row)->isVisibleTo(&row)) << c.name;
        EXPECT_TRUE(actionNames(row).isEmpty()) << c.name;
        // Called directly, past the hidden button: when a handler is there but the card can't be
        // dismissed, the handler must still not run.
        row.dismiss();
        delete &row;
    }
    EXPECT_EQ(dismissed, 0);
}

TEST_F(SystemStatusRowTest, TheButtonAndTheAccessibilityActionEachDismissOnce)
{
    SystemStatusRow &row = place(localStatus(), countDismiss);
    ASSERT_TRUE(dismissButton(row)->isVisibleTo(&row));
    QTest::mouseClick(dismissButton(row), Qt::LeftButton);
    EXPECT_EQ(dismissed, 1);

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&row);
    ASSERT_TRUE(accessible);
    // Screen readers get the whole row as one element, so the button is not reachable as a child
    // and the row's own action has to stand in for it.
    EXPECT_EQ(accessible->childCount(), 0) << "one element";
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Local status: no stream progress"));
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("Important local system status."));
    ASSERT_EQ(actionNames(row), QStringList{QStringLiteral("Dismiss")});
    accessible->actionInterface()->doAction(QStringLiteral("Dismiss"));
    EXPECT_EQ(dismissed, 2);
}

TEST_F(SystemStatusRowTest, RetryIsOfferedOnlyWithAHandler)
{
    SystemStatusRow &plain = place(localStatus(), countDismiss);
    EXPECT_FALSE(plain.findChild<QWidget *>(QStringLiteral("system-status-retry"))->isVisibleTo(&plain));
    EXPECT_EQ(actionNames(plain), QStringList{QStringLiteral("Dismiss")});
    delete &plain;

    int retried = 0;
    host.resize(520, 200);
    // Built by hand because place() passes no retry handler.
    auto *row = new SystemStatusRow(announcer, &host);
    row->setInputs(localStatus(), countDismiss, [&retried] { ++retried; });
    row->setGeometry(0, 0, 520, row->sizeHint().height());
    host.show();
    row->show();
    auto *retry = row->findChild<QWidget *>(QStringLiteral("system-status-retry"));
    ASSERT_TRUE(retry->isVisibleTo(row));
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(retried, 1);
    EXPECT_EQ(dismissed, 0);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(row);
    // Retry comes before Dismiss. The extra parentheses keep the macro from splitting its
    // arguments at the comma inside the braces.
    ASSERT_EQ(actionNames(*row), (QStringList{QStringLiteral("Retry"), QStringLiteral("Dismiss")}));
    accessible->actionInterface()->doAction(QStringLiteral("Retry"));
    EXPECT_EQ(retried, 2);
    test::grabAndSave(host, QStringLiteral("SystemStatusRow-retry"));
}

TEST_F(SystemStatusRowTest, ShowsItsLinesAndWrapsALongTitle)
{
    SystemStatusRow &row = place(localStatus(SystemStatusSemanticStatus::error), countDismiss);
    // nonDurableLabel is unset in this card, so its label stays hidden.
    EXPECT_FALSE(row.findChild<QLabel *>(QStringLiteral("system-status-non-durable"))->isVisibleTo(&row))
        << "three lines without a fourth";
    EXPECT_EQ(row.findChild<SystemStatusBadge *>()->word(), QStringLiteral("Error"));
    EXPECT_EQ(row.findChild<SystemStatusIcon *>()->symbol(), QStringLiteral("exclamationmark.triangle"));
    const int shortHeight = row.height();
    test::grabAndSave(host, QStringLiteral("SystemStatusRow-error"));
    delete &row;

    SystemStatusCardViewModel longer = localStatus(SystemStatusSemanticStatus::info);
    longer.displayState = SystemStatusDisplayState::localReconnecting;
    longer.title = QStringLiteral("Reconnecting to the local stream after the network changed under this Mac, "
                                  "which can take a little while when the connection is slow");
    longer.nonDurableLabel = QStringLiteral("Shown only on this Mac");
    SystemStatusRow &tall = place(longer, std::nullopt);
    const auto *title = tall.findChild<QLabel *>(QStringLiteral("system-status-title"));
    EXPECT_EQ(title->text(), longer.title) << "never cut";
    EXPECT_TRUE(tall.findChild<QLabel *>(QStringLiteral("system-status-non-durable"))->isVisibleTo(&tall));
    EXPECT_GT(title->height(), 2 * title->fontMetrics().height() - 2) << "wrapped";
    EXPECT_GT(tall.height(), shortHeight);
    test::grabAndSave(host, QStringLiteral("SystemStatusRow-info-long"));
}

// A card asking for attention is told as an alert once when it comes, not
// at each redraw; a polite one only shows.
TEST_F(SystemStatusRowTest, ACardThatAsksForAttentionIsToldOnceAsItComes)
{
    SystemStatusCardViewModel polite = localStatus(SystemStatusSemanticStatus::info);
    polite.accessibilityPriority = SystemStatusAccessibilityPriority::polite;
    // One row is used throughout, since it has to remember which card it has already told.
    SystemStatusRow &row = place(polite, std::nullopt);
    EXPECT_TRUE(announcer.announcements().isEmpty());
    SystemStatusCardViewModel stalled = localStatus();
    stalled.id = QStringLiteral("system-status:local-stream");
    row.setInputs(stalled, std::nullopt);
    row.setInputs(stalled, std::nullopt);
    EXPECT_EQ(announcer.announcements(),
        (QList<test::RecordingAnnouncer::Announcement>{
            {QStringLiteral("Local status: no stream progress"), AnnouncementPriority::high}}));
    // Only the id changes; label and statusKey stay as they were, so it is the id that marks a
    // card as new.
    stalled.id = QStringLiteral("system-status:another");
    row.setInputs(stalled, std::nullopt);
    EXPECT_EQ(announcer.announcements().size(), 2) << "another card is told too";
}

} // namespace
} // namespace quorell
