// Client-side stream status cards: previews only when allowed, per-state
// traits, fallbacks for key, title and message, and de-duplicated speech.

#include "models/timeline/SystemStatusCardViewModel.h"

#include "models/common/EnumCases.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

using State = SystemStatusDisplayState;
using Semantic = SystemStatusSemanticStatus;
using Priority = SystemStatusAccessibilityPriority;

// Expected both as the detail and as the non-durable label of a shown preview, which is why the
// spoken label has to drop one of them.
const QString fixtureSentence = QStringLiteral(
    "Fixture-only preview; Track B must emit durable lifecycle events before Quorell can claim this state live.");

} // namespace

// Passing no title and an empty message leaves the state as the only source of these traits.
TEST(SystemStatusCardViewModel, EachStateFixesItsTraits)
{
    struct Case
    {
        State state;
        Semantic semantic;
        Priority priority;
        bool blocking;
        // Not the same as blocking: the delivery error blocks but offers no dismissal, and its
        // hint tells the reader to reopen the thread instead.
        bool dismiss;
        const char16_t *hint;
    };
    const Case cases[] = {
        {State::localReconnecting, Semantic::info, Priority::polite, false, false,
            u"Polite local stream status. The turn may continue without action."},
        {State::localResuming, Semantic::info, Priority::polite, false, false,
            u"Polite local stream status. The turn may continue without action."},
        {State::localConnectionError, Semantic::error, Priority::assertive, true, true,
            u"Local stream attention needed. Dismiss action available."},
        {State::localDeliveryError, Semantic::error, Priority::assertive, true, false,
            u"Reopen the thread to retry loading the completed response."},
        {State::localStallTimeout, Semantic::warning, Priority::assertive, true, true,
            u"Local stream attention needed. Dismiss action available."},
        {State::waitingForBackendPreview, Semantic::preview, Priority::polite, false, false,
            u"Fixture-only preview, not a durable live backend state. Track B owns durable lifecycle recovery."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(json::rawValue(c.state).latin1());
        // The last argument allows previews. With false, the waiting preview would be turned into
        // a reconnecting card and its row would fail.
        const auto card = SystemStatusCardViewModel::make(QStringLiteral("k"), c.state, std::nullopt, QString(), true);
        EXPECT_EQ(card.displayState, c.state);
        EXPECT_EQ(card.semanticStatus, c.semantic);
        EXPECT_EQ(card.accessibilityPriority, c.priority);
        EXPECT_EQ(card.isBlocking, c.blocking);
        EXPECT_EQ(card.canDismiss, c.dismiss);
        EXPECT_EQ(card.accessibilityHint, QString::fromUtf16(c.hint));
        // The flag has to agree with the semantic status: true for the preview row and false for
        // the local ones.
        EXPECT_EQ(card.isFixtureOnlyPreview, c.semantic == Semantic::preview);
    }
}

TEST(SystemStatusCardViewModel, ALostConnectionIsToldAsAPersonReadsIt)
{
    const auto card = SystemStatusCardViewModel::make(QStringLiteral("k"), State::localConnectionError, std::nullopt,
        QString(), false);
    EXPECT_EQ(card.detail,
        QStringLiteral("Quorell couldn't reach the server from this computer. What the agent did, if "
                       "anything, shows once the connection is back."));
    // The detail must also be spoken, so that someone who only hears the card learns the same as
    // someone who reads it.
    EXPECT_TRUE(card.accessibilityLabel.contains(card.detail));
}

TEST(SystemStatusCardViewModel, NoStateReadsItsKeyOrADoubledPeriod)
{
    const QString key = QStringLiteral("local-stream-error-t1");
    // Runs over the enumeration itself, so a state added there is checked without a change here.
    for (const State state : allCases<State>()) {
        // The empty message takes the state's default text, while the other one already ends with
        // a period. Joining the parts into sentences must not add a second period to either.
        for (const QString &message : {QString(), QStringLiteral("The server closed the stream.")}) {
            const QString label =
                SystemStatusCardViewModel::make(key, state, std::nullopt, message, true).accessibilityLabel;
            // The key is a long, distinctive id, so finding it in the label can only mean that it
            // was read out.
            EXPECT_FALSE(label.contains(key)) << label.toStdString();
            EXPECT_FALSE(label.contains(QStringLiteral(".."))) << label.toStdString();
        }
    }
}

TEST(SystemStatusCardViewModel, PreviewsBecomeReconnectingUnlessAllowed)
{
    // The state is replaced before the texts are chosen, so title, message and semantic status all
    // belong to reconnecting and nothing of the recovered preview is left.
    const auto hidden =
        SystemStatusCardViewModel::make(QStringLiteral("k1"), State::recoveredPreview, std::nullopt, QString(), false);
    EXPECT_EQ(hidden.displayState, State::localReconnecting);
    // The id comes from the key and not from the state, so replacing the state leaves it alone.
    EXPECT_EQ(hidden.id, QStringLiteral("system-status:k1"));
    EXPECT_EQ(hidden.title, QStringLiteral("Reconnecting stream"));
    EXPECT_EQ(hidden.message, QStringLiteral("Trying to reattach to the current local stream."));
    EXPECT_EQ(hidden.semanticStatus, Semantic::info);
    EXPECT_FALSE(hidden.isFixtureOnlyPreview);
    // Only a preview that is really shown carries this label; a replaced one counts as an ordinary
    // local card.
    EXPECT_EQ(hidden.nonDurableLabel, std::nullopt);

    // The same key and state as above with previews allowed, so the flag alone accounts for each
    // difference.
    const auto shown =
        SystemStatusCardViewModel::make(QStringLiteral("k1"), State::recoveredPreview, std::nullopt, QString(), true);
    EXPECT_EQ(shown.displayState, State::recoveredPreview);
    EXPECT_EQ(shown.title, QStringLiteral("Recovered (preview)"));
    EXPECT_EQ(shown.message, QStringLiteral("Synthetic recovered preview."));
    EXPECT_EQ(shown.detail, fixtureSentence);
    EXPECT_EQ(shown.nonDurableLabel, fixtureSentence);
    EXPECT_EQ(shown.semanticStatus, Semantic::preview);
    // The detail and the non-durable label are one sentence, spoken once.
    EXPECT_EQ(shown.accessibilityLabel,
        QStringLiteral("System status. Recovered (preview). Synthetic recovered "
                       "preview. ")
            + fixtureSentence + QStringLiteral(" State Preview."));

    // Non-preview states are never changed.
    EXPECT_EQ(
        SystemStatusCardViewModel::make(QStringLiteral("k"), State::localStallTimeout, std::nullopt, QString(), false)
            .displayState,
        State::localStallTimeout);
}

TEST(SystemStatusCardViewModel, KeyTitleAndMessageFallBack)
{
    // The key has blanks around it and the message is nothing but blanks: the first is trimmed,
    // the second gives way to the state's default text.
    const auto stall = SystemStatusCardViewModel::make(QStringLiteral("  stall-1 \n"), State::localStallTimeout,
        std::nullopt, QStringLiteral(" \n "), false);
    EXPECT_EQ(stall.statusKey, QStringLiteral("stall-1"));
    EXPECT_EQ(stall.id, QStringLiteral("system-status:stall-1"));
    EXPECT_EQ(stall.message, QStringLiteral("No local stream progress was observed before the timeout."));
    // Each part is one sentence, and the key, an id, is never read.
    EXPECT_EQ(stall.accessibilityLabel,
        QStringLiteral("System status. Stream stalled. No local stream progress was observed before the "
                       "timeout. A client-side timeout fired because local stream progress was not observed. "
                       "Send again if the turn does not continue. State Warning."));

    // A blank key stays as given; a blank title is used unchanged, and not read.
    const auto error = SystemStatusCardViewModel::make(QStringLiteral("  "), State::localConnectionError,
        QStringLiteral("  "), QStringLiteral("  socket closed  "), false);
    // Trimming would leave no key at all, so the two blanks are kept and go into the id as well.
    EXPECT_EQ(error.statusKey, QStringLiteral("  "));
    EXPECT_EQ(error.id, QStringLiteral("system-status:  "));
    EXPECT_EQ(error.title, QStringLiteral("  "));
    // The message is trimmed although the title beside it is not.
    EXPECT_EQ(error.message, QStringLiteral("socket closed"));
    // The blank title is skipped instead of leaving an empty sentence, and the message, given
    // without a period, gets one.
    EXPECT_TRUE(error.accessibilityLabel.startsWith(QStringLiteral("System status. socket closed. ")));

    // A title equal to the message is spoken once.
    const auto same = SystemStatusCardViewModel::make(QStringLiteral("d"), State::localDeliveryError,
        QStringLiteral("The completed response could not be loaded."), QString(), false);
    EXPECT_EQ(same.accessibilityLabel,
        QStringLiteral("System status. The completed response could not be loaded. Only response delivery is "
                       "unavailable; this does not change the completed run outcome. State Error."));
}

TEST(SystemStatusCardViewModel, EnumerationsReadTheirRawValues)
{
    const auto states = allCases<State>();
    // Stops the test on a wrong count, since front and back on an empty list would be undefined.
    ASSERT_EQ(states.size(), 9u);
    // The first and last entries pin the order in which the cases are listed, not just their
    // number.
    EXPECT_EQ(states.front(), State::localReconnecting);
    EXPECT_EQ(states.back(), State::waitingForBackendPreview);
    EXPECT_EQ(json::fromRawValue<State>(u"failedToReconnectPreview"), State::failedToReconnectPreview);
    // Raw values are matched exactly: a snake case spelling gives no state, and further down a
    // capital letter gives no priority.
    EXPECT_EQ(json::fromRawValue<State>(u"local_reconnecting"), std::nullopt);
    EXPECT_EQ(json::rawValue(Semantic::warning), QLatin1String("warning"));
    EXPECT_EQ(json::fromRawValue<Priority>(u"assertive"), Priority::assertive);
    EXPECT_EQ(json::fromRawValue<Priority>(u"Polite"), std::nullopt);
}
