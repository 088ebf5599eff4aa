/*
 * Maps each feature action to the two words analytics sends for it and tells which actions finish
 * at once. The words sit in one constant table indexed by the enumerator's value, so a lookup
 * needs no search. A compile-time check ties the table to the enum's order, and both name
 * functions read through the same accessor.
 */
#include "services/analytics/FeatureAction.h"

#include <array>

namespace quorell {

namespace {

// The texts are string literals, so the QLatin1String views handed out by featureName and
// actionName stay valid for the whole run.
struct Names
{
    FeatureAction action;
    const char *feature;
    const char *actionName;
};

using A = FeatureAction;

// A new action needs its row at the same position as its enumerator. threadStop, for instance, has
// value 9 and so must be the tenth row.
constexpr auto names = std::to_array<Names>({
    {A::threadCreate, "thread", "create"},
    {A::threadArchive, "thread", "archive"},
    {A::threadUnarchive, "thread", "unarchive"},
    {A::threadRename, "thread", "rename"},
    {A::threadDelete, "thread", "delete"},
    {A::threadCopyMarkdown, "thread", "copy_markdown"},
    {A::threadShareProposal, "thread", "share_proposal"},
    {A::threadCreateTasks, "thread", "create_tasks"},
    {A::threadSearch, "thread", "search"},
    {A::threadStop, "thread", "stop"},
    {A::wyrleCreate, "wyrle", "create"},
    {A::tasksCreate, "tasks", "create"},
    {A::tasksPinToday, "tasks", "pin_today"},
    {A::memoryAdd, "memory", "add"},
    {A::memoryEdit, "memory", "edit"},
    {A::memoryForget, "memory", "forget"},
    {A::agentsCreate, "agents", "create"},
    {A::agentsEdit, "agents", "edit"},
    {A::agentsDelete, "agents", "delete"},
    {A::peopleInvite, "people", "invite"},
    {A::peopleRevokeInvite, "people", "revoke_invite"},
    {A::peopleAcceptInvite, "people", "accept_invite"},
    {A::assetsCreate, "assets", "create"},
    {A::assetsSendTo, "assets", "send_to"},
    {A::assetsExport, "assets", "export"},
    {A::connectionsConnect, "connections", "connect"},
    {A::connectionsDisconnect, "connections", "disconnect"},
    {A::automationsToggleActive, "automations", "toggle_active"},
    {A::automationsEdit, "automations", "edit"},
    {A::automationsDelete, "automations", "delete"},
    {A::automationsReauthorize, "automations", "reauthorize"},
    {A::automationsRevokeEncryption, "automations", "revoke_encryption"},
    {A::approvalsApprove, "approvals", "approve"},
    {A::approvalsDeny, "approvals", "deny"},
    {A::questionsAnswer, "questions", "answer"},
    {A::proposalsApprove, "proposals", "approve"},
    {A::proposalsRequestChanges, "proposals", "request_changes"},
    {A::proposalsDecline, "proposals", "decline"},
    {A::proposalsWithdraw, "proposals", "withdraw"},
    {A::proposalsLock, "proposals", "lock"},
    {A::proposalsEdit, "proposals", "edit"},
    {A::proposalsDiscuss, "proposals", "discuss"},
    {A::proposalsStartAgent, "proposals", "start_agent"},
    {A::proposalsChooseAgent, "proposals", "choose_agent"},
    {A::proposalsDelete, "proposals", "delete"},
    {A::activityOpenItem, "activity", "open_item"},
    {A::settingsSignOut, "settings", "sign_out"},
    {A::settingsDeleteAccount, "settings", "delete_account"},
    {A::settingsNotificationsOn, "settings", "notifications_on"},
    {A::settingsLocalAgentOn, "settings", "local_agent_on"},
    {A::settingsLocalAgentOff, "settings", "local_agent_off"},
});

// The table lists every case in declaration order, so a case is its index.
constexpr bool inDeclarationOrder()
{
    // Catches swapped or misplaced rows: with threadArchive first, names[0].action would be 1
    // instead of 0.
    for (size_t i = 0; i < names.size(); ++i) {
        if (size_t(names[i].action) != i)
            return false;
    }
    // Compares the row count with the last enumerator: settingsLocalAgentOff is 50, so 51 rows are
    // needed. When an action is added after it, this line must name the new last one.
    return names.size() == size_t(A::settingsLocalAgentOff) + 1;
}
static_assert(inDeclarationOrder());

const Names &namesOf(FeatureAction action)
{
    // There is no range check here; the value must be a declared enumerator.
    return names[size_t(action)];
}

} // namespace

QLatin1String featureName(FeatureAction action)
{
    return QLatin1String(namesOf(action).feature);
}

QLatin1String actionName(FeatureAction action)
{
    return QLatin1String(namesOf(action).actionName);
}

bool isOneShot(FeatureAction action)
{
    // Actions not listed count as lasting, so a new one-shot action has to be added here. The
    // local agent switch is split: turning it off is one-shot, turning it on is not.
    switch (action) {
    case A::threadCopyMarkdown:
    case A::threadSearch:
    case A::threadStop:
    case A::activityOpenItem:
    case A::settingsSignOut:
    case A::settingsDeleteAccount:
    case A::settingsLocalAgentOff:
        return true;
    default:
        return false;
    }
}

} // namespace quorell
