/*
 * Builds the texts and answer buttons of an approval card from a request and its display state.
 * make() trims the request's values first and then judges whether its details are missing, because
 * both the offered answers and the state text depend on that verdict. Only a pending card goes
 * through offered(), which matches the request's action words against one constant table; the
 * other states get fixed texts and no buttons. The accessibility texts come last, so that they
 * repeat the title, description and status the card ends up with.
 */
#include "models/timeline/ApprovalCardViewModel.h"

#include "base/text/Whitespace.h"
#include "models/chat/RunRecords.h"
#include "models/common/StatusWord.h"

#include <QtCore/QSet>

#include <algorithm>
#include <initializer_list>

namespace quorell {
namespace {

// One choice with the request words that select it. offered() looks these words up among
// normalized ones by exact match, so they must be spelled in normalized form.
struct ChoiceRow
{
    ApprovalChoice choice;
    std::initializer_list<const char *> words;
    // Used only for a request without a kind; otherwise choiceLabel() gives the text.
    const char *label;
    bool isPrimary;
    const char *hint;
};

// Row order is button order, whatever order the request lists its words in. The word lists don't
// own their strings' array, which lives as long as this static table.
const std::array<ChoiceRow, 4> &choiceTable()
{
    static const std::array<ChoiceRow, 4> table{{
        {ApprovalChoice::once, {"once", "approve_once"}, "Approve once", true,
            "Sends a one-time approval for the next pending request in this run."},
        {ApprovalChoice::session, {"session", "approve_session"}, "Allow this session", false,
            "Sends a session approval for the next pending request in this run."},
        {ApprovalChoice::always, {"always", "approve_always"}, "Always allow", false,
            "Sends the always-allow choice for the next pending request in this run."},
        {ApprovalChoice::deny, {"deny", "reject", "decline"}, "Deny", false,
            "Sends a denial for the next pending request in this run."},
    }};
    return table;
}

// The match is exact: "Plan" with a capital gets the general texts.
bool isPlan(const QString &kind)
{
    return kind == QLatin1String("plan");
}

// One other word is enough to fail: {"deny", "reject"} passes, {"deny", "once"} does not.
bool onlyDenyWords(const QSet<QString> &words)
{
    if (words.isEmpty())
        return false;
    for (const QString &word : words) {
        if (!isOneOfWords(word, {"deny", "reject", "decline"}))
            return false;
    }
    return true;
}

QString stateStatusLabel(ApprovalDisplayState state)
{
    // Without a default case the compiler can warn when a new state is not handled here. Reaching
    // the end is undefined behaviour, so each state must return.
    switch (state) {
    case ApprovalDisplayState::pending:
        return QStringLiteral("Pending");
    case ApprovalDisplayState::submitting:
        return QStringLiteral("Submitting");
    case ApprovalDisplayState::resolved:
        return QStringLiteral("Resolved");
    case ApprovalDisplayState::failed:
        return QStringLiteral("Failed");
    case ApprovalDisplayState::stale:
        return QStringLiteral("Stale");
    }
    Q_UNREACHABLE();
}

// Must not be called for pending, which falls through to the unreachable end; make() sends that
// state to pendingStateDetail() instead.
QString settledStateDetail(ApprovalDisplayState state)
{
    switch (state) {
    case ApprovalDisplayState::submitting:
        return QStringLiteral("Approval is being sent. The run will resume after Hermes confirms.");
    case ApprovalDisplayState::resolved:
        return QStringLiteral("Approval resolved. Waiting for the run to continue or finish.");
    case ApprovalDisplayState::failed:
        return QStringLiteral("Approval failed. Wait for the latest run state before trying again.");
    case ApprovalDisplayState::stale:
        return QStringLiteral("This approval is no longer current. Wait for the latest run state before acting.");
    case ApprovalDisplayState::pending:
        break;
    }
    Q_UNREACHABLE();
}

// With details missing, offered() gives actions only when all the words are denials, which is why
// the second text can tell the user to deny. The case without actions has to be tested before it.
QString pendingStateDetail(bool detailsMissing, bool hasActions)
{
    if (detailsMissing && !hasActions)
        return QStringLiteral("The agent is waiting for approval, but the action details are unavailable. "
                              "Wait for current details, or use Stop to stop the run.");
    if (detailsMissing)
        return QStringLiteral("The agent is waiting for approval, but the action details are unavailable. "
                              "Deny it, or use Stop to stop the run.");
    if (!hasActions)
        return QStringLiteral("Current approval actions are unavailable. "
                              "Wait for the latest run state, or use Stop to stop the run.");
    return QStringLiteral("Hermes applies your choice to the next pending request in this run. "
                          "Another controller may advance the queue before your choice arrives.");
}

} // namespace

QList<ApprovalCardAction> ApprovalCardAction::offered(const QStringList &actionWords, const QString &approvalId,
    const std::optional<QString> &runId, const std::optional<QString> &turnId, std::optional<qint64> evidenceVersion,
    bool detailsMissing, const std::optional<QString> &kind)
{
    // An answer must name its turn and the version it answers.
    const std::optional<QString> trimmedTurnId = text::trimmedNonEmpty(turnId);
    if (!trimmedTurnId || !evidenceVersion || *evidenceVersion <= 0)
        return {};
    // A set drops repeats, and each table row is tried once, so "once" and "approve_once" together
    // still give one button.
    QSet<QString> words;
    for (const QString &word : actionWords)
        words.insert(normalizedStatusWord(word));
    // Without the action's details the user can only refuse what they cannot see.
    if (detailsMissing && !onlyDenyWords(words))
        return {};

    QList<ApprovalCardAction> result;
    for (const ChoiceRow &row : choiceTable()) {
        const bool accepted = std::any_of(row.words.begin(), row.words.end(),
            [&words](const char *word) { return words.contains(QLatin1String(word)); });
        // Words that match no row add no button.
        if (!accepted)
            continue;
        // The canonical value replaces the word the request used: for approval "a1" and the word
        // "reject", choice is "deny" and the id is "approval-action:a1:deny".
        const QString choice = json::rawValue(row.choice);
        ApprovalCardAction action;
        action.id = QStringLiteral("approval-action:") + approvalId + QLatin1Char(':') + choice;
        action.approvalId = approvalId;
        // Unlike the turn id, a blank run id only leaves this field absent and does not prevent
        // the offer.
        action.runId = text::trimmedNonEmpty(runId);
        action.turnId = *trimmedTurnId;
        action.expectedVersion = *evidenceVersion;
        action.choice = choice;
        // For the choice once, no kind gives "Approve once", the kind "plan" gives "Approve Plan",
        // and another kind gives "Allow Once".
        action.label = kind ? choiceLabel(row.choice, *kind) : QString::fromUtf8(row.label);
        if (kind)
            action.resolvedLabel = resolvedChoiceLabel(row.choice, *kind);
        action.isPrimary = row.isPrimary;
        action.accessibilityLabel = action.label;
        action.accessibilityHint = QString::fromUtf8(row.hint);
        result.append(action);
    }
    return result;
}

QString ApprovalCardAction::choiceLabel(ApprovalChoice choice, const QString &kind)
{
    // Only once and deny read differently for a plan. resolvedChoiceLabel() makes the same
    // distinction, so a new kind needs a case in both.
    switch (choice) {
    case ApprovalChoice::once:
        return isPlan(kind) ? QStringLiteral("Approve Plan") : QStringLiteral("Allow Once");
    case ApprovalChoice::session:
        return QStringLiteral("Allow for This Session");
    case ApprovalChoice::always:
        return QStringLiteral("Always Allow");
    case ApprovalChoice::deny:
        return isPlan(kind) ? QStringLiteral("Keep Planning") : QStringLiteral("Deny");
    }
    Q_UNREACHABLE();
}

QString ApprovalCardAction::resolvedChoiceLabel(ApprovalChoice choice, const QString &kind)
{
    switch (choice) {
    case ApprovalChoice::once:
        return isPlan(kind) ? QStringLiteral("Plan approved") : QStringLiteral("Allowed once");
    case ApprovalChoice::session:
        return QStringLiteral("Allowed for this session");
    case ApprovalChoice::always:
        return QStringLiteral("Always allowed");
    case ApprovalChoice::deny:
        return isPlan(kind) ? QStringLiteral("Kept planning") : QStringLiteral("Denied");
    }
    Q_UNREACHABLE();
}

bool ApprovalCardViewModel::detailsAreMissing(bool requestDetailsMissing, const QString &title,
    const std::optional<QString> &description, const std::optional<QString> &toolName)
{
    // The flag settles it alone. After that, a single specific value among title, tool and
    // description is enough to count the details as present.
    if (requestDetailsMissing)
        return true;
    const QString genericTitle = text::trimWhitespaceAndNewlines(title).toLower();
    if (!isOneOfWords(genericTitle, {"approve hermes action?", "approve terminal command?", "approval required"}))
        return false;
    // An absent tool name counts as generic, and so does "tool" in any case.
    if (toolName && toolName->toLower() != QLatin1String("tool"))
        return false;
    if (!description)
        return true;
    QString genericDescription = text::trimWhitespaceAndNewlines(*description).toLower();
    // Dots are stripped from both ends, so "Waiting for approval..." is compared as "waiting for
    // approval". The bounds checks stop a text of dots alone from running past its ends.
    qsizetype begin = 0;
    qsizetype end = genericDescription.size();
    while (begin < end && genericDescription[begin] == QLatin1Char('.'))
        ++begin;
    while (end > begin && genericDescription[end - 1] == QLatin1Char('.'))
        --end;
    return isOneOfWords(QStringView(genericDescription).sliced(begin, end - begin),
        {"hermes is waiting for approval", "waiting for approval", "approval required"});
}

QString ApprovalCardViewModel::accessibilityHintText(const QString &stateDetail,
    const QList<ApprovalCardAction> &actions)
{
    // Without buttons the hint is the state text alone. With two it ends like "Available actions:
    // Allow Once, Deny."
    if (actions.isEmpty())
        return stateDetail;
    QStringList labels;
    for (const ApprovalCardAction &action : actions)
        labels.append(action.label);
    return stateDetail + QStringLiteral(" Available actions: ") + labels.join(QStringLiteral(", ")) + QLatin1Char('.');
}

ApprovalCardViewModel ApprovalCardViewModel::make(const HermesApprovalRequest &request,
    const std::optional<QString> &turnId, ApprovalDisplayState displayState)
{
    ApprovalCardViewModel card;
    const QString trimmedId = text::trimWhitespaceAndNewlines(request.id);
    // The fallback also goes into the card id and the ids of its actions.
    card.approvalId = trimmedId.isEmpty() ? QStringLiteral("local-approval") : trimmedId;
    card.id = QStringLiteral("approval:") + card.approvalId;
    card.runId = text::trimmedNonEmpty(request.runId);
    card.turnId = text::trimmedNonEmpty(turnId);
    // This fallback is itself one of the generic titles in detailsAreMissing(), so a request
    // without title, tool and description counts as lacking details.
    card.title = text::trimmedNonEmpty(request.title).value_or(QStringLiteral("Approval required"));
    card.description = text::trimmedNonEmpty(request.description);
    card.toolName = text::trimmedNonEmpty(request.toolName);
    // Needs the trimmed values set above: a blank description or tool name is absent by now and
    // therefore counts as generic.
    card.detailsMissing = detailsAreMissing(request.detailsMissing, card.title, card.description, card.toolName);
    card.kind = request.kind;
    card.actions = request.actions;
    card.displayState = displayState;

    QString stateDetail;
    if (displayState == ApprovalDisplayState::pending) {
        card.availableActions = ApprovalCardAction::offered(request.actions, card.approvalId, request.runId, turnId,
            request.evidenceVersion, card.detailsMissing, request.kind);
        const bool hasActions = !card.availableActions.isEmpty();
        // A pending approval the user cannot answer from this card reads "Waiting" rather than
        // "Pending".
        card.statusLabel = hasActions ? QStringLiteral("Pending") : QStringLiteral("Waiting");
        stateDetail = pendingStateDetail(card.detailsMissing, hasActions);
    } else {
        card.statusLabel = stateStatusLabel(displayState);
        stateDetail = settledStateDetail(displayState);
    }
    card.stateDetail = stateDetail;

    // Runs after the offer, since the title depends on it: with a deny button left the title
    // stays, without one it says that the card waits for details. The description goes in both
    // cases, even a specific one when the request's own flag was set.
    if (card.detailsMissing) {
        card.description = std::nullopt;
        if (card.availableActions.isEmpty())
            card.title = QStringLiteral("Waiting for approval details");
    }

    // Absent parts are skipped, giving for example "Approval request. Run tests. Tool shell. State
    // Pending. Approval a1".
    QStringList labelParts{QStringLiteral("Approval request"), card.title};
    if (card.description)
        labelParts.append(*card.description);
    if (card.toolName)
        labelParts.append(QStringLiteral("Tool ") + *card.toolName);
    labelParts.append(QStringLiteral("State ") + card.statusLabel);
    labelParts.append(QStringLiteral("Approval ") + card.approvalId);
    if (card.runId)
        labelParts.append(QStringLiteral("Run ID ") + *card.runId);
    card.accessibilityLabel = labelParts.join(QStringLiteral(". "));
    card.accessibilityHint = accessibilityHintText(stateDetail, card.availableActions);
    return card;
}

} // namespace quorell
