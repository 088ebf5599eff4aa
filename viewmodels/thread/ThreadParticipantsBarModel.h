#pragma once

#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/Members.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class ThreadService;

// The logic of a thread's people bar: who is in the thread, who may still be
// added, and the loads and adds that change the host's participant list.
// Loads and adds fail silently: the list stays as it was. Main thread only.
class ThreadParticipantsBarModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        ThreadService &threads;
        // The host owns the thread's participants; the bar reads and replaces them.
        std::function<QList<ThreadParticipant>()> participants;
        std::function<void(const QList<ThreadParticipant> &)> setParticipants;
    };

    struct Fields
    {
        Wyrle wyrle{};
        QString threadId{};
        QList<WyrleMember> members{};
        std::optional<QString> currentUserId{};
    };

    ThreadParticipantsBarModel(Dependencies dependencies, Fields fields, QObject *parent = nullptr);
    ~ThreadParticipantsBarModel() override;

    // The members that may be added: every member but the signed-in user and
    // those already in the thread, both ignoring letter case, in members' order.
    static QList<WyrleMember> addableMembers(const QList<WyrleMember> &members,
        const std::optional<QString> &currentUserId, const QList<ThreadParticipant> &participants);
    // "Owner", "Admin" or "Member", whatever the letter case of the role.
    static QString roleLabel(const QString &role);
    // participants with added at the end, unless one has exactly its user id.
    static QList<ThreadParticipant> didAddParticipant(QList<ThreadParticipant> participants,
        const ThreadParticipant &added);

    const Wyrle &wyrle() const { return m_fields.wyrle; }
    const QString &threadId() const { return m_fields.threadId; }
    const QList<WyrleMember> &members() const { return m_fields.members; }
    QList<ThreadParticipant> participants() const { return m_deps.participants(); }
    QList<WyrleMember> addableMembers() const;
    QString participantName(const ThreadParticipant &participant) const;

    bool showAddSheet() const { return m_showAddSheet; }
    void setShowAddSheet(bool show);

    // A new thread id loads its participants again, cancelling the earlier load.
    void setThreadId(const QString &threadId);
    // Replaces what the participants are read against.
    void setMembers(const QList<WyrleMember> &members, const std::optional<QString> &currentUserId);

    // Reads the thread's participants (cached reads allowed) into the host's
    // list; an earlier load still running is cancelled.
    void loadParticipants();
    // Adds the member to the thread; on success its participant joins the
    // list once and the add sheet closes. Adds are not serialised.
    void addParticipant(const WyrleMember &member);

    enum class Field { showAddSheet, threadId, members, participants };

Q_SIGNALS:
    // The participants, the members or the sheet's state changed.
    void changed(ThreadParticipantsBarModel::Field field);

private:
    FieldNotifier<ThreadParticipantsBarModel, Field> m_notifier{*this, &ThreadParticipantsBarModel::changed};
    Dependencies m_deps;
    Fields m_fields;
    bool m_showAddSheet = false;
    TaskGroup m_tasks;
    TaskHandle m_load;
};

} // namespace quorell
