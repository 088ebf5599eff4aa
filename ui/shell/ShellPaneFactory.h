#pragma once

#include <functional>

class QDialog;
class QWidget;

namespace quorell {

class ShellContentModel;
struct ShellPaneChoice;
struct ThreadActionTarget;

// Builds the screens the shell's content column hosts, one function each.
// The defaults are placeholders named for the screen they stand for, with
// what they were given as dynamic properties; each is replaced once its
// screen exists.
struct ShellPaneFactory
{
    using Make = std::function<QWidget *(const ShellPaneChoice &, ShellContentModel &, QWidget *parent)>;
    // Passes new values to a screen whose identity stayed.
    using Update = std::function<void(QWidget &, const ShellPaneChoice &, ShellContentModel &)>;
    using MakeSheet = std::function<QDialog *(const ThreadActionTarget &, ShellContentModel &, QWidget *parent)>;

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
    Update update;
    // The share-as-proposal sheet, a window-modal dialog.
    MakeSheet proposalComposer;

    static ShellPaneFactory placeholders();
    // The maker of a choice's screen; null for the notice and the bare background.
    const Make *makerFor(const ShellPaneChoice &choice) const;
};

} // namespace quorell
