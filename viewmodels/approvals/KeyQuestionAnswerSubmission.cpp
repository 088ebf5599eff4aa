/*
 * Passes one written answer at a time to the send function. The m_sending flag, set in submit and
 * cleared in run, is the gate between the two.
 */
#include "viewmodels/approvals/KeyQuestionAnswerSubmission.h"

#include "base/async/TaskHandle.h"

namespace quorell {

KeyQuestionAnswerSubmission::KeyQuestionAnswerSubmission(Send send, QObject *parent)
    : QObject(parent)
    , m_send(std::move(send))
{
}

void KeyQuestionAnswerSubmission::submit(const QString &answer)
{
    if (m_sending)
        return;
    m_sending = true;
    startTaskNow([self = QPointer(this), send = m_send, answer](CancellationToken) { return run(self, send, answer); });
}

QCoro::Task<void> KeyQuestionAnswerSubmission::run(QPointer<KeyQuestionAnswerSubmission> self, Send send,
    QString answer)
{
    bool accepted = false;
    try {
        QCoro::Task<bool> sending = send(answer);
        accepted = co_await std::move(sending);
    } catch (...) {
        // The send reports failure through its result; an error counts as one.
        accepted = false;
    }
    if (!self)
        co_return;
    // Cleared before the signal, so a slot connected directly to finished can already submit the
    // next answer.
    self->m_sending = false;
    Q_EMIT self->finished(accepted);
}

} // namespace quorell
