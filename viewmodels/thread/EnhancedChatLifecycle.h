#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskHandle.h"

#include <QCoro/QCoroTask>

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace quorell {

class ChatViewModel;
class EnhancedChatModel;
struct Thread;

// The thread screen's life on screen: appearing and disappearing, the
// change-feed registration, the keyed tasks (visit record and open-thread
// load by thread id, members and agent choices by wyrle id: started on
// appearing, cancelled on disappearing), the members and participants
// loads, and the reactions to notifications and to the inputs and view
// model changing. Part of EnhancedChatModel, which owns it.
class EnhancedChatLifecycle
{
public:
    explicit EnhancedChatLifecycle(EnhancedChatModel &model);
    // Unregisters from the change feed when still registered.
    ~EnhancedChatLifecycle();
    EnhancedChatLifecycle(const EnhancedChatLifecycle &) = delete;
    EnhancedChatLifecycle &operator=(const EnhancedChatLifecycle &) = delete;

    void appear();
    void disappear();
    QCoro::Task<void> loadWyrleMembers(bool force, CancellationToken token);
    QCoro::Task<void> loadThreadParticipants(bool force, CancellationToken token);
    bool notificationConcernsWyrle(const std::optional<QString> &wyrleId) const;
    // Whether the open-thread load of this appearance still runs: it reads
    // the thread's page, turns and event log afresh.
    bool isOpeningThread() const;

private:
    void observe();
    void observeViewModel(ChatViewModel &vm);
    void threadUpdated(const Thread &updated);
    void startForcedMembersLoad();
    void register_();
    void unregister();
    void startKeyedTasks();
    // The keyed tasks' bodies: coroutines with by-value parameters, since a
    // lambda's captures would die with the lambda while the coroutine runs.
    static QCoro::Task<void> recordVisit(QPointer<EnhancedChatModel> model);
    static QCoro::Task<void> loadOpenThread(QPointer<EnhancedChatModel> model, CancellationToken token);
    // A task of its own, run after this call; it ends with the model.
    template <typename Factory>
    void startLater(Factory factory);

    EnhancedChatModel &m_model;
    std::vector<TaskHandle> m_keyedTasks;
    // Also among the keyed tasks.
    TaskHandle m_openThreadLoad;
    bool m_previousParticipantsEmpty = true;
    bool m_previousMembersEmpty = true;
    bool m_previousIsSending = false;
};

} // namespace quorell
