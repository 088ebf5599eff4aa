#pragma once

#include "models/assets/AssetEnums.h"

#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// One version of an asset put to named people of a wyrle for approval,
// inside one of its threads. Read only as the backend sends it; the status is
// strict, so a word this client does not know fails the whole proposal.
struct AssetProposal
{
    using Status = AssetProposalStatus;

    // One person asked to approve; identified by userId.
    struct Approver
    {
        QString userId{};
        QString name{};
        // Has approved the current version.
        bool approved = false;

        static Approver fromJson(const json::Reader &r);

        friend bool operator==(const Approver &, const Approver &) = default;
    };

    // What the signed-in user may do with the proposal, as the backend decided.
    struct Viewer
    {
        bool isApprover = false;
        bool hasApproved = false;
        bool canApprove = false;
        bool canAddVersion = false;
        bool canWithdraw = false;
        bool canDelete = false;

        static Viewer fromJson(const json::Reader &r);

        friend bool operator==(const Viewer &, const Viewer &) = default;
    };

    // Who actually posted the proposal: the author, or the author's agent.
    struct PostedBy
    {
        std::optional<QString> userId{};
        std::optional<QString> name{};
        bool byAgent = false;
        std::optional<QString> agentName{};

        static PostedBy fromJson(const json::Reader &r);

        friend bool operator==(const PostedBy &, const PostedBy &) = default;
    };

    QString id{};
    QString wyrleId{};
    // The thread the proposal is posted in.
    QString threadId{};
    QString authorUserId{};
    QString authorName{};
    Status status = Status::open;
    // The proposal's current version number.
    qint64 version = 0;
    // The asset that holds the current version.
    QString currentAssetId{};
    std::optional<QString> assetTitle{};
    // In the backend's order.
    QList<Approver> approvers{};
    Viewer viewer{};
    std::optional<PostedBy> postedBy{};

    static AssetProposal fromJson(const json::Reader &r);

    // The exact raw value, or nothing (no trimming, no case folding).
    static std::optional<Status> statusFromText(QStringView text);

    // The card's heading.
    QString statusLine() const;
    // Says that the author's agent sent the proposal; none unless it did.
    std::optional<QString> postedByLine() const;
    // Who has approved and who is awaited, names joined in the locale's list
    // form; none for a proposal without approvers.
    std::optional<QString> approvalsLine(const QLocale &locale = QLocale()) const;

    friend bool operator==(const AssetProposal &, const AssetProposal &) = default;
};

// A thread of a wyrle in which an asset can be proposed.
struct AssetProposalThread
{
    QString threadId{};
    // The people of the thread as the propose sheet names them after "With ",
    // in the backend's order.
    QStringList people{};

    static AssetProposalThread fromJson(const json::Reader &r);

    friend bool operator==(const AssetProposalThread &, const AssetProposalThread &) = default;
};

} // namespace quorell
