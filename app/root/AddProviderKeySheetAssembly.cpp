/*
 * Produces a function that opens the sheet for adding a provider key. What the sheets share is
 * made once, when the maker is built, and the rest is gathered from the root each time a sheet is
 * made.
 */
#include "app/root/AddProviderKeySheetAssembly.h"

#include "app/root/ClaudeConnectionAssembly.h"
#include "app/root/RootObjects.h"
#include "app/root/SignInSectionsAssembly.h"
#include "localagent/files/FileAccessPaths.h"
#include "services/provideraccounts/ProviderKeyFormManager.h"
#include "ui/aiconnections/AddProviderKeySheet.h"
#include "viewmodels/claude/ClaudeConnectionModel.h"

#include <QtCore/QProcessEnvironment>

#include <memory>

namespace quorell {

// The returned function keeps a reference to the root, so it must not be called after the root is
// gone.
MakeAddProviderKeySheet addProviderKeySheetMaker(RootObjects &root)
{
    // Every sheet made through this maker saves through the one manager.
    auto manager = std::make_shared<ProviderKeyFormManager>(root.session.accountProviderAccounts);
    // Composed once and captured by value, so it does not depend on this call's locals.
    const ClaudeConnectionComposition claude = claudeConnectionComposition(root);
    // Copies of this function share the one manager, which lives at least as long as one of them
    // does.
    return [&root, manager, claude](AddProviderKeySheetArguments arguments, QWidget *parent) -> QWidget * {
        RootPlatform &platform = root.platform;
        RootSession &session = root.session;
        // The home directory and the process environment are read here, for each sheet. The Claude
        // section's callback takes its own copy of the composition, so it can run after this call
        // has returned.
        return new AddProviderKeySheet(std::move(arguments),
            {
                .formManager = *manager,
                .analytics = platform.analytics,
                .setupAnalytics = platform.analytics,
                .detection = {.detectionCache = root.agents.localProviderDetection,
                    .discovery = root.agents.localProviderDiscovery,
                    .fileAccess = session.fileAccess,
                    .defaults = *platform.userDefaults,
                    .analytics = platform.analytics,
                    .home = fileaccess::realHomeDirectory(),
                    .environment = QProcessEnvironment::systemEnvironment()},
                .step2 = {.announcer = platform.announcer, .signIns = makeSignInSectionServices(platform, session)},
                // Claude for no account yet: connecting makes one.
                .makeClaudeSection = [claude](std::function<void(QString)> onConnected,
                                         QWidget *sectionParent) -> QWidget * {
                    // Each call makes a new connection, so sections do not share one.
                    return new ClaudeConnectionSection(claude.makeConnection(std::nullopt), claude.section,
                        std::move(onConnected), sectionParent);
                },
            },
            parent);
    };
}

} // namespace quorell
