#pragma once

#include "api/client/APIRequestSpec.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
struct KeyQuestion;

// Questions agents put to the user through workspace access keys ("person
// requests"). Both need the account key and are never sent without it.
namespace WorkspaceMCPAPI {

// GET "/mcp/workspace/person-requests", strict array; sent only while
// expectedUserId (when given) is signed in.
APIRequestSpec listPersonRequestsSpec();
QCoro::Task<QList<KeyQuestion>> listPersonRequests(std::optional<QString> expectedUserId, APIClient &client);

// POST "/mcp/workspace/person-requests/" + encoded id + "/answer", strict;
// the caller sends a KeyQuestionAnswer and decodes a KeyQuestionAnswerResult.
APIRequestSpec answerPersonRequest(const QString &requestId);

} // namespace WorkspaceMCPAPI

} // namespace quorell
