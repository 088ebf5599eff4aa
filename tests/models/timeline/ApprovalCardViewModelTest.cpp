// Approval cards: where an approval stands, which answers are offered and how
// they read, the generic-placeholder rule, and the record line left behind.

#include "models/timeline/ApprovalCardViewModel.h"
#include "models/timeline/ApprovalRecordViewModel.h"

#include "models/activity/ApprovalRecord.h"
#include "models/chat/RunRecords.h"
#include "models/turn/RunDisplayStatus.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

using D = ApprovalDisplayState;

// The run id and the title carry blanks on purpose, to show that the card trims them. The version
// is positive and the title, description and tool are all specific, so a card made from this has
// answers to offer unless a test takes one of those conditions away.
HermesApprovalRequest request(const QStringList &actions, std::optional<QString> kind = std::nullopt)
{
    HermesApprovalRequest r;
    r.id = QStringLiteral("ap-7");
    r.runId = QStringLiteral(" run-3 ");
    r.evidenceVersion = 3;
    r.title = QStringLiteral("  Run the migration?  ");
    r.description = QStringLiteral("Applies schema changes.");
    r.toolName = QStringLiteral("terminal");
    r.actions = actions;
    r.kind = std::move(kind);
    return r;
}

// Keeps the order of the actions, so comparing the result checks the order as well as the wording.
QStringList labels(const QList<ApprovalCardAction> &actions)
{
    QStringList result;
    for (const ApprovalCardAction &action : actions)
        result.append(action.label);
    return result;
}

// Padded like the run id; the card is expected to hold "turn-9".
const std::optional<QString> turn = QStringLiteral(" turn-9 ");

} // namespace

// Three inputs decide the state, and they have an order of precedence. A failure reason with text
// in it wins over everything, then the terminal flag is considered, and the status word settles
// the rest.
TEST(ApprovalDisplayState, FollowsTheRunsStatusWord)
{
    struct Case
    {
        const char16_t *word;
        bool isTerminal;
        std::optional<const char16_t *> failureReason;
        D expected;
    };
    const std::nullopt_t none = std::nullopt;
    // The word awaiting_approval shows all three inputs at work: pending while the run goes on,
    // resolved once the run is terminal, failed when a reason such as "denied by policy" comes
    // with it. A reason of blanks and line feeds counts as none. Case, outer blanks and the choice
    // of hyphen, underscore or space make no difference to the word. Unfinished runs with an empty
    // word, or one that is not about approval, such as "running", are stale.
    const Case cases[] = {
        {u" Awaiting-Approval", false, none, D::pending},
        {u"awaiting_user", false, none, D::pending},
        {u"waiting for approval", false, none, D::pending},
        {u"running", false, none, D::stale},
        {u"pending", false, none, D::stale},
        {u"", false, none, D::stale},
        {u"resuming", false, none, D::submitting},
        {u"Continuing", false, none, D::submitting},
        {u"approval-responded", false, none, D::resolved},
        {u"approval_failed", false, none, D::failed},
        {u"expired", false, none, D::stale},
        {u"completed", true, none, D::resolved},
        {u"awaiting_approval", true, none, D::resolved},
        {u"expired", true, none, D::stale},
        {u"Canceled", true, none, D::stale},
        {u"errored", true, none, D::failed},
        {u"awaiting_approval", false, u"denied by policy", D::failed},
        {u"completed", true, u"boom", D::failed},
        {u"awaiting_approval", false, u" \n", D::pending},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.word).toStdString());
        // The table holds raw literals, so the optional is rebuilt here; a null entry must reach
        // the function as nullopt, not as an empty string.
        const std::optional<QString> reason =
            c.failureReason ? std::optional<QString>(QString::fromUtf16(*c.failureReason)) : std::nullopt;
        EXPECT_EQ(approvalDisplayState(QString::fromUtf16(c.word), c.isTerminal, reason), c.expected);
    }
}

