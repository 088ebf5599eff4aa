#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/slack/SlackMention.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class TaskService;

// The Slack message a task gathered from Slack stands for: read when shown,
// again on "Try Again". Only the newest read may set the message or the
// failure. The model lives inside one account's content, which goes with the
// account, so it reads for that account's user alone. Main thread only.
class SlackTaskMessageModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // Reads the task's message for that user.
        std::function<QCoro::Task<SlackTaskMessage>(QString taskId, QString userId, CancellationToken token)> read;
        // The user whose content shows the task; empty reads nothing.
        QString userId;
    };

    // Through the task service, for userId.
    static Dependencies live(TaskService &tasks, QString userId);

    SlackTaskMessageModel(QString taskId, Dependencies dependencies, QObject *parent = nullptr);
    ~SlackTaskMessageModel() override;

    const QString &taskId() const { return m_taskId; }
    const std::optional<SlackTaskMessage> &message() const { return m_message; }
    bool failed() const { return m_failed; }

    // What the body shows, first case first.
    enum class Shown { text, status, failure, reading };
    Shown shown() const;
    // The sentence for a reply without text, and whether it offers a retry.
    static QString statusSentence(const QString &status);
    static bool offersRetry(const QString &status);

    // The view came on screen: a read starts.
    void appeared();
    // The view left the screen: the running read is cancelled.
    void disappeared();
    // "Try Again": a newer read starts; the one waiting no longer counts.
    void retry();

    enum class Field { message, failed };

Q_SIGNALS:
    void changed(SlackTaskMessageModel::Field field);

private:
    enum class StartRead { now, later };
    void startRead(TaskHandle &handle, StartRead start);

    FieldNotifier<SlackTaskMessageModel, Field> m_notifier{*this, &SlackTaskMessageModel::changed};
    QString m_taskId;
    Dependencies m_dependencies;
    std::optional<SlackTaskMessage> m_message;
    bool m_failed = false;
    quint64 m_reads = 0;
    TaskHandle m_appearance; // the read started on appearing; cancelled when the view goes
    TaskHandle m_retry;      // a retry's read, which the view going away does not cancel
};

} // namespace quorell
