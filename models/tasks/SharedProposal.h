#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// Where a shared proposal stands; any word the app does not know is `other`.
enum class SharedProposalStatusKind { pending, changesRequested, approved, declined, withdrawn, other };
// Which round a proposal (or an answer) belongs to; unknown words are `other`.
enum class SharedProposalStageKind { initial, discussion, final, other };

SharedProposalStatusKind sharedProposalStatusKind(const QString &status);
SharedProposalStageKind sharedProposalStageKind(const QString &stage);

// One responsibility of a proposal, given to one person. Identified by id.
struct SharedProposalAssignment
{
    QString id{};
    QString userId{};
    QString userName{};
    QString responsibility{};
    bool agentChosen = false;
    std::optional<QString> agentName{};
    // "ready" (the person's agent waits to be started) or "started"; other
    // words are kept as sent.
    std::optional<QString> executionStatus{};
    std::optional<QString> taskId{};

    static auto jsonFields(); // SharedProposalFields.h
    static SharedProposalAssignment fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    // The person's agent choice in words.
    QString agentLine() const;
    // Whether the person's agent was started; none before there is anything to say.
    std::optional<QString> startLine() const;

    friend bool operator==(const SharedProposalAssignment &, const SharedProposalAssignment &) = default;
};

size_t qHash(const SharedProposalAssignment &assignment, size_t seed = 0);

// The readable part of a proposal.
struct SharedProposalContent
{
    QString title{};
    QString summary{};
    QString body{};
    QList<SharedProposalAssignment> assignments{};

    static auto jsonFields(); // SharedProposalFields.h
    static SharedProposalContent fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    friend bool operator==(const SharedProposalContent &, const SharedProposalContent &) = default;
};

size_t qHash(const SharedProposalContent &content, size_t seed = 0);

struct SharedProposal;

// One person asked to approve; identified by userId.
struct SharedProposalApprover
{
    QString userId{};
    QString name{};
    bool isAuthor = false;
    // The answer of the first round; "approved", "changes_requested" and
    // "declined" are answers, anything else means not yet.
    QString gate1State{};
    // The answer on the locked version.
    std::optional<QString> finalState{};
    std::optional<QString> comment{};

    const QString &id() const { return userId; }

    static auto jsonFields(); // SharedProposalFields.h
    static SharedProposalApprover fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    // The state word that counts for proposal now.
    QString currentState(const SharedProposal &proposal) const;
    // "Approved", "Asked for changes", "Declined" or "Waiting".
    QString stateLabel(const SharedProposal &proposal) const;

    friend bool operator==(const SharedProposalApprover &, const SharedProposalApprover &) = default;
};

size_t qHash(const SharedProposalApprover &approver, size_t seed = 0);

// One recorded answer; it has no identity of its own.
struct SharedProposalResponse
{
    QString userId{};
    QString stage{};
    qint64 version = 0;
    QString response{};
    std::optional<QString> comment{};
    QDateTime createdAt{};

    static auto jsonFields(); // SharedProposalFields.h
    static SharedProposalResponse fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    friend bool operator==(const SharedProposalResponse &, const SharedProposalResponse &) = default;
};

size_t qHash(const SharedProposalResponse &response, size_t seed = 0);

// The signed-in user's position on a proposal and what they may do with it.
struct SharedProposalViewer
{
    QString userId{};
    bool isAuthor = false;
    bool canApprove = false;
    bool canRequestChanges = false;
    bool canDecline = false;
    bool canEdit = false;
    bool canLock = false;
    // The assignments this user may choose an agent for.
    QStringList choosableAssignmentIds{};
    bool canWithdraw = false;
    bool canDiscuss = false;
    // The assignments on which this user may start the chosen agent.
    QStringList startableAssignmentIds{};

    static auto jsonFields(); // SharedProposalFields.h
    static SharedProposalViewer fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    friend bool operator==(const SharedProposalViewer &, const SharedProposalViewer &) = default;
};

size_t qHash(const SharedProposalViewer &viewer, size_t seed = 0);

// A statement one member of a wyrle puts to chosen people of it, approved
// twice: once to open a discussion, once on a version the author locks as
// final. Identified by id. Status and stage words stay as received and are
// written back unchanged; only their kinds are fixed.
struct SharedProposal
{
    using Content = SharedProposalContent;
    using Assignment = SharedProposalAssignment;
    using Approver = SharedProposalApprover;
    using Response = SharedProposalResponse;
    using Viewer = SharedProposalViewer;

    QString id{};
    QString wyrleId{};
    std::optional<QString> threadId{};
    QString authorUserId{};
    QString authorName{};
    QString status{};
    QString stage{};
    // Counts the author's revisions.
    qint64 version = 0;
    // The version locked as final.
    std::optional<qint64> lockedVersion{};
    bool discussionAuthorized = false;
    std::optional<QString> decisionId{};
    QDateTime createdAt{};
    QDateTime updatedAt{};
    std::optional<Content> content{};
    // Whether the text may be shown; content may be absent either way.
    bool contentAvailable = false;
    QList<Approver> approvers{};
    QList<Response> responses{};
    Viewer viewer{};

    static auto jsonFields(); // SharedProposalFields.h
    static SharedProposal fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    SharedProposalStatusKind statusKind() const { return sharedProposalStatusKind(status); }
    SharedProposalStageKind stageKind() const { return sharedProposalStageKind(stage); }
    // One sentence on where the proposal stands.
    QString statusText() const;
    // Who still has to choose an agent before the final version can be locked.
    std::optional<QString> agentChoiceNotice() const;

    friend bool operator==(const SharedProposal &, const SharedProposal &) = default;
};

size_t qHash(const SharedProposal &proposal, size_t seed = 0);

// A proposal waiting for the signed-in user's answer, as the pending list
// reports it. Identified by id.
struct PendingSharedProposal
{
    QString id{};
    QString wyrleId{};
    std::optional<QString> threadId{};
    QString stage{};
    qint64 version = 0;

    static auto jsonFields(); // SharedProposalFields.h
    static PendingSharedProposal fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    friend bool operator==(const PendingSharedProposal &, const PendingSharedProposal &) = default;
};

size_t qHash(const PendingSharedProposal &pending, size_t seed = 0);

// The thread and turn in which a started agent (or a discussion) now works.
struct SharedProposalAgentStart
{
    QString threadId{};
    QString turnId{};

    static auto jsonFields(); // SharedProposalFields.h
    static SharedProposalAgentStart fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    friend bool operator==(const SharedProposalAgentStart &, const SharedProposalAgentStart &) = default;
};

size_t qHash(const SharedProposalAgentStart &start, size_t seed = 0);

} // namespace quorell