// The run status reads "approval_required" as waiting for approval, so the
// card must stay answerable for it: otherwise the line says the run waits
// while the card offers no button.
TEST(ApprovalDisplayState, ApprovalRequiredKeepsTheCardAnswerable)
{
    for (const char16_t *word : {u"approval_required", u"Approval-Required", u" approval required "}) {
        SCOPED_TRACE(QString::fromUtf16(word).toStdString());
        const QString status = QString::fromUtf16(word);
        // Asserted first because the rest only has meaning while the run's own status reads as
        // waiting for approval; the card's state is then held against it.
        ASSERT_EQ(runDisplayStatus(status, false, std::nullopt, false, false), RunDisplayStatus::waitingForApproval);
        const D state = approvalDisplayState(status, false, std::nullopt);
        EXPECT_EQ(state, D::pending);
        // The state just computed is passed on instead of a fixed pending, so the test covers the
        // whole path from status word to offered button.
        const ApprovalCardViewModel card = ApprovalCardViewModel::make(request({QStringLiteral("once")}), turn, state);
        EXPECT_EQ(card.availableActions.size(), 1);
        EXPECT_EQ(card.statusLabel, QStringLiteral("Pending"));
    }
}

// Three steps are checked together: each word is matched to a known choice whatever its case or
// separator, the choices are put in a fixed order, and an action is built for each. REJECT comes
// first in the request and ends up last, as "deny".
TEST(ApprovalCardViewModel, PendingRequestOffersItsChoicesInTableOrder)
{
    const auto card = ApprovalCardViewModel::make(
        request({QStringLiteral("REJECT"), QStringLiteral("session"), QStringLiteral("Approve-Once")}), turn,
        D::pending);

    EXPECT_EQ(card.id, QStringLiteral("approval:ap-7"));
    EXPECT_EQ(card.runId, QStringLiteral("run-3"));
    EXPECT_EQ(card.turnId, QStringLiteral("turn-9"));
    EXPECT_EQ(card.title, QStringLiteral("Run the migration?"));
    EXPECT_FALSE(card.detailsMissing);
    EXPECT_EQ(card.statusLabel, QStringLiteral("Pending"));
    // The raw words are kept unchanged.
    EXPECT_EQ(card.actions,
        (QStringList{QStringLiteral("REJECT"), QStringLiteral("session"), QStringLiteral("Approve-Once")}));

    // The lines below index into the list, so a wrong count has to stop the test here.
    ASSERT_EQ(card.availableActions.size(), 3);
    EXPECT_EQ(labels(card.availableActions),
        (QStringList{QStringLiteral("Approve once"), QStringLiteral("Allow this session"), QStringLiteral("Deny")}));
    const ApprovalCardAction &once = card.availableActions[0];
    // The id is made of the approval id and the normalized choice, so it reads "once" although the
    // request spelled it "Approve-Once".
    EXPECT_EQ(once.id, QStringLiteral("approval-action:ap-7:once"));
    EXPECT_EQ(once.approvalId, QStringLiteral("ap-7"));
    EXPECT_EQ(once.runId, QStringLiteral("run-3"));
    EXPECT_EQ(once.turnId, QStringLiteral("turn-9"));
    // The request's evidence version travels with the action, tying the answer to the state of the
    // approval it was offered for.
    EXPECT_EQ(once.expectedVersion, 3);
    EXPECT_EQ(once.choice, QStringLiteral("once"));
    // A request without a kind gets no wording for after the answer; the next test shows the kinds
    // that do.
    EXPECT_EQ(once.resolvedLabel, std::nullopt);
    EXPECT_FALSE(once.resolveAll);
    EXPECT_EQ(once.accessibilityLabel, once.label);
    EXPECT_EQ(once.accessibilityHint,
        QStringLiteral("Sends a one-time approval for the next pending request in this run."));
    // Of the three actions only the one-time approval is primary.
    EXPECT_TRUE(once.isPrimary);
    EXPECT_FALSE(card.availableActions[1].isPrimary);
    EXPECT_FALSE(card.availableActions[2].isPrimary);
    EXPECT_EQ(card.availableActions[2].choice, QStringLiteral("deny"));
    EXPECT_EQ(card.availableActions[2].accessibilityHint,
        QStringLiteral("Sends a denial for the next pending request in this run."));

    EXPECT_EQ(card.stateDetail,
        QStringLiteral("Hermes applies your choice to the next pending request in this run. "
                       "Another controller may advance the queue before your choice arrives."));
    // The hint is the state detail followed by the labels in the order shown, so changing a label
    // or the order changes this text too.
    EXPECT_EQ(card.accessibilityHint,
        *card.stateDetail + QStringLiteral(" Available actions: Approve once, Allow this session, Deny."));
    // The parts are joined with a full stop and a blank, whatever they end in. That is why "?."
    // and ".." appear: the title and the description already end in punctuation of their own.
    EXPECT_EQ(card.accessibilityLabel,
        QStringLiteral("Approval request. Run the migration?. Applies schema changes.. Tool terminal. "
                       "State Pending. Approval ap-7. Run ID run-3"));
}

