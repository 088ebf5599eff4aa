/*
 * Reads one task's Slack message asynchronously and keeps the latest reply or failure for the
 * view. Appearing and retrying both go through startRead(), each with its own handle, so that
 * leaving the screen cancels only the appearance read. A counter shared by both decides which
 * reply may still be stored.
 */
#include "viewmodels/tasks/SlackTaskMessageModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "services/tasks/TaskService.h"

#include <QtCore/QPointer>

namespace quorell {

SlackTaskMessageModel::SlackTaskMessageModel(QString taskId, Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_taskId(std::move(taskId))
    , m_dependencies(std::move(dependencies))
{
}

SlackTaskMessageModel::~SlackTaskMessageModel()
{
    // A retry's read outlives disappeared(), so both handles have to be cancelled here.
    m_appearance.cancel();
    m_retry.cancel();
}

SlackTaskMessageModel::Dependencies SlackTaskMessageModel::live(TaskService &tasks, QString userId)
{
    // The function holds the service by reference, so the service must outlive every model that
    // uses these dependencies.
    return Dependencies{
        .read =
            [&tasks](QString taskId, QString userId, CancellationToken token) {
                return tasks.slackMessage(std::move(taskId), std::move(userId), std::move(token));
            },
        .userId = std::move(userId),
    };
}

SlackTaskMessageModel::Shown SlackTaskMessageModel::shown() const
{
    // A message already read wins over a later failure: a failed read sets m_failed but leaves
    // m_message, and the old message stays on show.
    if (m_message)
        return m_message->text ? Shown::text : Shown::status;
    return m_failed ? Shown::failure : Shown::reading;
}

QString SlackTaskMessageModel::statusSentence(const QString &status)
{
    if (status == SlackTaskMessage::directMessageStatus)
        return QStringLiteral("Quorell can't read direct messages. Open it in Slack to see the message.");
    if (status == SlackTaskMessage::notReadHereStatus)
        return QStringLiteral(
            "This wyrle no longer reads that Slack conversation. Open it in Slack to see the message.");
    if (status == SlackTaskMessage::notConnectedStatus) {
        return QStringLiteral(
            "The Slack account this was sent from isn't connected any more. Open it in Slack to see the message.");
    }
    // The unavailable status and any status not known here end up with this sentence.
    return QStringLiteral("Slack didn't return this message. It may have been deleted, or Slack didn't answer.");
}

bool SlackTaskMessageModel::offersRetry(const QString &status)
{
    return status == SlackTaskMessage::unavailableStatus;
}

void SlackTaskMessageModel::appeared()
{
    m_appearance.cancel();
    startRead(m_appearance, StartRead::now);
}

void SlackTaskMessageModel::disappeared()
{
    m_appearance.cancel();
}

void SlackTaskMessageModel::retry()
{
    // The appearance read is not cancelled; its reply is dropped once the retry has taken a newer
    // number.
    startRead(m_retry, StartRead::later);
}

void SlackTaskMessageModel::startRead(TaskHandle &handle, StartRead start)
{
    auto read = [self = QPointer<SlackTaskMessageModel>(this)](CancellationToken token) -> QCoro::Task<void> {
        if (!self)
            co_return;
        // Copied out of the model, so the read's arguments do not depend on the model's member.
        const QString userId = self->m_dependencies.userId;
        // Returns before a number is taken, so without a user nothing changes and shown() stays at
        // reading.
        if (userId.isEmpty())
            co_return;
        // Numbers the reads: if appearing took 1 and a retry then takes 2, the reply to read 1
        // finds m_reads at 2 and is ignored, however late it comes.
        const quint64 reads = ++self->m_reads;
        // Clears an earlier failure before waiting, so that without a message the view goes back
        // to reading during a retry.
        self->m_notifier.assign(self->m_failed, false, Field::failed);
        QCoro::Task<Settled<SlackTaskMessage>> reading =
            settled([&] { return self->m_dependencies.read(self->m_taskId, userId, token); });
        const Settled<SlackTaskMessage> reply = co_await guarded(self, std::move(reading));
        if (reply.failure) {
            // A cancelled read is no failure to show, and an older read must not put its failure
            // over a newer one.
            if (!isCancellationError(reply.failure) && reads == self->m_reads)
                self->m_notifier.assign(self->m_failed, true, Field::failed);
            co_return;
        }
        // A reply can still arrive after the cancellation, so success is checked against the token
        // as well as the number.
        if (token.isCancelled() || reads != self->m_reads)
            co_return;
        self->m_notifier.assign(self->m_message, std::optional<SlackTaskMessage>(*reply.value), Field::message);
    };
    handle = start == StartRead::now ? startTaskNow(std::move(read)) : startTaskLater(std::move(read));
}

} // namespace quorell
