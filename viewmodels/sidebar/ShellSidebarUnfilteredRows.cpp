#include "viewmodels/sidebar/ShellSidebarUnfilteredRows.h"

namespace quorell {

namespace {

QList<ShellSidebarThreadRow> makeUnfilteredSidebarRows(const ShellSidebarUnfilteredRows::Inputs &inputs,
    const ShellSidebarUnfilteredRows::ActivityOf &activityOf)
{
    const QList<Thread> active = sidebarrows::activeThreads(inputs.wyrleThreads, inputs.archivedThreads);
    ConversationActivity::ThreadContext context = inputs.context;
    return sidebarrows::threadRows(active,
        [&](const Thread &thread) {
            context.fallbackAgentName = agentNameForThread(thread.id, inputs.wyrles, inputs.threadsByWyrleId);
            return activityOf(thread, context);
        },
        [&inputs](const QString &threadId) {
            const auto unlisted = inputs.unlistedMessageAt.constFind(threadId);
            return unlisted != inputs.unlistedMessageAt.cend() ? std::optional(*unlisted) : std::nullopt;
        },
        {});
}

} // namespace

ShellSidebarUnfilteredRows::ShellSidebarUnfilteredRows(ActivityOf activityOf)
    : m_activityOf(std::move(activityOf))
{
}

const QList<ShellSidebarThreadRow> &ShellSidebarUnfilteredRows::rows(Inputs inputs)
{
    if (m_inputs != inputs) {
        m_rows = makeUnfilteredSidebarRows(inputs, m_activityOf);
        m_threads.reset();
        m_inputs = std::move(inputs);
    }
    return m_rows;
}

const QList<Thread> &ShellSidebarUnfilteredRows::threads(Inputs inputs)
{
    const QList<ShellSidebarThreadRow> &made = rows(std::move(inputs));
    if (!m_threads) {
        QList<Thread> threads;
        threads.reserve(made.size());
        for (const ShellSidebarThreadRow &row : made)
            threads.append(row.thread);
        m_threads = std::move(threads);
    }
    return *m_threads;
}

void ShellSidebarUnfilteredRows::forget()
{
    m_inputs.reset();
}

const QList<Thread> &ShellSidebarUnfilteredRows::archived(ArchivedInputs inputs)
{
    if (m_archivedInputs != inputs) {
        m_archived = sidebarrows::archivedRows(inputs.wyrleThreads, inputs.archivedThreads, inputs.selectedWyrleId, {});
        m_archivedInputs = std::move(inputs);
    }
    return m_archived;
}

} // namespace quorell