// The same four choices are labelled in three ways: for the plan kind, for any other kind that is
// present, and for a request with no kind. Only the last has no resolved labels.
TEST(ApprovalCardViewModel, KindChangesTheLabels)
{
    struct Case
    {
        std::optional<const char16_t *> kind;
        QStringList labels;
        QList<std::optional<QString>> resolved;
    };
    // Listed in the order the card puts them, so the labels and resolved labels in each row line
    // up by position.
    const QStringList words{QStringLiteral("once"), QStringLiteral("session"), QStringLiteral("always"),
        QStringLiteral("deny")};
    const Case cases[] = {
        {u"plan",
            {QStringLiteral("Approve Plan"), QStringLiteral("Allow for This Session"), QStringLiteral("Always Allow"),
                QStringLiteral("Keep Planning")},
            {QStringLiteral("Plan approved"), QStringLiteral("Allowed for this session"),
                QStringLiteral("Always allowed"), QStringLiteral("Kept planning")}},
        // Compared exactly: "Plan" is some other kind, and so is an empty kind.
        {u"Plan",
            {QStringLiteral("Allow Once"), QStringLiteral("Allow for This Session"), QStringLiteral("Always Allow"),
                QStringLiteral("Deny")},
            {QStringLiteral("Allowed once"), QStringLiteral("Allowed for this session"),
                QStringLiteral("Always allowed"), QStringLiteral("Denied")}},
        {u"",
            {QStringLiteral("Allow Once"), QStringLiteral("Allow for This Session"), QStringLiteral("Always Allow"),
                QStringLiteral("Deny")},
            {QStringLiteral("Allowed once"), QStringLiteral("Allowed for this session"),
                QStringLiteral("Always allowed"), QStringLiteral("Denied")}},
        {std::nullopt,
            {QStringLiteral("Approve once"), QStringLiteral("Allow this session"), QStringLiteral("Always allow"),
                QStringLiteral("Deny")},
            {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const Case &c : cases) {
        // An empty literal becomes an optional that holds an empty string, which is a kind that is
        // present. Folding it into nullopt would give "Approve once" where "Allow Once" is
        // expected.
        const std::optional<QString> kind = c.kind ? std::optional<QString>(QString::fromUtf16(*c.kind)) : std::nullopt;
        SCOPED_TRACE(kind.value_or(QStringLiteral("<none>")).toStdString());
        const auto card = ApprovalCardViewModel::make(request(words, kind), turn, D::pending);
        EXPECT_EQ(labels(card.availableActions), c.labels);
        QList<std::optional<QString>> resolved;
        for (const ApprovalCardAction &action : card.availableActions)
            resolved.append(action.resolvedLabel);
        EXPECT_EQ(resolved, c.resolved);
        // The kind is kept on the card exactly as it was given, even when it is empty or matches
        // no special wording.
        EXPECT_EQ(card.kind, kind);
    }
}

TEST(ApprovalCardViewModel, OneActionPerChoiceWhateverTheSpelling)
{
    // Five words come down to two actions: "deny" and "decline" are one choice, "always" and
    // "Approve Always" another, and "maybe" is no known choice and is dropped. Without the
    // merging, the card would show the same button twice.
    const auto actions =
        ApprovalCardAction::offered({QStringLiteral("deny"), QStringLiteral("decline"), QStringLiteral("always"),
                                        QStringLiteral("Approve Always"), QStringLiteral("maybe")},
            QStringLiteral("a"), std::nullopt, QStringLiteral("t"), 1, false, std::nullopt);
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0].choice, QStringLiteral("always"));
    EXPECT_EQ(actions[1].choice, QStringLiteral("deny"));
    EXPECT_EQ(actions[0].runId, std::nullopt);
}

