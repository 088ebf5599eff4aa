#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
struct Thread;
struct ThreadClaude;
struct ThreadParticipant;

// The backend's thread endpoints. Every request requires auth and adds no
// headers; ids go into paths as one encoded segment each (an id that cannot
// throws invalidPathSegment). The builders are pure. "Key sent" below: the
// account key goes along when it can be had, and a write fails without it.
namespace ThreadsAPI {

struct AddThreadParticipantRequest;
struct CreateThreadRequest;
struct SearchThreadsRequest;
struct SearchThreadsResponse;
struct ThreadEventListResponse;
struct UpdateThreadRequest;

// "/threads/" and the encoded thread id.
QString threadPath(const QString &threadId);

// GET "/wyrles/{id}/threads?include_archived=true|false", key sent,
// strictArray of Thread.
APIRequestSpec listThreadsSpec(const QString &wyrleId, bool includeArchived);
// Sent only while expectedUserId (when given) is signed in.
QCoro::Task<QList<Thread>> listThreads(QString wyrleId, bool includeArchived, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token = {});
// POST "/wyrles/{id}/threads" with a CreateThreadRequest, key sent, Thread.
APIRequestSpec createThreadSpec(const QString &wyrleId);
// The request's wyrle goes in the path; sent only while expectedUserId is signed in.
QCoro::Task<Thread> createThread(CreateThreadRequest request, QString expectedUserId, APIClient &client,
    CancellationToken token = {});
// GET the thread path, key sent, Thread.
APIRequestSpec getThreadSpec(const QString &threadId);
// Sent only while expectedUserId is signed in (so are the operations below
// that take one).
QCoro::Task<Thread> fetchThread(QString threadId, QString expectedUserId, APIClient &client,
    CancellationToken token = {});
// PUT the thread path with an UpdateThreadRequest, never with the key
// (a title or a flag is no sealed content), Thread.
APIRequestSpec updateThreadSpec(const QString &threadId);
// Sent only while expectedUserId (when given) is signed in.
QCoro::Task<Thread> updateThread(QString threadId, UpdateThreadRequest request, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token = {});
// PUT thread path + "/claude" with a ThreadClaude, key sent, Thread.
APIRequestSpec saveThreadClaudeSpec(const QString &threadId);
QCoro::Task<Thread> saveThreadClaude(QString threadId, ThreadClaude settings, QString expectedUserId, APIClient &client,
    CancellationToken token = {});
// GET thread path + "/participants", key sent, strictArray of ThreadParticipant.
APIRequestSpec listParticipantsSpec(const QString &threadId);
QCoro::Task<QList<ThreadParticipant>> listParticipants(QString threadId, QString expectedUserId, APIClient &client,
    CancellationToken token = {});
// POST thread path + "/participants" with an AddThreadParticipantRequest,
// key sent, ThreadParticipant.
APIRequestSpec addParticipantSpec(const QString &threadId);
QCoro::Task<ThreadParticipant> addParticipant(QString threadId, AddThreadParticipantRequest request,
    QString expectedUserId, APIClient &client, CancellationToken token = {});
// POST "/threads/search" with a SearchThreadsRequest; never sent without the
// key. SearchThreadsResponse.
APIRequestSpec searchThreadsSpec();
// For whoever is signed in.
QCoro::Task<SearchThreadsResponse> searchThreads(SearchThreadsRequest request, APIClient &client,
    CancellationToken token = {});
// GET thread path + "/events?after_sequence=N", key sent, ThreadEventListResponse.
APIRequestSpec threadEventsSpec(const QString &threadId, qint64 afterSequence);
QCoro::Task<ThreadEventListResponse> fetchThreadEvents(QString threadId, qint64 afterSequence, QString expectedUserId,
    APIClient &client, CancellationToken token = {});

// PUT thread path + "/agent-handoffs" with {"enabled": ...}, never with the
// key; the updated thread.
QCoro::Task<Thread> setAgentHandoffs(QString threadId, bool enabled, APIClient &client, CancellationToken token = {});

// DELETE the thread path, never with the key, for expectedUserId when given
// (the client refuses it while another user is signed in). An empty reply
// body is success.
QCoro::Task<void> deleteThread(QString threadId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token = {});

} // namespace ThreadsAPI

} // namespace quorell
