/*
 * Supplies one fully filled proposal for tests to vary, both as JSON text and as a decoded record.
 * The record is decoded from the text, and the card variant starts from that record, so a change
 * to the text reaches them all. Tests also edit the text by exact replacement and expect its
 * values, so its spelling and spacing matter as much as its content.
 */
#pragma once

#include "base/json/Document.h"
#include "models/tasks/SharedProposal.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace quorell::test {

// A proposal in discussion with one assignment, every optional key present.
inline const QByteArray sharedProposalJson =
    R"({"id":"p1","wyrle_id":"w1","thread_id":"t1","author_user_id":"u1","author_name":"Ana",)"
    R"("status":"pending","stage":"discussion","version":3,"locked_version":2,)"
    R"("discussion_authorized":true,"decision_id":"d1","created_at":"2026-03-01T09:00:00Z",)"
    R"("updated_at":"2026-03-02T10:30:00Z",)"
    R"("content":{"title":"Move the launch","summary":"A week later","body":"Because QA",)"
    R"("assignments":[{"id":"a1","user_id":"u2","user_name":"Bo","responsibility":"Tell sales",)"
    R"("agent_chosen":true,"agent_name":"Scout","execution_status":"ready","task_id":"k1"}]},)"
    R"("content_available":true,)"
    R"("approvers":[{"user_id":"u2","name":"Bo","is_author":false,"gate1_state":"approved",)"
    R"("final_state":"declined","comment":"Too late"}],)"
    R"("responses":[{"user_id":"u2","stage":"initial","version":1,"response":"approve","comment":"ok",)"
    R"("created_at":"2026-03-01T09:30:00Z"}],)"
    R"("viewer":{"user_id":"u1","is_author":true,"can_approve":true,"can_request_changes":true,)"
    R"("can_decline":true,"can_edit":true,"can_lock":false,"choosable_assignment_ids":["a1"],)"
    R"("can_withdraw":true,"can_discuss":true,"startable_assignment_ids":[]}})";

// Decodes afresh on each call, so a caller may change its copy freely. If the text stops being
// readable, the error is thrown from here.
inline SharedProposal sampleSharedProposal()
{
    return json::decode<SharedProposal>(sharedProposalJson);
}

// The sample as another proposal: id, thread, version and update time.
inline SharedProposal sharedProposalCard(const QString &id, std::optional<QString> threadId, qint64 version = 3,
    const QDateTime &updatedAt = QDateTime(QDate(2026, 3, 2), QTime(10, 30), Qt::UTC))
{
    // The default version and update time equal the sample's, so a call that gives only id and
    // thread changes nothing else. Passing no thread gives a proposal without one.
    SharedProposal card = sampleSharedProposal();
    card.id = id;
    card.threadId = std::move(threadId);
    card.version = version;
    card.updatedAt = updatedAt;
    return card;
}

} // namespace quorell::test
