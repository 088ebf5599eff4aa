#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

// The state of a new thread's screen in the narrow layout: the wyrle's
// agents loaded at each showing, the people chosen so far, and the thread
// once its composer created it, when the screen turns into that thread's.
// Main thread only.
class MobileDraftWyrleChatModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { roles, isLoadingRoles, localParticipantUserIds, createdThread };
    Q_ENUM(Field)

    struct Inputs
    {
        Wyrle wyrle{};
        // The people chosen so far, kept by the owner.
        QSet<QString> participantUserIds{};
        std::function<void(const QSet<QString> &)> onParticipantUserIdsChange{};
        std::function<void(const Thread &)> onThreadCreated{};
    };

    struct Dependencies
    {
        // The wyrle's agents from the role service, never forcing a refresh.
        std::function<QCoro::Task<QList<Role>>(QString wyrleId, CancellationToken token)> loadRoles;
        // One line of standard output (the failure line).
        std::function<void(const QString &line)> printLine;
    };

    MobileDraftWyrleChatModel(Inputs inputs, Dependencies dependencies, QObject *parent = nullptr);
    ~MobileDraftWyrleChatModel() override;

    const Wyrle &wyrle() const { return m_inputs.wyrle; }
    const QList<Role> &roles() const { return m_roles; }
    bool isLoadingRoles() const { return m_isLoadingRoles; }
    const QSet<QString> &localParticipantUserIds() const { return m_localParticipantUserIds; }
    // Set once, when the composer created the thread.
    const std::optional<Thread> &createdThread() const { return m_createdThread; }

    // The composer's changes: each is stored first, then told to the owner.
    void participantUserIdsChanged(const QSet<QString> &userIds);
    void threadCreated(const Thread &thread);

    // Each showing loads the agents; hiding ends the load.
    void shown();
    void hidden();
    const TaskHandle &load() const { return m_load; }

Q_SIGNALS:
    void changed(quorell::MobileDraftWyrleChatModel::Field field);

private:
    QCoro::Task<void> loadRoles(CancellationToken token);

    Inputs m_inputs;
    Dependencies m_deps;
    FieldNotifier<MobileDraftWyrleChatModel, Field> m_notifier{*this, &MobileDraftWyrleChatModel::changed};
    QList<Role> m_roles;
    bool m_isLoadingRoles = true;
    QSet<QString> m_localParticipantUserIds;
    std::optional<Thread> m_createdThread;
    TaskHandle m_load;
};

} // namespace quorell
