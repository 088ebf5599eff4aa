/*
 * Supplies what the Claude connection screens need from the root objects: a factory for connection
 * models and the fixed parts of their section. The links are read once, when the composition is
 * made, whereas the session is looked at each time a connection is asked for.
 */
#include "app/root/ClaudeConnectionAssembly.h"

#include "app/root/RootObjects.h"
#include "localagent/claude/ClaudeHelperFile.h"
#include "platform/info/InfoDictionary.h"
#include "viewmodels/claude/ClaudeConnectionModel.h"

#include <QtCore/QUrl>

namespace quorell {

// A missing entry becomes an empty URL or string instead of an error, so users of the links have
// to allow for empty ones.
ClaudeConnectionLinks claudeConnectionLinks(const InfoDictionary &info)
{
    return {
        .helperDownloadPage = QUrl(info.value(InfoKey::helperDownloadUrl).value_or(QString())),
        .productDomain = info.value(InfoKey::productDomain).value_or(QString()),
        .claudeSetupPage = QUrl(info.value(InfoKey::claudeSetupUrl).value_or(QString())),
    };
}

// The factory keeps a reference to root, which must outlive it. The info dictionary is
// dereferenced right away and so must already be there.
ClaudeConnectionComposition claudeConnectionComposition(RootObjects &root)
{
    RootPlatform &platform = root.platform;
    return {
        .makeConnection =
            [&root](std::optional<QString> accountId) {
                RootSession &session = root.session;
                // The endpoint file the helper's Claude runs are reached through.
                ClaudeHelperClient helper(ClaudeHelperFile::helperFileEndpoint(session.claudeHelperFile),
                    ClaudeHelperClient::ephemeralSession());
                // Each call makes a new model with its own helper client; nothing is cached.
                return std::make_shared<ClaudeConnectionModel>(
                    ClaudeConnectionModel::Dependencies{
                        .helper = std::move(helper),
                        .launcher = session.claudeHelperLauncher,
                        .relay = root.agents.claudeRelay,
                        .api = session.api,
                        .providerAccounts = session.accountProviderAccounts,
                        .signedIn = session.signedIn,
                        .devSlot = session.deepLinkEnvironment.devSlot,
                        .clock = root.platform.clock,
                        .announcer = root.platform.announcer,
                    },
                    std::move(accountId));
            },
        .section = {.announcer = platform.announcer,
            .activity = platform.activity,
            .links = claudeConnectionLinks(*platform.info)},
    };
}

} // namespace quorell
