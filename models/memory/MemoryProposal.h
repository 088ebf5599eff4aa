#pragma once

#include "models/memory/MemoryProposalAccessKey.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// The document a memory proposal brings in from a connected drive.
struct MemoryProposalDocument
{
    QString title{};
    // How many memory items the document becomes.
    int memories = 0;
    // Every member of the wyrle will be able to read the copy.
    std::optional<bool> sharedWyrle{};

    static MemoryProposalDocument fromJson(const json::Reader &r);

    friend bool operator==(const MemoryProposalDocument &, const MemoryProposalDocument &) = default;
};

// One change to memory that an agent or an access key proposed and a person
// approves or rejects: a new item, a change of targetMemoryId, or a document
// brought in. Decoded only as the backend sends it; keys are exact.
struct MemoryProposal
{
    using Document = MemoryProposalDocument;
    using AccessKey = MemoryProposalAccessKey;

    // The wyrle id that stands for the user's own memory.
    static inline const QString personalWyrleId = QStringLiteral("personal");
    static inline const QString pendingStatus = QStringLiteral("pending");

    QString id{};
    QString wyrleId{};
    std::optional<QString> threadId{};
    // "proposed_content" on the wire.
    QString content{};
    // Raw text of a memory scope; kept whatever it holds.
    std::optional<QString> scope{};
    // "pending" while it waits for a person; kept whatever it holds.
    QString status{};
    // The proposed text can't be opened for this user.
    std::optional<bool> unreadable{};
    std::optional<Document> sourceDocument{};
    // Absent for a new item.
    std::optional<QString> targetMemoryId{};
    // True when the proposal can no longer be approved.
    std::optional<bool> stale{};
    std::optional<AccessKey> viaKey{};

    static MemoryProposal fromJson(const json::Reader &r);

    bool isPending() const { return status == pendingStatus; }
    // About the user themself: the personal wyrle or the "user" scope.
    bool isAboutUser() const;

    friend bool operator==(const MemoryProposal &, const MemoryProposal &) = default;
};

// The body that answers a proposal: "approve" or "reject", nothing else.
struct MemoryProposalReviewRequest
{
    QString action{};

    static MemoryProposalReviewRequest decision(bool approve);
    QJsonObject toJson() const;

    friend bool operator==(const MemoryProposalReviewRequest &, const MemoryProposalReviewRequest &) = default;
};

} // namespace quorell
