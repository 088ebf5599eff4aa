#pragma once

#include "models/workspace/WorkspaceMCPTokenMetadata.h"

#include <QtCore/QObject>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class WorkspaceMCPManagementViewModel;

// The arguments as the call shows them, or why it cannot be approved here.
QString toolCallArgumentsText(const WorkspaceMCPToolCall &call);

// The review of one tool call that waits: found again in the keys model's
// calls at every change, answered at most once. The answer finishes after
// the review has gone; its failure shows in the keys page's alert.
class WorkspaceMCPToolCallReviewModel final : public QObject
{
    Q_OBJECT

public:
    WorkspaceMCPToolCallReviewModel(QString callId, std::shared_ptr<WorkspaceMCPManagementViewModel> model,
        AccessibilityAnnouncer &announcer, std::function<void()> dismiss, QObject *parent = nullptr);

    // The call while it still waits; none once answered or gone.
    std::optional<WorkspaceMCPToolCall> currentCall() const;
    bool isAnswering() const { return m_isAnswering; }
    bool canApprove() const;
    QString wyrleName(const WorkspaceMCPToolCall &call) const;

    // Approve or deny; a second press while one runs does nothing.
    void answer(bool approve);
    QCoro::Task<void> answerNow(bool approve);

Q_SIGNALS:
    void changed();

private:
    QString m_callId;
    std::shared_ptr<WorkspaceMCPManagementViewModel> m_model;
    AccessibilityAnnouncer &m_announcer;
    std::function<void()> m_dismiss;
    bool m_isAnswering = false;
};

} // namespace quorell
