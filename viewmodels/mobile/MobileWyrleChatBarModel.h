#pragma once

#include "models/workspace/Thread.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class NotificationBus;

// The title of a conversation's bar in the narrow layout: "New Thread"
// before the thread exists, the proposal's title for a shared proposal's
// discussion, else the thread's own, following the thread's announced
// updates. Main thread only.
class MobileWyrleChatBarModel final : public QObject
{
    Q_OBJECT

public:
    using ProposalTitle = std::function<std::optional<QString>(const QString &threadId)>;

    MobileWyrleChatBarModel(NotificationBus &bus, ProposalTitle proposalTitle, std::optional<Thread> thread,
        QObject *parent = nullptr);

    QString title() const;
    const std::optional<Thread> &thread() const { return m_thread; }

    // The screen's newer copy of its thread, or the thread a draft created.
    void setThread(std::optional<Thread> thread);
    // The proposals held changed: the title may follow them.
    void proposalsChanged();

Q_SIGNALS:
    void titleChanged();

private:
    void threadUpdated(const Thread &thread);
    void noteTitle();

    ProposalTitle m_proposalTitle;
    std::optional<Thread> m_thread;
    // The newest copy announced for m_thread's id.
    std::optional<Thread> m_updated;
    QString m_shownTitle;
};

} // namespace quorell
