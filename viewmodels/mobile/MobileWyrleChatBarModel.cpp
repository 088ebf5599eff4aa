/*
 * Works out the title of a conversation's bar and signals only when its text really changes. A new
 * thread, changed proposals and announced updates all end in noteTitle, which compares a fresh
 * title() with the last one noted.
 */
#include "viewmodels/mobile/MobileWyrleChatBarModel.h"

#include "base/notify/NotificationBus.h"
#include "services/threads/ThreadNotifications.h"

#include <utility>

namespace quorell {

MobileWyrleChatBarModel::MobileWyrleChatBarModel(NotificationBus &bus, ProposalTitle proposalTitle,
    std::optional<Thread> thread, QObject *parent)
    : QObject(parent)
    , m_proposalTitle(std::move(proposalTitle))
    , m_thread(std::move(thread))
{
    m_shownTitle = title();
    bus.observe<DidUpdateThread>(this, [this](const DidUpdateThread &notice) { threadUpdated(notice.thread); });
}

QString MobileWyrleChatBarModel::title() const
{
    if (!m_thread)
        return QStringLiteral("New Thread");
    if (m_proposalTitle) {
        if (std::optional<QString> proposal = m_proposalTitle(m_thread->id))
            return *proposal;
    }
    // After setThread the held update may belong to an earlier thread, so its id must match before
    // it is used.
    const Thread &shown = m_updated && m_updated->id == m_thread->id ? *m_updated : *m_thread;
    return shown.title.value_or(QStringLiteral("Untitled"));
}

void MobileWyrleChatBarModel::setThread(std::optional<Thread> thread)
{
    m_thread = std::move(thread);
    noteTitle();
}

void MobileWyrleChatBarModel::proposalsChanged()
{
    noteTitle();
}

void MobileWyrleChatBarModel::threadUpdated(const Thread &thread)
{
    if (!m_thread || thread.id != m_thread->id)
        return;
    m_updated = thread;
    noteTitle();
}

void MobileWyrleChatBarModel::noteTitle()
{
    QString shown = title();
    if (shown == m_shownTitle)
        return;
    // Stored before the signal, so a slot that leads back here compares with the new text.
    m_shownTitle = std::move(shown);
    Q_EMIT titleChanged();
}

} // namespace quorell
