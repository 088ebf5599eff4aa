#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
struct KeyQuestion;
struct KeyQuestionAnswer;
struct KeyQuestionAnswerResult;
struct MintWorkspaceMCPTokenResponse;
struct WorkspaceMCPTokenMetadata;
struct WorkspaceMCPToolCall;

// Workspace MCP keys, the tool calls made with them, and the questions agents
// put to the user through them ("person requests"). Every request needs the
// ID token and sends the account key when it can be had; writes and the
// person requests are never sent without it. Ids go into paths as one
// encoded segment each (an id that cannot throws invalidPathSegment).
namespace WorkspaceMCPAPI {

// Absent members are left out; the wyrle id is always written.
struct MintRequest
{
    QString wyrleId{};
    std::optional<QString> threadId{};
    std::optional<QString> label{};
    std::optional<qint64> ttlHours{};
    std::optional<bool> neverExpires{};
    std::optional<bool> enableMemoryProposals{};
    std::optional<bool> enableTaskWrites{};
    std::optional<bool> enableAssetWrites{};
    std::optional<bool> enablePersonMessages{};
    std::optional<QString> agentId{};
    // Scope strings of WorkspaceMCPToolAccess.
    std::optional<QStringList> toolScopes{};

    QJsonObject toJson() const;
    friend bool operator==(const MintRequest &, const MintRequest &) = default;
};

// {"scope", "enabled"}, both always written.
struct SetAccessRequest
{
    QString scope{};
    bool enabled = false;

    QJsonObject toJson() const;
    friend bool operator==(const SetAccessRequest &, const SetAccessRequest &) = default;
};

// "/mcp/workspace/tokens/" + encoded key id.
QString tokenPath(const QString &tokenId);

// GET "/mcp/workspace/tokens", strict array.
APIRequestSpec listTokensSpec();
QCoro::Task<QList<WorkspaceMCPTokenMetadata>> listTokens(APIClient &client, CancellationToken token = {});

// POST "/mcp/workspace/tokens" with a MintRequest, strict. The reply holds
// the key itself: the caller shows it once and keeps it nowhere.
APIRequestSpec mintTokenSpec();
QCoro::Task<MintWorkspaceMCPTokenResponse> mintToken(MintRequest request, APIClient &client,
    CancellationToken token = {});

// DELETE tokenPath(id); an empty reply is success.
APIRequestSpec revokeTokenSpec(const QString &tokenId);
QCoro::Task<void> revokeToken(QString tokenId, APIClient &client, CancellationToken token = {});

// PUT tokenPath(id) + "/access" with a SetAccessRequest; an empty reply is success.
APIRequestSpec setAccessSpec(const QString &tokenId);
QCoro::Task<void> setAccess(QString tokenId, QString scope, bool enabled, APIClient &client,
    CancellationToken token = {});

// GET "/mcp/workspace/tool-calls", strict array.
APIRequestSpec listToolCallsSpec();
QCoro::Task<QList<WorkspaceMCPToolCall>> listToolCalls(APIClient &client, CancellationToken token = {});

// POST "/mcp/workspace/tool-calls/" + encoded id + "/approve" or "/reject";
// sent without a body, an empty reply is success.
APIRequestSpec decideToolCallSpec(const QString &toolCallId, bool approve);
QCoro::Task<void> decideToolCall(QString toolCallId, bool approve, APIClient &client, CancellationToken token = {});

// GET "/mcp/workspace/person-requests", strict array; sent only while
// expectedUserId (when given) is signed in.
APIRequestSpec listPersonRequestsSpec();
QCoro::Task<QList<KeyQuestion>> listPersonRequests(std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token = {});

// POST "/mcp/workspace/person-requests/" + encoded id + "/answer", strict;
// the caller sends a KeyQuestionAnswer and decodes a KeyQuestionAnswerResult.
APIRequestSpec answerPersonRequestSpec(const QString &requestId);
// Sent only while expectedUserId is signed in.
QCoro::Task<KeyQuestionAnswerResult> answerPersonRequest(QString requestId, KeyQuestionAnswer answer,
    QString expectedUserId, APIClient &client, CancellationToken token = {});

} // namespace WorkspaceMCPAPI

} // namespace quorell
