/*
 * Builds the root's first group out of the platform parts handed in by the caller, wiring each
 * service to members declared before it. Notices and analytics get callables instead of values, so
 * they read the identity, the current account or the sign-in epoch at the moment of use. Two of
 * those callables reach into root.session and root.chats, which are made after this group, so they
 * must not run during construction.
 */
#include "app/root/RootPlatform.h"

#include "app/root/RootObjects.h"
#include "viewmodels/signin/KeySyncModel.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include <functional>
#include <optional>

namespace quorell {

// Members are made in the order the header declares them, whatever the order here, so an
// initializer may read only what is declared above its member. The info pointer is moved out of
// given first, which is why supportMail and updateNotice read *info. The pointers info,
// userDefaults and secrets are dereferenced here and must not be null.
RootPlatform::RootPlatform(RootObjects &objects, AppRoot::Platform given)
    : root(objects)
    , journeys{signposter, runLoop}
    , info(std::move(given.info))
    , userDefaults(std::move(given.userDefaults))
    , secrets(std::move(given.secrets))
    , folders(std::move(given.folders))
    , terminate(std::move(given.terminate))
    , theme{*userDefaults}
    , themeApplier{theme, systemColorScheme}
    , typography{*userDefaults,
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/quorell"))}
    , supportMail(supportMailLink(*info))
    , updateNotice{
        .appStorePageURL = appStorePageURL(*info),
        .openURL = [](const QUrl &page) { QDesktopServices::openUrl(page); },
    }
    , keyring{*secrets}
    , identity{{.transport = transport, .secrets = keyring, .info = *info, .clock = clock}}
    , sessionKeeping{{
        .readingFailure = [this] { return identity.sessionReadingFailure(); },
        .readAgain = [this] { return identity.readSessionAgain(); },
        .keepingFailure = [this] { return identity.sessionKeepingFailure(); },
        .keepAgain = [this] { return identity.keepSessionAgain(); },
        .observe = [this](std::function<void()> onChange) { identity.setSessionKeepingObserver(std::move(onChange)); },
    }}
    , analytics{{
        .client = analyticsClient,
        .crashReports = crashReports,
        // Read only while an attempt starts or ends, never while the members are made.
        .currentAccount = [this] { return root.session.currentAccount.accountId(); },
        .info = *info,
        .clock = clock,
        .activity = activity,
    }}
    , metricReporter{analytics, metricSource}
    , linkPreviewCache{kLinkPreviewCacheLimits}
    , contentCaches{{
        [this] { linkPreviewCache.clear(); },
        [this] { messageMediaCaches.clear(); },
    }}
    , webFetcher{clock}
    , linkPreviews{{
        .fetcher = webFetcher,
        .cache = linkPreviewCache,
        .signInEpoch = [this] { return root.chats.appState.signInEpoch(); },
    }}
    , webAuthentication{clock, openInSystemBrowser}
    , googlePickerWebAuthentication{clock, openInSystemBrowser}
{
}

} // namespace quorell
