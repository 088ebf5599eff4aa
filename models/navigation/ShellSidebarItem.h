#pragma once

#include <QtCore/QString>

namespace quorell {

// A place of the sidebar; only `thread` carries a value, the thread's id.
struct ShellSidebarItem
{
    enum class Kind {
        thread,
        overview,
        tasks,
        memory,
        agents,
        people,
        assets,
        connectedApps,
        automations,
        activity,
        onMe
    };

    Kind kind{Kind::overview};
    QString threadId{};

    static ShellSidebarItem thread(const QString &threadId) { return {Kind::thread, threadId}; }

    bool operator==(const ShellSidebarItem &) const = default;
};

} // namespace quorell
