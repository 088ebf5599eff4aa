#pragma once

#include <QtCore/QString>

namespace quorell {

// One analysed user action: a feature ("feature") and what was done to it
// ("action"). The case name is the feature word followed by the action.
enum class FeatureAction {
    threadCreate,
    threadArchive,
    threadUnarchive,
    threadRename,
    threadDelete,
    threadCopyMarkdown,
    threadShareProposal,
    threadCreateTasks,
    threadSearch,
    threadStop,
    wyrleCreate,
    tasksCreate,
    tasksPinToday,
    memoryAdd,
    memoryEdit,
    memoryForget,
    agentsCreate,
    agentsEdit,
    agentsDelete,
    peopleInvite,
    peopleRevokeInvite,
    peopleAcceptInvite,
    assetsCreate,
    assetsSendTo,
    assetsExport,
    connectionsConnect,
    connectionsDisconnect,
    automationsToggleActive,
    automationsEdit,
    automationsDelete,
    automationsReauthorize,
    automationsRevokeEncryption,
    approvalsApprove,
    approvalsDeny,
    questionsAnswer,
    proposalsApprove,
    proposalsRequestChanges,
    proposalsDecline,
    proposalsWithdraw,
    proposalsLock,
    proposalsEdit,
    proposalsDiscuss,
    proposalsStartAgent,
    proposalsChooseAgent,
    proposalsDelete,
    activityOpenItem,
    settingsSignOut,
    settingsDeleteAccount,
    settingsNotificationsOn,
    settingsLocalAgentOn,
    settingsLocalAgentOff,
};

QLatin1String featureName(FeatureAction action);
QLatin1String actionName(FeatureAction action);
// An action that is over as soon as it is chosen: its intent is sent, but no
// attempt stays open for a result.
bool isOneShot(FeatureAction action);

} // namespace quorell
