#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"
#include "models/memory/Memory.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
struct MemoryProposal;

namespace json {
class Reader;
}

// Memory entries, document edits of an entry and the memory proposals agents
// put to the user. Every call needs the ID token and sends the account key
// when it can be had; writes, document edits and proposals are never sent
// without it. Ids go into paths as one encoded segment each.
namespace MemoryAPI {

// Absent members are left out; scope, content and isPinned always written.
struct CreateMemoryRequest
{
    std::optional<QString> wyrleId{};
    MemoryScope scope = MemoryScope::wyrle;
    std::optional<QString> title{};
    QString content{};
    std::optional<QStringList> tags{};
    std::optional<QString> sourceMessageId{};
    bool isPinned = false;
    std::optional<QStringList> fileAttachmentIds{};

    static auto jsonFields(); // MemoryAPIFields.h
    static CreateMemoryRequest fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    friend bool operator==(const CreateMemoryRequest &, const CreateMemoryRequest &) = default;
};

// Only the members given are sent.
struct UpdateMemoryRequest
{
    std::optional<QString> title{};
    std::optional<QString> content{};
    std::optional<QStringList> tags{};
    std::optional<QString> scope{};
    std::optional<bool> isPinned{};
    std::optional<QStringList> fileAttachmentIds{};

    static auto jsonFields(); // MemoryAPIFields.h
    static UpdateMemoryRequest fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    friend bool operator==(const UpdateMemoryRequest &, const UpdateMemoryRequest &) = default;
};

struct MemorySearchResponse
{
    QList<Memory> chunks{};
    qint64 totalCount = 0;

    static auto jsonFields(); // MemoryAPIFields.h
    static MemorySearchResponse fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const MemorySearchResponse &, const MemorySearchResponse &) = default;
};

// The new text and the text the edit started from, both always written.
struct DocumentEditRequest
{
    QString content{};
    QString baseContent{};

    QJsonObject toJson() const;

    friend bool operator==(const DocumentEditRequest &, const DocumentEditRequest &) = default;
};

// Applied only when changed is false and memory is given; otherwise current
// is the text the server holds.
struct DocumentEditResult
{
    bool changed = false;
    std::optional<QString> current{};
    std::optional<Memory> memory{};

    static DocumentEditResult fromJson(const json::Reader &r);
};

// "/memory/" + encoded entry id.
QString memoryPath(const QString &memoryId);
// GET "/wyrles/{id}/memory/search" or "/memory/search", always with
// "?limit=…&offset=…"; strict, the key not required.
APIRequestSpec memorySearchSpec(const std::optional<QString> &wyrleId, qint64 limit, qint64 offset);
// POST "/memory" with a CreateMemoryRequest; strict, replies a Memory.
APIRequestSpec createMemorySpec();
// PATCH memoryPath with an UpdateMemoryRequest; strict, replies a Memory.
APIRequestSpec updateMemorySpec(const QString &memoryId);
// DELETE memoryPath; an empty reply is success.
APIRequestSpec deleteMemorySpec(const QString &memoryId);
// POST memoryPath + "/document-edit" with a DocumentEditRequest; strict,
// replies a DocumentEditResult; needs the key.
APIRequestSpec documentEditSpec(const QString &memoryId);
// GET "/memory/proposals?status_filter=pending"; strict array, needs the key.
APIRequestSpec pendingProposalsSpec();
// POST "/memory/proposals/" + encoded id + "/review" with a
// MemoryProposalReviewRequest; strict, replies the proposal after the review.
APIRequestSpec memoryProposalReviewSpec(const QString &proposalId);

// Each call is sent only while expectedUserId (when given) is signed in:
// callers pass the account they captured, so a change never goes out for
// the next user.
QCoro::Task<Memory> sendCreateMemory(CreateMemoryRequest request, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token = {});
QCoro::Task<void> sendDeleteMemory(QString memoryId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token = {});
QCoro::Task<MemorySearchResponse> searchMemory(std::optional<QString> wyrleId, qint64 limit, qint64 offset,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token = {});
QCoro::Task<Memory> updateMemory(QString memoryId, UpdateMemoryRequest request, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token = {});
QCoro::Task<DocumentEditResult> editDocument(QString memoryId, DocumentEditRequest request,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token = {});
QCoro::Task<QList<MemoryProposal>> listPendingProposals(std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token = {});
QCoro::Task<MemoryProposal> reviewProposal(QString proposalId, bool approve, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token = {});

} // namespace MemoryAPI

} // namespace quorell
