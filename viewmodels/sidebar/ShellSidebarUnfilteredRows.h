#pragma once

#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "viewmodels/sidebar/ConversationActivity.h"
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
// a search keystroke only filters them.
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
        // Without its fallback agent name, which is each thread's own.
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

    // The rows of these inputs: the kept ones when the inputs are those they
    // were made of, else made anew and kept.
    const QList<ShellSidebarThreadRow> &rows(Inputs inputs);
    // The threads of rows(inputs), in their order.
    const QList<Thread> &threads(Inputs inputs);
    // The next call makes the rows anew (a live session changed).
    void forget();
    // The archived rows of these inputs (sidebarrows::archivedRows), kept alike.
    const QList<Thread> &archived(ArchivedInputs inputs);

private:
    ActivityOf m_activityOf;
    std::optional<Inputs> m_inputs;
    QList<ShellSidebarThreadRow> m_rows;
    std::optional<QList<Thread>> m_threads;
    std::optional<ArchivedInputs> m_archivedInputs;
    QList<Thread> m_archived;
};

} // namespace quorell
