/*
 * Shows one waiting tool call and sends the user's answer to the keys model. The call is looked up
 * by id on each request, so one answered elsewhere drops out of the review by itself. An answer
 * passes the checks in answerNow(), marks the review as answering, awaits the model and then
 * closes the review through the dismiss callback.
 */
#include "viewmodels/mcp/WorkspaceMCPToolCallReviewModel.h"

#include "base/async/TaskHandle.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "viewmodels/mcpservers/WorkspaceMCPManagementViewModel.h"

#include <QtCore/QPointer>

namespace quorell {

QString toolCallArgumentsText(const WorkspaceMCPToolCall &call)
{
    if (call.arguments)
        return *call.arguments;
    // Names still tell the user what was passed: "path" and "mode" end the sentence with "here:
    // path, mode."
    return QStringLiteral("The arguments couldn't be opened on this device, so this call can't be approved here: ")
        + call.argumentNames.join(QStringLiteral(", ")) + QStringLiteral(".");
}

WorkspaceMCPToolCallReviewModel::WorkspaceMCPToolCallReviewModel(QString callId,
    std::shared_ptr<WorkspaceMCPManagementViewModel> model, AccessibilityAnnouncer &announcer,
    std::function<void()> dismiss, QObject *parent)
    : QObject(parent)
    , m_callId(std::move(callId))
    , m_model(std::move(model))
    , m_announcer(announcer)
    , m_dismiss(std::move(dismiss))
{
    connect(m_model.get(), &WorkspaceMCPManagementViewModel::changed, this,
        [this](WorkspaceMCPManagementViewModel::Field field) {
            using F = WorkspaceMCPManagementViewModel::Field;
            if (field == F::toolCalls || field == F::wyrles)
                Q_EMIT changed();
        });
}

std::optional<WorkspaceMCPToolCall> WorkspaceMCPToolCallReviewModel::currentCall() const
{
    for (const WorkspaceMCPToolCall &call : m_model->toolCalls()) {
        if (call.id == m_callId && call.status == QLatin1String("approval_pending"))
            return call;
    }
    return std::nullopt;
}

bool WorkspaceMCPToolCallReviewModel::canApprove() const
{
    const std::optional<WorkspaceMCPToolCall> call = currentCall();
    // Approval needs readable arguments; denying does not, so a call that can't be opened can
    // still be turned down.
    return call && call->arguments && !m_isAnswering;
}

QString WorkspaceMCPToolCallReviewModel::wyrleName(const WorkspaceMCPToolCall &call) const
{
    return m_model->wyrleName(call.wyrleId);
}

void WorkspaceMCPToolCallReviewModel::answer(bool approve)
{
    startTaskNow([self = QPointer(this), approve](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->answerNow(approve);
    });
}

QCoro::Task<void> WorkspaceMCPToolCallReviewModel::answerNow(bool approve)
{
    const std::optional<WorkspaceMCPToolCall> call = currentCall();
    // Checks again what the buttons showed, since the call may have been answered or withdrawn
    // since then.
    if (m_isAnswering || !call || (approve && !call->arguments))
        co_return;
    // Set before the first suspension, so a second press finds it true. It is not reset, even
    // after a failure, as the review closes either way.
    m_isAnswering = true;
    Q_EMIT changed();
    // The answer belongs to the keys model, which this frame keeps alive:
    // leaving the review does not take the answer back.
    const QPointer<WorkspaceMCPToolCallReviewModel> self(this);
    // Model and announcer are copied into locals because this object may be gone after the await,
    // and its members with it.
    const std::shared_ptr<WorkspaceMCPManagementViewModel> model = m_model;
    AccessibilityAnnouncer &announcer = m_announcer;
    const ToolCallAnswerOutcome outcome = co_await model->answer(*call, approve);
    if (outcome == ToolCallAnswerOutcome::answered)
        announcer.announce(approve ? QStringLiteral("Approved") : QStringLiteral("Denied"));
    // Runs for each outcome, not just a successful answer. It stays last because the callback may
    // destroy this review.
    if (self && self->m_dismiss)
        self->m_dismiss();
}

} // namespace quorell
