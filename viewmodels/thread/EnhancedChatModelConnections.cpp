// The thread screen's reaction to a wyrle starting or stopping to use an AI
// connection: the agent choices load again.

#include "viewmodels/thread/EnhancedChatModel.h"

#include "api/wyrles/AIConnectionUseChanged.h"
#include "base/notify/NotificationBus.h"
// The facade's header reads its view model inline.
#include "viewmodels/chat/ChatViewModel.h"

#include <QtCore/QPointer>

namespace quorell {

void EnhancedChatModel::observeConnectionUse()
{
    m_deps.notifications.observe<AIConnectionUseChanged>(this, [this](const AIConnectionUseChanged &n) {
        // A change that names no wyrle may be this one's.
        if (!notificationConcernsWyrle(n.wyrleId))
            return;
        const QPointer<EnhancedChatModel> self(this);
        m_tasks.startLater([self](CancellationToken) -> QCoro::Task<void> {
            if (self)
                co_await self->loadAgentChoices();
        });
    });
}

} // namespace quorell
