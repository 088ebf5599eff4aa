#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "viewmodels/common/Binding.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;
class BackendUser;
class NotificationBus;
class WorkspaceTab;

// The state of one thread's screen in the narrow layout, around its
// timeline: the thread as last refreshed (a detail reload at each showing,
// and the thread's announced updates, both keeping how it was opened), the
// wyrle's agents loaded for the screen, whether the composer takes focus,
// and the asset page the timeline opens, held by the owner of the
// navigation when it hands in its bindings. Main thread only.
class MobileWyrleChatModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { activeThread, roles, showsAssets, assetToReveal };
    Q_ENUM(Field)

    struct Inputs
    {
        // The thread the screen was opened with: the detail reload asks for its id.
        Thread thread{};
        Wyrle wyrle{};
        // The composer takes focus at once.
        bool keepsTyping = false;
        // The owner's asset page flag and open asset; absent: the screen's own.
        std::optional<Binding<bool>> heldShowsAssets{};
        std::optional<Binding<std::optional<QString>>> heldOpenAssetId{};
    };

    struct Dependencies
    {
        NotificationBus &notifications;
        AnalyticsService &analytics;
        // The wyrle's agents from the role service, never forcing a refresh.
        std::function<QCoro::Task<QList<Role>>(QString wyrleId, CancellationToken token)> loadRoles;
        // The thread as the backend has it now.
        std::function<QCoro::Task<Thread>(QString threadId, CancellationToken token)> fetchThread;
        // The person's backend id in the content's session, whose agents a
        // shared wyrle offers; none until the user record is in.
        const BackendUser &backendUser;
        // One line of standard output (the failure lines).
        std::function<void(const QString &line)> printLine;
    };

    MobileWyrleChatModel(Inputs inputs, Dependencies dependencies, QObject *parent = nullptr);
    ~MobileWyrleChatModel() override;

    const Inputs &inputs() const { return m_inputs; }
    // What the screen shows: the input thread, then its newest copy.
    const Thread &activeThread() const { return m_activeThread; }
    // The thread-update announcements taken so far.
    int threadUpdates() const { return m_threadUpdates; }
    // The wyrle's agents as loaded, and those the signed-in person may use.
    const QList<Role> &roles() const { return m_roles; }
    QList<Role> visibleRoles() const;
    bool autoFocusComposer() const;

    // --- The asset page ------------------------------------------------------

    bool showsAssets() const;
    // true opens the page; false (it was closed) also clears assetToReveal.
    void setShowsAssets(bool shows);
    const std::optional<QString> &assetToReveal() const { return m_assetToReveal; }
    void setAssetToReveal(const std::optional<QString> &assetId);
    // The library showed the asset it opened on.
    void initialAssetRevealed(const QString &assetId);
    // The timeline's request for a place: only the assets tab opens here.
    void openTab(const WorkspaceTab &tab);

    // --- Lifecycle -------------------------------------------------------------

    // Each showing loads the agents, then the thread's details; hiding ends it.
    void shown();
    void hidden();
    const TaskHandle &load() const { return m_load; }

Q_SIGNALS:
    void changed(quorell::MobileWyrleChatModel::Field field);

private:
    QCoro::Task<void> refresh(CancellationToken token);
    void threadUpdated(const Thread &thread);
    // The copy shown keeps how the screen was opened.
    void takeThread(Thread thread);

    Inputs m_inputs;
    Dependencies m_deps;
    FieldNotifier<MobileWyrleChatModel, Field> m_notifier{*this, &MobileWyrleChatModel::changed};
    Thread m_activeThread;
    int m_threadUpdates = 0;
    QList<Role> m_roles;
    bool m_ownShowsAssets = false;
    std::optional<QString> m_assetToReveal;
    TaskHandle m_load;
};

} // namespace quorell