// An answer has to name its turn and a version above zero. If either is missing the card offers
// nothing, although the approval itself is still pending and its words are valid.
TEST(ApprovalCardViewModel, NoAnswerWithoutATurnOrAPositiveVersion)
{
    struct Case
    {
        const char *name;
        std::optional<QString> turnId;
        std::optional<qint64> version;
    };
    const Case cases[] = {
        {"version 0", QStringLiteral("t"), 0},
        {"negative version", QStringLiteral("t"), -2},
        {"no version", QStringLiteral("t"), std::nullopt},
        {"no turn", std::nullopt, 3},
        {"blank turn", QStringLiteral(" \t"), 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HermesApprovalRequest r = request({QStringLiteral("once"), QStringLiteral("deny")});
        // Overrides the helper's version of 3, so that each row breaks one condition and leaves
        // the other intact.
        r.evidenceVersion = c.version;
        const auto card = ApprovalCardViewModel::make(r, c.turnId, D::pending);
        EXPECT_TRUE(card.availableActions.isEmpty());
        // The status label reads Waiting instead of Pending when a pending card has nothing to
        // answer with, so the label depends on the actions and not on the state alone.
        EXPECT_EQ(card.statusLabel, QStringLiteral("Waiting"));
        EXPECT_EQ(card.stateDetail,
            QStringLiteral("Current approval actions are unavailable. Wait for the latest run "
                           "state, or use Stop to stop the run."));
        // With no actions to list, the hint is the detail alone.
        EXPECT_EQ(card.accessibilityHint, card.stateDetail);
        // The title stays: what is missing here is a way to answer, not the details of the
        // request.
        EXPECT_EQ(card.title, QStringLiteral("Run the migration?"));
    }
}

TEST(ApprovalCardViewModel, GenericPlaceholdersCountAsMissingDetails)
{
    // The helper's tool name "terminal" would count as a detail by itself, so it is cleared along
    // with the title and the description.
    HermesApprovalRequest generic = request({QStringLiteral("once"), QStringLiteral("deny")});
    generic.title = QStringLiteral("APPROVE HERMES ACTION?");
    generic.toolName = std::nullopt;
    generic.description = QStringLiteral("Waiting for approval.");

    // Denial is not the only answer on offer: nothing can be offered blind.
    const auto blind = ApprovalCardViewModel::make(generic, turn, D::pending);
    // The card works this out from the texts; the request's own flag is never set in this test.
    EXPECT_TRUE(blind.detailsMissing);
    EXPECT_TRUE(blind.availableActions.isEmpty());
    EXPECT_EQ(blind.title, QStringLiteral("Waiting for approval details"));
    EXPECT_EQ(blind.description, std::nullopt);
    EXPECT_EQ(blind.statusLabel, QStringLiteral("Waiting"));
    EXPECT_EQ(blind.stateDetail,
        QStringLiteral("The agent is waiting for approval, but the action details are "
                       "unavailable. Wait for current details, or use Stop to stop the run."));

    // Refusing needs no knowledge of what is being refused, so a request whose only answer is a
    // denial stays answerable without details.
    generic.actions = {QStringLiteral("deny")};
    const auto denyOnly = ApprovalCardViewModel::make(generic, turn, D::pending);
    ASSERT_EQ(denyOnly.availableActions.size(), 1);
    EXPECT_EQ(denyOnly.availableActions[0].label, QStringLiteral("Deny"));
    // Once there is something to answer, the request's own title is shown in place of the waiting
    // text. The generic description is still left out.
    EXPECT_EQ(denyOnly.title, QStringLiteral("APPROVE HERMES ACTION?"));
    EXPECT_EQ(denyOnly.description, std::nullopt);
    EXPECT_EQ(denyOnly.statusLabel, QStringLiteral("Pending"));
    EXPECT_EQ(denyOnly.stateDetail,
        QStringLiteral("The agent is waiting for approval, but the action details are "
                       "unavailable. Deny it, or use Stop to stop the run."));

    // An empty word is no denial.
    generic.actions = {QStringLiteral("deny"), QStringLiteral(" ")};
    EXPECT_TRUE(ApprovalCardViewModel::make(generic, turn, D::pending).availableActions.isEmpty());
}

// A single specific part is enough to count as details, and the flag overrides all the parts: the
// first row has a real title, description and tool and is still missing its details.
TEST(ApprovalCardViewModel, DetailsAreMissingOnlyWhenEveryPartIsGeneric)
{
    struct Case
    {
        const char *name;
        bool flag;
        const char16_t *title;
        std::optional<const char16_t *> description;
        std::optional<const char16_t *> toolName;
        bool expected;
    };
    const std::nullopt_t none = std::nullopt;
    // The texts are compared without regard to case, outer blanks or outer full stops, so
    // "..Hermes is waiting for approval.." matches a known placeholder. An absent description or
    // tool counts as generic, and so does a tool that is merely called "tool".
    const Case cases[] = {
        {"runtime flag", true, u"Deploy?", u"Ships it", u"deploy", true},
        {"all generic", false, u" approve terminal command? ", u"..Hermes is waiting for approval..", none, true},
        {"tool named tool", false, u"Approval required", u"approval required", u"TOOL", true},
        {"no description", false, u"approval required", none, none, true},
        {"real tool", false, u"Approval required", none, u"terminal", false},
        {"real title", false, u"Deploy?", none, none, false},
        {"real description", false, u"Approval required", u"Deletes the branch", none, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Carries an absent table entry over as nullopt, keeping the "none" rows distinct from
        // empty text.
        const auto text = [](std::optional<const char16_t *> t) {
            return t ? std::optional<QString>(QString::fromUtf16(*t)) : std::nullopt;
        };
        EXPECT_EQ(ApprovalCardViewModel::detailsAreMissing(c.flag, QString::fromUtf16(c.title), text(c.description),
                      text(c.toolName)),
            c.expected);
    }
}

// Outside pending, the state alone withholds the answers.
TEST(ApprovalCardViewModel, SettledStatesOfferNothing)
{
    struct Case
    {
        D state;
        const char16_t *label;
        const char16_t *detail;
    };
    const Case cases[] = {
        {D::submitting, u"Submitting", u"Approval is being sent. The run will resume after Hermes confirms."},
        {D::resolved, u"Resolved", u"Approval resolved. Waiting for the run to continue or finish."},
        {D::failed, u"Failed", u"Approval failed. Wait for the latest run state before trying again."},
        {D::stale, u"Stale", u"This approval is no longer current. Wait for the latest run state before acting."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(json::rawValue(c.state).latin1());
        // The request is one that would offer "once" if it were pending, with a turn and a version
        // of 3, so the empty list can only come from the state.
        const auto card = ApprovalCardViewModel::make(request({QStringLiteral("once")}), turn, c.state);
        EXPECT_TRUE(card.availableActions.isEmpty());
        EXPECT_EQ(card.displayState, c.state);
        EXPECT_EQ(card.statusLabel, QString::fromUtf16(c.label));
        EXPECT_EQ(card.stateDetail, QString::fromUtf16(c.detail));
        EXPECT_EQ(card.accessibilityHint, card.stateDetail);
    }

    // Missing details outside pending: the title says so.
    HermesApprovalRequest missing = request({QStringLiteral("deny")});
    // The flag is set by hand while the title stays specific. A lone denial kept the request's
    // title in the pending case above; here the card is resolved, nothing can be answered, and the
    // waiting text takes its place.
    missing.detailsMissing = true;
    EXPECT_EQ(ApprovalCardViewModel::make(missing, turn, D::resolved).title,
        QStringLiteral("Waiting for approval details"));
}

TEST(ApprovalCardViewModel, EmptyIdsAndTextsFallBack)
{
    HermesApprovalRequest bare;
    bare.id = QStringLiteral("  ");
    bare.runId = QStringLiteral(" ");
    bare.evidenceVersion = 1;
    bare.title = QStringLiteral(" ");
    bare.description = QStringLiteral("");
    // The tool name is the one real detail in this request. Without it the blank title would count
    // as generic and the card would be titled "Waiting for approval details" instead of "Approval
    // required".
    bare.toolName = QStringLiteral("deploy");
    bare.actions = {QStringLiteral("once")};
    const auto card = ApprovalCardViewModel::make(bare, QStringLiteral(" "), D::pending);
    EXPECT_EQ(card.approvalId, QStringLiteral("local-approval"));
    EXPECT_EQ(card.id, QStringLiteral("approval:local-approval"));
    EXPECT_EQ(card.runId, std::nullopt);
    EXPECT_EQ(card.turnId, std::nullopt);
    EXPECT_EQ(card.title, QStringLiteral("Approval required"));
    EXPECT_EQ(card.description, std::nullopt);
    // Parts that are absent leave no gap: the description and the run id are skipped together with
    // their separators. The state reads Waiting because the blank turn id leaves nothing to answer
    // with.
    EXPECT_EQ(card.accessibilityLabel,
        QStringLiteral("Approval request. Approval required. Tool deploy. State Waiting. Approval local-approval"));

    // The card above has no actions to look at, so they are built directly, with a usable turn, to
    // show that the fallback approval id also goes into the action's id.
    const auto actions = ApprovalCardAction::offered({QStringLiteral("once")}, card.approvalId, std::nullopt,
        QStringLiteral("t"), 1, false, std::nullopt);
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0].id, QStringLiteral("approval-action:local-approval:once"));
}

TEST(ApprovalRecordViewModel, NamesTheOtherDeviceAndTheAutomaticDecline)
{
    const QUuid id = QUuid::fromString(QStringLiteral("6f1c2a9e-1b2c-4d3e-8f40-abcdefabcdef"));
    // Not const: the platform and the day count are added to this one record step by step, and
    // each view model is made from it as it stands at that moment.
    ApprovalRecord record{.id = id, .subject = QStringLiteral("Deploy"), .approved = true};
    const auto here = ApprovalRecordViewModel::make(record);
    // The UUID is written in capitals and without braces, while QUuid's own text form is lower
    // case and in braces. Code that looks a record up by this id has to build it the same way.
    EXPECT_EQ(here.id, QStringLiteral("approval-record:6F1C2A9E-1B2C-4D3E-8F40-ABCDEFABCDEF"));
    EXPECT_EQ(here.subject, QStringLiteral("Deploy"));
    EXPECT_TRUE(here.approved);
    EXPECT_EQ(here.device, std::nullopt);
    EXPECT_EQ(here.declinedAutomaticallyAfterDays, std::nullopt);

    // The mac platform is worded as "your computer", unlike the other two, which carry their
    // product names.
    const std::pair<DevicePlatform, const char *> devices[] = {{DevicePlatform::iphone, "your iPhone"},
        {DevicePlatform::ipad, "your iPad"}, {DevicePlatform::mac, "your computer"}};
    for (const auto &[platform, name] : devices) {
        record.elsewhere = platform;
        EXPECT_EQ(ApprovalRecordViewModel::make(record).device, QLatin1String(name));
    }
    // The platform from the last pass of the loop is still set, so this record has a device and a
    // day count at once.
    record.declinedAutomaticallyAfterDays = 7;
    EXPECT_EQ(ApprovalRecordViewModel::make(record).declinedAutomaticallyAfterDays, 7);

    // One is the only count tried here that takes the singular; zero reads "0 days".
    EXPECT_EQ(ApprovalRecordViewModel::declinedAutomaticallyText(1),
        QStringLiteral("Declined automatically after 1 day"));
    EXPECT_EQ(ApprovalRecordViewModel::declinedAutomaticallyText(7),
        QStringLiteral("Declined automatically after 7 days"));
    EXPECT_EQ(ApprovalRecordViewModel::declinedAutomaticallyText(0),
        QStringLiteral("Declined automatically after 0 days"));
}
