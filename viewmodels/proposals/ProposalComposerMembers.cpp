/*
 * Loads the people of one wyrle and reports the progress field by field. Each load first resets
 * the fields, then reads, and writes its result only if no later load has started.
 */
#include "viewmodels/proposals/ProposalComposerMembers.h"

#include "base/async/GuardedAwait.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

ProposalComposerMembers::ProposalComposerMembers(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

QCoro::Task<void> ProposalComposerMembers::load(QString wyrleId, CancellationToken token)
{
    const quint64 generation = ++m_generation;
    m_notifier.assign(m_wyrleId, wyrleId, Field::wyrleId);
    m_notifier.assign(m_members, QList<WyrleMember>(), Field::members);
    m_notifier.assign(m_failed, false, Field::failed);
    m_notifier.assign(m_isLoading, true, Field::isLoading);
    // Returning here leaves the list empty and isLoading true, so the caller sees a load still
    // pending rather than a failure.
    if (token.isCancelled() || wyrleId.isEmpty() || m_deps.accountId.isEmpty())
        co_return;

    const QPointer<ProposalComposerMembers> self(this);
    Settled<QList<WyrleMember>> read = co_await guarded(self, settled(m_deps.read(wyrleId, token)));
    // If load 1 is still reading when load 2 starts, load 1 finds generation 2 here and leaves the
    // fields, isLoading included, to load 2.
    if (token.isCancelled() || generation != m_generation)
        co_return;
    if (read.value)
        m_notifier.assign(m_members, std::move(*read.value), Field::members);
    else
        m_notifier.assign(m_failed, true, Field::failed);
    m_notifier.assign(m_isLoading, false, Field::isLoading);
}

} // namespace quorell
