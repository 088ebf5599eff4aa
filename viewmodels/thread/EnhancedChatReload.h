#pragma once

#include "base/async/Cancellation.h"
#include "services/changefeed/RefreshOutcome.h"

#include <QCoro/QCoroTask>

namespace quorell {

class EnhancedChatModel;

// Keeps an open thread current after its first load: the reload the change
// feed asks for (which may find the thread deleted), the refresh when the
// application becomes active and the one another part of the program asks
// for with "threadMessagesShouldRefresh", and the one once the signed-in
// person is known. A deleted thread is closed once
// per run of the program, however many screens meet it. Part of
// EnhancedChatModel, which owns it.
class EnhancedChatReload
{
public:
    explicit EnhancedChatReload(EnhancedChatModel &model)
        : m_model(model)
    {
    }

    // Never fails: a failure is an outcome for the change feed.
    QCoro::Task<RefreshOutcome> reloadAfterThreadChange(CancellationToken token);
    QCoro::Task<void> refreshAfterActivation();
    QCoro::Task<void> refreshOnRequest();
    // The signed-in person's record came after the screen read its timeline:
    // the history lines that are that person's (answered approvals, stops)
    // need it, so the timeline is read again.
    QCoro::Task<void> refreshAfterPersonKnown();
    void handleDeletedThread();

private:
    EnhancedChatModel &m_model;
};

} // namespace quorell
