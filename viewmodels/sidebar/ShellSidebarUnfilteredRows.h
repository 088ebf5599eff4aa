#pragma once

#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "models/common/FoldedText.h"
#include "viewmodels/sidebar/ConversationActivity.h"
#include "viewmodels/sidebar/ShellSidebarFoldedTitles.h"
#include "viewmodels/sidebar/ShellSidebarThreadRows.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

// The rows of the "Threads" and "Archived" sections before any search
// filter, each kept while what it is made of stays the same: working out
// every thread's activity and newest copy is the costly part of a row, and
// a search keystroke only filters them. Beside the kept rows, row for row,
// their threads' titles folded for the search, made at the first filter, so
// that a keystroke reads each row's fold without looking it up.
class ShellSidebarUnfilteredRows final
{
public:
    // What the rows are made of, but the live sessions behind each thread's
    // activity, which say so through forget(). Compared by value: Qt's shared
    // containers compare at once with an unchanged copy.
    struct Inputs
    {
        QList<Thread> wyrleThreads;
        QList<Thread> archivedThreads;
        // Name a thread's agent (agentNameForThread).
        QList<Wyrle> wyrles;
        QMap<QString, QList<Thread>> threadsByWyrleId;
        // Without agent names: the rows ask them of the lists above, and
        // only where an activity names the agent.
        ConversationActivity::ThreadContext context;
        QHash<QString, QDateTime> unlistedMessageAt;

        friend bool operator==(const Inputs &, const Inputs &) = default;
    };

    // What the archived rows are made of.
    struct ArchivedInputs
    {
        QList<Thread> wyrleThreads;
        QList<Thread> archivedThreads;
        std::optional<QString> selectedWyrleId;

        friend bool operator==(const ArchivedInputs &, const ArchivedInputs &) = default;
    };

    using ActivityOf = std::function<std::optional<ConversationActivity>(const Thread &thread,
        const ConversationActivity::ThreadContext &context)>;

    explicit ShellSidebarUnfilteredRows(ActivityOf activityOf);

    // The rows of these inputs that the filter passes (all without one):
    // the kept ones when the inputs are those they were made of, else made
    // anew and kept.
    QList<ShellSidebarThreadRow> rows(Inputs inputs, const ShellSidebarThreadFilter &filter);
    // The next call makes the rows anew (a live session changed).
    void forget();
    // The archived rows of these inputs (sidebarrows::archivedRows) that the
    // filter passes, kept alike.
    QList<Thread> archived(ArchivedInputs inputs, const ShellSidebarThreadFilter &filter);

private:
    const QList<FoldedText> &foldedTitles();
    const QList<FoldedText> &archivedFoldedTitles();

    ActivityOf m_activityOf;
    // Shared by both sections' folds, and kept across new rows: most threads
    // keep their titles.
    ShellSidebarFoldedTitles m_titles;
    std::optional<Inputs> m_inputs;
    QList<ShellSidebarThreadRow> m_rows;
    std::optional<QList<FoldedText>> m_foldedTitles;
    std::optional<ArchivedInputs> m_archivedInputs;
    QList<Thread> m_archived;
    std::optional<QList<FoldedText>> m_archivedFoldedTitles;
};

} // namespace quorell
