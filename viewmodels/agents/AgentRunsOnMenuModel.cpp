/*
 * Rebuilds the "Runs on" groups when the menu opens, when its source changes while open and when
 * an opening's reload ends, and signals only if they differ from those last built.
 */
#include "viewmodels/agents/AgentRunsOnMenuModel.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

AgentRunsOnMenuModel::AgentRunsOnMenuModel(Source source, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
{
}

AgentRunsOnMenuModel::~AgentRunsOnMenuModel()
{
    m_refresh.cancel();
}

void AgentRunsOnMenuModel::update(Source source)
{
    m_source = std::move(source);
    if (m_isOpen)
        rebuild();
}

void AgentRunsOnMenuModel::needsUpdate()
{
    rebuild();
}

void AgentRunsOnMenuModel::willOpen()
{
    m_isOpen = true;
    // Without this, a refresh from an earlier opening could still rebuild the menu now that
    // m_isOpen is true again.
    m_refresh.cancel();
    const QPointer<AgentRunsOnMenuModel> self(this);
    // The opening's own action: a later update must not change what it awaits.
    std::function<QCoro::Task<void>()> onOpen = m_source.onOpen;
    m_refresh = startTaskNow([self, onOpen = std::move(onOpen)](CancellationToken token) -> QCoro::Task<void> {
        if (token.isCancelled())
            co_return;
        if (onOpen) {
            // Whatever the reload did, the open menu shows what is there now.
            try {
                QCoro::Task<void> opening = onOpen();
                co_await std::move(opening);
            } catch (...) {
            }
        }
        if (!token.isCancelled() && self && self->m_isOpen)
            self->rebuild();
    });
}

void AgentRunsOnMenuModel::didClose()
{
    m_isOpen = false;
}

void AgentRunsOnMenuModel::rebuild()
{
    QList<AgentRunsOnGroup> groups = m_source.groups ? m_source.groups() : QList<AgentRunsOnGroup>();
    // Before the first build m_displayed has no value, which differs even from an empty list, so
    // the first build emits rebuilt() in any case.
    if (m_displayed == groups)
        return;
    m_displayed = std::move(groups);
    Q_EMIT rebuilt();
}

} // namespace quorell
