#pragma once

#include "base/ref/Required.h"

class QDialog;
class QWidget;

namespace quorell {

class ShellContentModel;
struct ShellPaneChoice;
struct ThreadActionTarget;

// Builds the screens the shell's content column hosts, one function each,
// every one required. A screen whose identity stays follows the content
// model itself.
struct ShellPaneFactory
{
    using Make = Required<QWidget *(const ShellPaneChoice &, ShellContentModel &, QWidget *parent)>;
    using MakeSheet = Required<QDialog *(const ThreadActionTarget &, ShellContentModel &, QWidget *parent)>;

    Make wyrleList;
    Make overview;
    // The chat inside the shared-proposal host.
    Make thread;
    Make draftThread;
    Make agentForm;
    Make agentsStack;
    Make memoryPages;
    Make wyrleSettings;
    Make assetLibrary;
    Make tasks;
    Make wyrlePeople;
    Make settingsWorkspace;
    Make providerKeys;
    Make usageSettings;
    Make connectedApps;
    Make scheduledTasks;
    Make learningSettings;
    Make thisMac;
    Make legalPage;
    Make activity;
    // The overview's toolbar icon.
    Make wyrleIcon;
    // The share-as-proposal sheet, a window-modal dialog.
    MakeSheet proposalComposer;

    // The maker of a choice's screen; null for the notice and the bare background.
    const Make *makerFor(const ShellPaneChoice &choice) const;
};

} // namespace quorell
