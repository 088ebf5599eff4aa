#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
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

// The first thread with an id among those the workspace store lists: the
// recent threads, then each wyrle's cached list in wyrle order.
using ListedThreadLookup = std::function<std::optional<Thread>(const QString &threadId)>;
ListedThreadLookup listedThreadLookup(const WorkspaceStore &store);
// The wyrles the workspace store holds, read at each call.
std::function<QList<Wyrle>()> wyrlesLookup(const WorkspaceStore &store);
// The name of the first wyrle with this id; "a wyrle" without an id or match.
QString wyrleNameOrPlaceholder(const QList<Wyrle> &wyrles, const std::optional<QString> &wyrleId);

} // namespace quorell
