#pragma once

// Snapshots for the tests of the saved workspace: one with every field set,
// in its JSON text and as a record.

#include "base/json/Document.h"
#include "services/workspace/WorkspaceDiskSnapshot.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace quorell::test {

// Every key of the snapshot, each nested record with its secrets set: wyrle
// model contexts, an agent's system prompt, an automation. Dates are whole
// seconds, so it survives writing and reading as it is.
inline QByteArray fullSnapshotJson()
{
    return R"({"bootstrap_version":3,"user_id":"p1","firebase_user_id":"fb1",)"
           R"("fetched_at":"2026-03-01T09:30:00Z",)"
           R"("user":{"id":"p1","email":"a@example.com","name":"Ada","settings":{"has_completed_onboarding":true}},)"
           R"("wyrles":[{"id":"w1","name":"Studio","owner_id":"p1","model_context":"secret plans",)"
           R"("is_default":true,"created_at":"2026-03-01T10:00:00Z","updated_at":"2026-03-02T10:00:00Z"}],)"
           R"("pending_created_wyrles":[{"id":"w2","name":"New","owner_id":"p1","model_context":"draft context",)"
           R"("created_at":"2026-03-01T10:00:00Z","updated_at":"2026-03-01T10:00:00Z"}],)"
           R"("deleted_wyrle_ids":["w9","w3"],)"
           R"("recent_threads":[{"id":"t1","user_id":"p1","wyrle_id":"w1","title":"Plans",)"
           R"("created_at":"2026-03-01T11:00:00Z","last_message_at":"2026-03-01T12:00:00Z"}],)"
           R"("roles_by_wyrle_id":{"w1":[{"id":"r1","wyrle_id":"w1","name":"Scout","system_prompt":"be terse",)"
           R"("created_by":"p1","created_at":"2026-03-01T10:00:00Z","updated_at":"2026-03-01T10:00:00Z"}]},)"
           R"("threads_by_wyrle_id":{"w1":[{"id":"t1","user_id":"p1","wyrle_id":"w1",)"
           R"("created_at":"2026-03-01T11:00:00Z"}],"w2":[]},)"
           R"("members_by_wyrle_id":{"w1":[{"user_id":"p1","role":"owner","joined_at":"2026-01-01T00:00:00Z"}]},)"
           R"("provider_accounts":[{"id":"a1","provider":"openai","display_name":"Work","status":"healthy",)"
           R"("scopes":["chat"]}],)"
           R"("scheduled_tasks":[{"id":"s1","title":"Digest","prompt":"Summarise","schedule_type":"daily",)"
           R"("time_of_day":"09:00","timezone":"UTC","next_fire_at":"2026-03-02T09:00:00Z","thread_id":"t1",)"
           R"("is_active":true,"created_at":"2026-03-01T10:00:00Z","updated_at":"2026-03-01T10:00:00Z"}],)"
           R"("hub_summary_by_wyrle_id":{"w1":{"memory_chunk_count":4,"pending_proposal_count":1}}})";
}

inline WorkspaceDiskSnapshot fullSnapshot()
{
    return json::decode<WorkspaceDiskSnapshot>(fullSnapshotJson());
}

} // namespace quorell::test
