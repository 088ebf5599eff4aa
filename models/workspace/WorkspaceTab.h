#pragma once

#include "models/workspace/Thread.h"

#include <QtCore/QString>

#include <optional>
#include <variant>

namespace quorell {

// The kind of page the desktop shell opens: a thread, a page of one wyrle, or
// a person-level page. Equality only: two thread pages are the same page when
// their thread ids are equal, whatever else of the threads differs.
class WorkspaceTabType
{
public:
    enum class Kind {
        thread,
        draftThread,
        addRole,
        editRole,
        memoryList,
        wyrleSettings,
        hub,
        assets,
        tasks,
        wyrleAgents,
        wyrlePeople,
        profile,
        settings,
        providerKeys,
        budget,
        connectedApps,
        usage,
        scheduledTasks,
        learningAndSkills,
        localCodeFiles,
        fileAccess,
        terms,
        privacy,
        activity,
    };

    // A copy of the thread as it is now; later changes do not reach it.
    static WorkspaceTabType thread(Thread thread);

    // Pages of one wyrle.
    static WorkspaceTabType draftThread(QString wyrleId);
    static WorkspaceTabType addRole(QString wyrleId);
    static WorkspaceTabType editRole(QString roleId);
    static WorkspaceTabType memoryList(QString wyrleId);
    static WorkspaceTabType wyrleSettings(QString wyrleId);
    static WorkspaceTabType hub(QString wyrleId);
    static WorkspaceTabType assets(QString wyrleId);
    static WorkspaceTabType tasks(QString wyrleId);
    static WorkspaceTabType wyrleAgents(QString wyrleId);
    static WorkspaceTabType wyrlePeople(QString wyrleId);

    // Person-level pages.
    static WorkspaceTabType profile() { return WorkspaceTabType(Kind::profile); }
    static WorkspaceTabType settings() { return WorkspaceTabType(Kind::settings); }
    static WorkspaceTabType providerKeys() { return WorkspaceTabType(Kind::providerKeys); }
    static WorkspaceTabType budget() { return WorkspaceTabType(Kind::budget); }
    static WorkspaceTabType connectedApps() { return WorkspaceTabType(Kind::connectedApps); }
    static WorkspaceTabType usage() { return WorkspaceTabType(Kind::usage); }
    static WorkspaceTabType scheduledTasks() { return WorkspaceTabType(Kind::scheduledTasks); }
    static WorkspaceTabType learningAndSkills() { return WorkspaceTabType(Kind::learningAndSkills); }
    static WorkspaceTabType localCodeFiles() { return WorkspaceTabType(Kind::localCodeFiles); }
    static WorkspaceTabType fileAccess() { return WorkspaceTabType(Kind::fileAccess); }
    static WorkspaceTabType terms() { return WorkspaceTabType(Kind::terms); }
    static WorkspaceTabType privacy() { return WorkspaceTabType(Kind::privacy); }
    static WorkspaceTabType activity() { return WorkspaceTabType(Kind::activity); }

    Kind kind() const { return m_kind; }
    // The thread of a thread page; null for every other kind.
    const Thread *threadPayload() const;
    // The wyrle id of a wyrle page (draftThread ... wyrlePeople, but not
    // editRole); absent for every other kind.
    std::optional<QString> wyrleId() const;
    // The role id of editRole; absent for every other kind.
    std::optional<QString> roleId() const;

    friend bool operator==(const WorkspaceTabType &a, const WorkspaceTabType &b);

private:
    explicit WorkspaceTabType(Kind kind)
        : m_kind(kind)
    {
    }
    WorkspaceTabType(Kind kind, QString id);

    Kind m_kind;
    std::variant<std::monostate, QString, Thread> m_payload;
};

// One open page of a wyrle: its kind with an id and a title derived from it.
// Two tabs are equal when their ids are.
class WorkspaceTab
{
public:
    // The shell's own pages (a wyrle's settings, an agent's form) name their
    // tab themselves, as their title needs more than the kind.
    WorkspaceTab(QString id, WorkspaceTabType type, QString title);
    // The tab of a kind; none for editRole and wyrleSettings.
    static std::optional<WorkspaceTab> from(const WorkspaceTabType &type);

    const QString &id() const { return m_id; }
    const WorkspaceTabType &type() const { return m_type; }
    const QString &title() const { return m_title; }

    friend bool operator==(const WorkspaceTab &a, const WorkspaceTab &b) { return a.m_id == b.m_id; }

private:
    QString m_id;
    WorkspaceTabType m_type;
    QString m_title;
};

} // namespace quorell
