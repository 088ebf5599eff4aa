#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
struct SlackDraft;
struct SlackDraftResult;

// Slack reply drafts waiting for the user's decision. Both calls need the ID
// token and the account key; the draft id goes into the path as one encoded
// segment.
namespace SlackDraftsAPI {

// GET "/slack/drafts", strict array.
APIRequestSpec pendingSlackDraftsSpec();
// The pending drafts in the reply's order; sent only while expectedUserId
// (when given) is signed in.
QCoro::Task<QList<SlackDraft>> pendingSlackDrafts(std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token = {});
// POST "/slack/drafts/" + encoded id + "/approve" (send) or "/decline", strict;
// sent without a body, the reply decodes as a SlackDraftResult.
APIRequestSpec slackDraftDecisionSpec(const QString &draftId, bool approve);
// Sends (approve) or declines the draft, only while expectedUserId is signed in.
QCoro::Task<SlackDraftResult> decideSlackDraft(QString draftId, bool approve, QString expectedUserId, APIClient &client,
    CancellationToken token = {});

} // namespace SlackDraftsAPI

} // namespace quorell
