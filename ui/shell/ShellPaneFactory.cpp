/*
 * Maps each kind of pane to the factory member that makes its screen, with null for kinds that
 * have none.
 */
#include "ui/shell/ShellPaneFactory.h"

#include "viewmodels/shell/ShellPaneChoice.h"

namespace quorell {

// The result points at a member of this factory, so it is valid only as long as the factory lives.
const ShellPaneFactory::Make *ShellPaneFactory::makerFor(const ShellPaneChoice &choice) const
{
    using Kind = ShellPaneChoice::Kind;
    switch (choice.kind) {
    case Kind::wyrleList:
        return &wyrleList;
    case Kind::overview:
        return &overview;
    case Kind::thread:
        return &thread;
    case Kind::draftThread:
        return &draftThread;
    // Kind and member names do not always match: addRole uses agentForm, memoryList uses
    // memoryPages and assets uses assetLibrary.
    case Kind::addRole:
        return &agentForm;
    case Kind::agentsStack:
        return &agentsStack;
    case Kind::memoryList:
        return &memoryPages;
    case Kind::wyrleSettings:
        return &wyrleSettings;
    case Kind::assets:
        return &assetLibrary;
    case Kind::tasks:
        return &tasks;
    case Kind::wyrlePeople:
        return &wyrlePeople;
    case Kind::settingsWorkspace:
        return &settingsWorkspace;
    case Kind::providerKeys:
        return &providerKeys;
    case Kind::usageSettings:
        return &usageSettings;
    case Kind::connectedApps:
        return &connectedApps;
    case Kind::scheduledTasks:
        return &scheduledTasks;
    case Kind::learningSettings:
        return &learningSettings;
    case Kind::thisMac:
        return &thisMac;
    case Kind::legalPage:
        return &legalPage;
    case Kind::activity:
        return &activity;
    case Kind::unavailable:
    case Kind::nothing:
        return nullptr;
    }
    // The switch has no default, so compilers can warn about an unhandled kind; this line catches
    // values outside the enumeration.
    return nullptr;
}

} // namespace quorell
