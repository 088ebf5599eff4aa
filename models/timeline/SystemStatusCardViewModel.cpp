/*
 * Builds a complete status card from a display state and the caller's key, title and message. What
 * a state fixes comes from one table, traits(), which also decides whether the state counts as a
 * preview. make() first settles which state is really shown, then fills the visible fields from
 * the table and the caller's texts, and last composes the spoken label and hint from the finished
 * fields. That order matters, because the spoken texts must match what the card ended up showing.
 */
#include "models/timeline/SystemStatusCardViewModel.h"

#include "base/text/Whitespace.h"

#include <QtCore/QStringList>

namespace quorell {
namespace {

using State = SystemStatusDisplayState;
using Semantic = SystemStatusSemanticStatus;
using Priority = SystemStatusAccessibilityPriority;

// Preview cards carry this sentence twice, as detail and as nonDurableLabel; the spoken label
// drops the second copy because the two are equal.
const char *const fixtureSentence =
    "Fixture-only preview; Track B must emit durable lifecycle events before Quorell can claim this state live.";

// Everything a display state fixes about its card.
struct StateTraits
{
    const char *title;
    const char *message;
    const char *detail;
    Semantic semantic;
    Priority priority;
    bool isBlocking;
    bool canDismiss;
    const char *firstHint;
};

// The switch has no default, so the compiler can warn when a new state lacks its case. A value
// outside the enum would reach Q_UNREACHABLE, which is undefined behaviour.
StateTraits traits(State state)
{
    const char *const politeHint = "Polite local stream status. The turn may continue without action.";
    const char *const attentionHint = "Local stream attention needed.";
    const char *const previewHint = "Fixture-only preview, not a durable live backend state.";
    switch (state) {
    case State::localReconnecting:
        return {"Reconnecting stream", "Trying to reattach to the current local stream.",
            "This is best-effort local stream observation only, not a backend lifecycle guarantee.", Semantic::info,
            Priority::polite, false, false, politeHint};
    case State::localResuming:
        return {"Resuming stream", "Reattaching to the current local stream.",
            "This is best-effort local stream observation after navigation or foregrounding, not a backend "
            "lifecycle guarantee.",
            Semantic::info, Priority::polite, false, false, politeHint};
    case State::localConnectionError:
        return {"Stream interrupted", "The local stream disconnected.",
            "Quorell couldn't reach the server from this computer. What the agent did, if anything, shows once "
            "the connection is back.",
            Semantic::error, Priority::assertive, true, true, attentionHint};
    // The one state that blocks yet cannot be dismissed, so its hint names a way on instead of
    // only asking for attention.
    case State::localDeliveryError:
        return {"Response unavailable", "The completed response could not be loaded.",
            "Only response delivery is unavailable; this does not change the completed run outcome.", Semantic::error,
            Priority::assertive, true, false, "Reopen the thread to retry loading the completed response."};
    case State::localStallTimeout:
        return {"Stream stalled", "No local stream progress was observed before the timeout.",
            "A client-side timeout fired because local stream progress was not observed. Send again if the "
            "turn does not continue.",
            Semantic::warning, Priority::assertive, true, true, attentionHint};
    case State::recoveredPreview:
        return {"Recovered (preview)", "Synthetic recovered preview.", fixtureSentence, Semantic::preview,
            Priority::polite, false, false, previewHint};
    case State::resumedPreview:
        return {"Resumed (preview)", "Synthetic resumed preview.", fixtureSentence, Semantic::preview, Priority::polite,
            false, false, previewHint};
    case State::failedToReconnectPreview:
        return {"Reconnect failed (preview)", "Synthetic failed-to-reconnect preview.", fixtureSentence,
            Semantic::preview, Priority::polite, false, false, previewHint};
    case State::waitingForBackendPreview:
        return {"Waiting for backend (preview)", "Synthetic waiting-for-backend preview.", fixtureSentence,
            Semantic::preview, Priority::polite, false, false, previewHint};
    }
    Q_UNREACHABLE();
}

// The parts one after another, each a sentence: one that ends as a sentence
// already gets no second period, and a blank one is passed over.
QString spokenSentences(const QStringList &parts)
{
    QStringList sentences;
    for (const QString &part : parts) {
        const QString trimmed = text::trimWhitespaceAndNewlines(part);
        // This check must come before back(), which may not be called on an empty string.
        if (trimmed.isEmpty())
            continue;
        // "Reconnecting stream" gains a period, while "The local stream disconnected." stays as it
        // is.
        const bool ended = QStringView(u".!?…").contains(trimmed.back());
        sentences.append(ended ? trimmed : trimmed + u'.');
    }
    return sentences.join(u' ');
}

// Read from the table rather than from a list of states, so a new state with preview semantics is
// held back by make() without a change here.
bool isPreview(State state)
{
    return traits(state).semantic == Semantic::preview;
}

QString spokenName(Semantic semantic)
{
    switch (semantic) {
    case Semantic::info:
        return QStringLiteral("Info");
    case Semantic::warning:
        return QStringLiteral("Warning");
    case Semantic::error:
        return QStringLiteral("Error");
    case Semantic::preview:
        return QStringLiteral("Preview");
    }
    Q_UNREACHABLE();
}

} // namespace

SystemStatusCardViewModel SystemStatusCardViewModel::make(const QString &statusKey, SystemStatusDisplayState state,
    const std::optional<QString> &title, const QString &message, bool allowsPreviewStates)
{
    // A preview that is not allowed is replaced before the table is read, so no preview trait or
    // label leaks into the card. The caller's own title and message are still used:
    // recoveredPreview with an empty message shows "Trying to reattach to the current local
    // stream."
    const State effective = isPreview(state) && !allowsPreviewStates ? State::localReconnecting : state;
    const StateTraits t = traits(effective);

    SystemStatusCardViewModel card;
    card.displayState = effective;
    const QString trimmedKey = text::trimWhitespaceAndNewlines(statusKey);
    // A key of blanks alone is kept as given instead of becoming empty. The id holds the key and
    // not the state, so " run " gives "system-status:run" in every state, and a card that moves
    // from reconnecting to error keeps its id.
    card.statusKey = trimmedKey.isEmpty() ? statusKey : trimmedKey;
    card.id = QStringLiteral("system-status:") + card.statusKey;
    const QString trimmedMessage = text::trimWhitespaceAndNewlines(message);
    card.message = trimmedMessage.isEmpty() ? QString::fromUtf8(t.message) : trimmedMessage;
    // Only an absent title takes the default; a given one is used untrimmed, and a blank one is
    // passed over in the spoken label.
    card.title = title ? *title : QString::fromUtf8(t.title);
    card.detail = QString::fromUtf8(t.detail);
    card.semanticStatus = t.semantic;
    card.accessibilityPriority = t.priority;
    card.isBlocking = t.isBlocking;
    card.canDismiss = t.canDismiss;
    card.isFixtureOnlyPreview = t.semantic == Semantic::preview;
    if (card.isFixtureOnlyPreview)
        card.nonDurableLabel = QString::fromUtf8(fixtureSentence);

    QStringList labelParts;
    // Compares whole texts exactly, before any period is added, so a caller's message equal to the
    // title is spoken once. The linear search is cheap, as at most six parts are added.
    const auto addOnce = [&labelParts](const QString &part) {
        if (!labelParts.contains(part))
            labelParts.append(part);
    };
    addOnce(QStringLiteral("System status"));
    addOnce(card.title);
    addOnce(card.message);
    addOnce(card.detail);
    addOnce(QStringLiteral("State ") + spokenName(card.semanticStatus));
    // The status key is an id: a person is never read one.
    if (card.nonDurableLabel)
        addOnce(*card.nonDurableLabel);
    card.accessibilityLabel = spokenSentences(labelParts);

    // The state's hint comes first. The two additions never meet, since no preview state can be
    // dismissed: localStallTimeout reads "Local stream attention needed. Dismiss action
    // available."
    QStringList hints{QString::fromUtf8(t.firstHint)};
    if (card.canDismiss)
        hints.append(QStringLiteral("Dismiss action available."));
    if (card.nonDurableLabel)
        hints.append(QStringLiteral("Track B owns durable lifecycle recovery."));
    card.accessibilityHint = hints.join(QLatin1Char(' '));
    return card;
}

} // namespace quorell
