/*
 * Runs a thread's people bar on top of a participant list that the host stores: the list is read
 * through one callback and replaced through another, while the model itself holds only its fields
 * and the sheet flag. Loads and adds are coroutines in one task group; each copies the thread id
 * when it starts, awaits the service, and writes the host's list only if the call neither threw
 * nor was cancelled. The static helpers hold the filtering and merging rules and touch no state.
 */
#include "viewmodels/thread/ThreadParticipantsBarModel.h"

#include "base/async/Cancellation.h"
#include "base/async/GuardedAwait.h"
#include "services/threads/ThreadService.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <algorithm>

namespace quorell {

ThreadParticipantsBarModel::ThreadParticipantsBarModel(Dependencies dependencies, Fields fields, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_fields(std::move(fields))
{
}

ThreadParticipantsBarModel::~ThreadParticipantsBarModel() = default;

QList<WyrleMember> ThreadParticipantsBarModel::addableMembers(const QList<WyrleMember> &members,
    const std::optional<QString> &currentUserId, const QList<ThreadParticipant> &participants)
{
    // Both sides are lowercased before comparing, so a participant "AB1" hides a member "ab1".
    QSet<QString> inThread;
    for (const ThreadParticipant &participant : participants)
        inThread.insert(participant.userId.toLower());
    QList<WyrleMember> addable = WyrleMember::excludingUser(members, currentUserId);
    addable.removeIf([&](const WyrleMember &member) { return inThread.contains(member.userId.toLower()); });
    return addable;
}

QString ThreadParticipantsBarModel::roleLabel(const QString &role)
{
    const QString lowered = role.toLower();
    if (lowered == QLatin1String("owner"))
        return QStringLiteral("Owner");
    if (lowered == QLatin1String("admin"))
        return QStringLiteral("Admin");
    // An empty or unknown role also reads as Member.
    return QStringLiteral("Member");
}

QList<ThreadParticipant> ThreadParticipantsBarModel::didAddParticipant(QList<ThreadParticipant> participants,
    const ThreadParticipant &added)
{
    // A participant already listed keeps its entry; added is then dropped, not merged into it.
    const bool present = std::any_of(participants.cbegin(), participants.cend(),
        [&](const ThreadParticipant &participant) { return participant.userId == added.userId; });
    if (!present)
        participants.append(added);
    return participants;
}

QList<WyrleMember> ThreadParticipantsBarModel::addableMembers() const
{
    return addableMembers(m_fields.members, m_fields.currentUserId, participants());
}

QString ThreadParticipantsBarModel::participantName(const ThreadParticipant &participant) const
{
    return participant.displayName(m_fields.members);
}

void ThreadParticipantsBarModel::setShowAddSheet(bool show)
{
    m_notifier.assign(m_showAddSheet, show, Field::showAddSheet);
}

void ThreadParticipantsBarModel::setThreadId(const QString &threadId)
{
    if (threadId == m_fields.threadId)
        return;
    // Stored before the load starts, because loadParticipants copies the id from m_fields into its
    // task.
    m_fields.threadId = threadId;
    loadParticipants();
    m_notifier.notify(Field::threadId);
}

void ThreadParticipantsBarModel::setMembers(const QList<WyrleMember> &members,
    const std::optional<QString> &currentUserId)
{
    m_fields.members = members;
    m_fields.currentUserId = currentUserId;
    m_notifier.notify(Field::members);
}

void ThreadParticipantsBarModel::loadParticipants()
{
    // Without this, a slow answer for the previous thread could overwrite the list of the current
    // one.
    m_load.cancel();
    m_load = m_tasks.startNow([this, threadId = m_fields.threadId](CancellationToken token) -> QCoro::Task<void> {
        // The lines after the await use members without testing self, so they rely on guarded not
        // to return normally once the model is gone.
        const QPointer<ThreadParticipantsBarModel> self(this);
        QList<ThreadParticipant> loaded;
        try {
            loaded = co_await guarded(self, m_deps.threads.listParticipants(threadId, false, token));
        } catch (...) {
            co_return;
        }
        if (token.isCancelled())
            co_return;
        m_deps.setParticipants(loaded);
        m_notifier.notify(Field::participants);
    });
}

void ThreadParticipantsBarModel::addParticipant(const WyrleMember &member)
{
    // The handle is not kept, so a second add does not cancel the first.
    m_tasks.startNow(
        [this, threadId = m_fields.threadId, userId = member.userId](CancellationToken token) -> QCoro::Task<void> {
            const QPointer<ThreadParticipantsBarModel> self(this);
            ThreadParticipant added;
            try {
                added = co_await guarded(self, m_deps.threads.addParticipant(threadId, userId, token));
            } catch (...) {
                co_return;
            }
            if (token.isCancelled())
                co_return;
            // The list is read again after the await, so changes the host made during the request
            // survive.
            m_deps.setParticipants(didAddParticipant(participants(), added));
            // Set directly instead of through assign, so list and flag are both in place before
            // either notification.
            m_showAddSheet = false;
            m_notifier.notify(Field::participants);
            m_notifier.notify(Field::showAddSheet);
        });
}

} // namespace quorell
