#pragma once

#include "base/ref/Required.h"

class QDialog;
class QWidget;

namespace quorell {

class MobileChatsRootModel;
struct MobileChatsStackPage;

// Builds the screens and sheets the narrow layout's chats tab hosts, one
// function each, every one required. A page it cannot make (nobody signed
// in, no wyrle to show) is null.
struct MobileChatsPageFactory
{
    // A page of the stack, or the tab's root (given no page).
    using Make = Required<QWidget *(const MobileChatsStackPage &, MobileChatsRootModel &, QWidget *parent)>;
    using MakeRoot = Required<QWidget *(MobileChatsRootModel &, QWidget *parent)>;
    // A window-modal sheet for the model's current request of its kind.
    using MakeSheet = Required<QDialog *(MobileChatsRootModel &, QWidget *parent)>;

    // The root: the selected wyrle's overview, or the wyrle-list placeholder.
    MakeRoot overview;
    MakeRoot wyrleList;

    // The places.
    Make providerKeys;
    Make tasks;
    Make wyrlePeople;
    Make assetLibrary;
    Make connectedApps;
    Make scheduledTasks;
    // The path's routes.
    Make settingsList;
    Make settingsPane;
    Make agents;
    Make agentForm;
    // The rest of the stack.
    Make wyrleSettings;
    Make memoryPages;
    Make thread;
    Make draftThread;
    // The open conversation's asset library, pushed over its screen.
    Make conversationAssets;

    MakeSheet createWyrle;
    MakeSheet addProviderKey;
    MakeSheet editProviderKey;
    MakeSheet agentEditor;
    MakeSheet proposalComposer;
};

} // namespace quorell
