#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class WorkspaceStore;
struct Thread;
struct Wyrle;

// Where something waiting for the user comes from, as its card shows it:
// place on the first line (a thread title, ...), detail under it (a wyrle
// name, ...).
struct SourceLabels
{
    QString place{};
    QString detail{};

    friend bool operator==(const SourceLabels &, const SourceLabels &) = default;
};

// The threads the workspace store knows: the recent threads, then each
// wyrle's cached list in wyrle order (nothing for a wyrle without one).
QList<Thread> workspaceListedThreads(const WorkspaceStore &store);
// The first of threads with this id.
std::optional<Thread> firstThreadWithId(const QList<Thread> &threads, const QString &threadId);
// The name of the first wyrle with this id; "a wyrle" without an id or match.
QString wyrleNameOrPlaceholder(const QList<Wyrle> &wyrles, const std::optional<QString> &wyrleId);

} // namespace quorell
