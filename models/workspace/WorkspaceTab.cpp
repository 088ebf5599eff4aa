/*
 * Describes the pages a workspace tab can show and builds the tab for one. A WorkspaceTabType
 * pairs a kind with a payload, either a whole Thread or a string id, and the kind tells what that
 * id means. WorkspaceTab::from takes the id and title from the thread itself, or else from the
 * table in tabText, and gives no tab for kinds that have no entry there.
 */
#include "models/workspace/WorkspaceTab.h"

namespace quorell {

namespace {

using Kind = WorkspaceTabType::Kind;

// Both pointers refer to string literals, so a TabText can be copied and returned freely.
struct TabText
{
    const char *id; // the prefix, for pages of one wyrle
    const char *title;
};

// The id (or id prefix) and title of every kind with a tab but a thread page.
std::optional<TabText> tabText(Kind kind)
{
    // A thread page is missing here because WorkspaceTab::from names it from its thread; editRole
    // and wyrleSettings get no tab at all. Prefixes end in a hyphen because an id is appended to
    // them.
    switch (kind) {
    case Kind::thread:
    case Kind::editRole:
    case Kind::wyrleSettings:
        return std::nullopt;
    case Kind::draftThread:
        return TabText{"draft-thread-", "New Thread"};
    case Kind::addRole:
        return TabText{"add-role-", "New Agent"};
    case Kind::memoryList:
        return TabText{"memory-list-", "Memory"};
    case Kind::hub:
        return TabText{"hub-", "Hub"};
    case Kind::assets:
        return TabText{"assets-", "Assets"};
    case Kind::tasks:
        return TabText{"tasks-", "Tasks"};
    case Kind::wyrleAgents:
        return TabText{"wyrle-agents-", "Agents"};
    case Kind::wyrlePeople:
        return TabText{"wyrle-people-", "People"};
    case Kind::profile:
        return TabText{"profile", "Profile"};
    case Kind::settings:
        return TabText{"settings", "Settings"};
    case Kind::providerKeys:
        return TabText{"provider-keys", "AI connections"};
    case Kind::budget:
        return TabText{"budget", "Budgets"};
    case Kind::connectedApps:
        return TabText{"connected-apps", "Connections"};
    case Kind::usage:
        return TabText{"usage", "Budgets & Usage"};
    case Kind::scheduledTasks:
        return TabText{"scheduled-tasks", "Automations"};
    case Kind::learningAndSkills:
        return TabText{"learning-and-skills", "Learning & Skills"};
    case Kind::localCodeFiles:
        return TabText{"local-code-files", "Local Code & Files"};
    case Kind::fileAccess:
        return TabText{"file-access", "File Access"};
    case Kind::terms:
        return TabText{"terms", "Terms & Conditions"};
    case Kind::privacy:
        return TabText{"privacy", "Privacy Policy"};
    case Kind::activity:
        return TabText{"activity", "Activity"};
    }
    return std::nullopt;
}

} // namespace

// The factories below return a braced kind and id, which compiles only while this constructor is
// not explicit.
WorkspaceTabType::WorkspaceTabType(Kind kind, QString id)
    : m_kind(kind)
    , m_payload(std::move(id))
{
}

WorkspaceTabType WorkspaceTabType::thread(Thread thread)
{
    // The constructor can only store a string, so the thread replaces that payload before the
    // value is returned. Equality relies on Kind::thread going with a Thread payload.
    WorkspaceTabType type(Kind::thread);
    type.m_payload = std::move(thread);
    return type;
}

WorkspaceTabType WorkspaceTabType::draftThread(QString wyrleId)
{
    return {Kind::draftThread, std::move(wyrleId)};
}

WorkspaceTabType WorkspaceTabType::addRole(QString wyrleId)
{
    return {Kind::addRole, std::move(wyrleId)};
}

WorkspaceTabType WorkspaceTabType::editRole(QString roleId)
{
    // The string is a role's id here, not a wyrle's; wyrleId() and roleId() check the kind to keep
    // the two apart.
    return {Kind::editRole, std::move(roleId)};
}

WorkspaceTabType WorkspaceTabType::memoryList(QString wyrleId)
{
    return {Kind::memoryList, std::move(wyrleId)};
}

WorkspaceTabType WorkspaceTabType::wyrleSettings(QString wyrleId)
{
    return {Kind::wyrleSettings, std::move(wyrleId)};
}

WorkspaceTabType WorkspaceTabType::hub(QString wyrleId)
{
    return {Kind::hub, std::move(wyrleId)};
}

WorkspaceTabType WorkspaceTabType::assets(QString wyrleId)
{
    return {Kind::assets, std::move(wyrleId)};
}

WorkspaceTabType WorkspaceTabType::tasks(QString wyrleId)
{
    return {Kind::tasks, std::move(wyrleId)};
}

WorkspaceTabType WorkspaceTabType::wyrleAgents(QString wyrleId)
{
    return {Kind::wyrleAgents, std::move(wyrleId)};
}

WorkspaceTabType WorkspaceTabType::wyrlePeople(QString wyrleId)
{
    return {Kind::wyrlePeople, std::move(wyrleId)};
}

const Thread *WorkspaceTabType::threadPayload() const
{
    // Null unless the payload is a Thread. The pointer leads into this object, so it must not
    // outlive it or a change of its payload.
    return std::get_if<Thread>(&m_payload);
}

std::optional<QString> WorkspaceTabType::wyrleId() const
{
    const QString *id = std::get_if<QString>(&m_payload);
    // A string payload gives a value even when it is empty, so a result that is present does not
    // prove there is a wyrle.
    if (!id || m_kind == Kind::editRole)
        return std::nullopt;
    return *id;
}

std::optional<QString> WorkspaceTabType::roleId() const
{
    const QString *id = std::get_if<QString>(&m_payload);
    // The exact counterpart of wyrleId(): a string payload answers to one of the two methods, a
    // thread payload to neither.
    if (!id || m_kind != Kind::editRole)
        return std::nullopt;
    return *id;
}

bool operator==(const WorkspaceTabType &a, const WorkspaceTabType &b)
{
    // Must come first: once the kinds agree, a thread on one side means a thread on the other, so
    // b's pointer can be dereferenced below without a check.
    if (a.m_kind != b.m_kind)
        return false;
    // A thread page stays the same page whatever else of its thread changed.
    if (const Thread *thread = a.threadPayload())
        return thread->id == b.threadPayload()->id;
    // For the other kinds the ids decide: two hub pages are equal when they belong to the same
    // wyrle.
    return a.m_payload == b.m_payload;
}

WorkspaceTab::WorkspaceTab(QString id, WorkspaceTabType type, QString title)
    : m_id(std::move(id))
    , m_type(std::move(type))
    , m_title(std::move(title))
{
}

std::optional<WorkspaceTab> WorkspaceTab::from(const WorkspaceTabType &type)
{
    // The tab takes the bare thread id, without a prefix. "Untitled" stands in only for an absent
    // title; a present but empty one is kept.
    if (const Thread *thread = type.threadPayload())
        return WorkspaceTab(thread->id, type, thread->title.value_or(QStringLiteral("Untitled")));
    const std::optional<TabText> text = tabText(type.kind());
    if (!text)
        return std::nullopt;
    // A hub page of wyrle "w1" becomes "hub-w1", while a settings page with an empty payload stays
    // "settings". Equal types therefore give equal tab ids.
    const QString id = QLatin1String(text->id) + type.wyrleId().value_or(QString());
    return WorkspaceTab(id, type, QLatin1String(text->title));
}

} // namespace quorell
