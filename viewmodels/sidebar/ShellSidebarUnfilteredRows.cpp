/*
 * Caches the unfiltered active and archived rows, so that a changed search filter runs over ready
 * rows and does not rebuild them. Each cache is keyed by its full inputs: equal inputs reuse the
 * rows, different ones rebuild them and drop the folded titles made for the old rows. The folds
 * are made at the first filtered call after a rebuild.
 */
#include "viewmodels/sidebar/ShellSidebarUnfilteredRows.h"

#include <utility>

namespace quorell {

namespace {

QList<ShellSidebarThreadRow> makeUnfilteredSidebarRows(const ShellSidebarUnfilteredRows::Inputs &inputs,
    const ShellSidebarUnfilteredRows::ActivityOf &activityOf)
{
    const QList<SharedThread> active = sidebarrows::activeThreads(inputs.wyrleThreads, inputs.archivedThreads);
    const ThreadAgentNames agentNames(inputs.wyrles, inputs.threadsByWyrleId);
    // The names live only for this call, so their address goes into a copy of the context and the
    // cached inputs do not hold it. activityOf must not keep the pointer either.
    ConversationActivity::ThreadContext context = inputs.context;
    context.agentNames = &agentNames;
    return sidebarrows::threadRows(
        active, [&](const Thread &thread) { return activityOf(thread, context); },
        [&inputs](const QString &threadId) {
            const auto unlisted = inputs.unlistedMessageAt.constFind(threadId);
            return unlisted != inputs.unlistedMessageAt.cend() ? std::optional(*unlisted) : std::nullopt;
        });
}

// The rows the filter passes, each asked with its title's fold.
template <typename Row, typename ThreadOf>
QList<Row> passing(const QList<Row> &rows, const QList<FoldedText> &titles, const ShellSidebarThreadFilter &filter,
    const ThreadOf &threadOf)
{
    // Rows and titles are matched by index, so both lists must have the same length and order.
    QList<Row> kept;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (filter(threadOf(rows.at(i)), titles.at(i)))
            kept.append(rows.at(i));
    }
    return kept;
}

} // namespace

ShellSidebarUnfilteredRows::ShellSidebarUnfilteredRows(ActivityOf activityOf)
    : m_activityOf(std::move(activityOf))
{
}

QList<ShellSidebarThreadRow> ShellSidebarUnfilteredRows::rows(Inputs inputs, const ShellSidebarThreadFilter &filter)
{
    // An empty m_inputs differs from whatever is passed, so the first call and the first one after
    // forget both build. The inputs are moved last because the build still reads them.
    if (m_inputs != inputs) {
        m_rows = makeUnfilteredSidebarRows(inputs, m_activityOf);
        m_foldedTitles.reset();
        m_inputs = std::move(inputs);
    }
    if (!filter)
        return m_rows;
    return passing(m_rows, foldedTitles(), filter,
        [](const ShellSidebarThreadRow &row) -> const Thread & { return *row.thread; });
}

// Needed when something m_activityOf reads outside Inputs has changed, which the comparison in
// rows cannot see. The archived cache is not affected.
void ShellSidebarUnfilteredRows::forget()
{
    m_inputs.reset();
}

QList<Thread> ShellSidebarUnfilteredRows::archived(ArchivedInputs inputs, const ShellSidebarThreadFilter &filter)
{
    if (m_archivedInputs != inputs) {
        m_archived = sidebarrows::archivedRows(inputs.wyrleThreads, inputs.archivedThreads, inputs.selectedWyrleId);
        m_archivedFoldedTitles.reset();
        m_archivedInputs = std::move(inputs);
    }
    if (!filter)
        return m_archived;
    return passing(m_archived, archivedFoldedTitles(), filter,
        [](const Thread &thread) -> const Thread & { return thread; });
}

const QList<FoldedText> &ShellSidebarUnfilteredRows::foldedTitles()
{
    // Filled in the order of m_rows, as passing expects. The returned reference is good only until
    // rows next rebuilds and resets the folds.
    if (!m_foldedTitles) {
        QList<FoldedText> folded;
        folded.reserve(m_rows.size());
        for (const ShellSidebarThreadRow &row : std::as_const(m_rows))
            folded.append(m_titles.of(*row.thread));
        m_foldedTitles = std::move(folded);
    }
    return *m_foldedTitles;
}

const QList<FoldedText> &ShellSidebarUnfilteredRows::archivedFoldedTitles()
{
    if (!m_archivedFoldedTitles) {
        QList<FoldedText> folded;
        folded.reserve(m_archived.size());
        for (const Thread &thread : std::as_const(m_archived))
            folded.append(m_titles.of(thread));
        m_archivedFoldedTitles = std::move(folded);
    }
    return *m_archivedFoldedTitles;
}

} // namespace quorell
