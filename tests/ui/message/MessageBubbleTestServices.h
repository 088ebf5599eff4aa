#pragma once

#include "api/client/APIClient.h"
#include "api/client/InstallationId.h"
#include "api/client/ServerClock.h"
#include "base/notify/NotificationBus.h"
#include "platform/net/HTTPTransport.h"
#include "services/account/BackendUser.h"
#include "services/linkpreview/LinkPreviewCache.h"
#include "services/linkpreview/LinkPreviewLoader.h"
#include "services/linkpreview/SafeWebFetcher.h"
#include "services/providers/ProviderReadinessStore.h"
#include "services/threads/PullRequestChecks.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingClipboard.h"
#include "tests/ui/cards/AssetCardTestSupport.h"
#include "ui/message/MessageBubbleServices.h"
#include "ui/message/MessageMedia.h"

#include <QtCore/QList>
#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>

#include <optional>
#include <stdexcept>
#include <utility>

namespace quorell::test {

// Everything a message bubble reaches, recorded: a clipboard in memory, a
// real analytics service over a recording client, a bus, a link loader whose
// fetcher may reach only this machine (the fake backend), chat files that
// fail unless a test serves them, no linked threads, and pull request checks
// through a signed-out client (each request fails at once). Tests change the
// public parts before asking for services().
class MessageBubbleTestServices
{
public:
    MessageBubbleServices services()
    {
        return {
            .links = links,
            .linkPreviews = loader,
            .openWebLink = [this](const QUrl &url) { openedLinks.append(url); },
            .media = *media,
            .pullRequestChecks = {.checks = signedOutChecks, .clock = clock},
            .threadLinks = threadLinks,
            .clipboard = clipboard,
            .analytics = analytics.service,
            .bus = bus,
            .requestThreadListRefresh =
                [this](std::optional<QString> wyrleId, std::optional<QString> threadId) {
                    threadListRefreshes.append({std::move(wyrleId), std::move(threadId)});
                },
            .backendUser = backendUser,
            .assetCards = assetCards,
            .providerSetup = {.readiness = readiness, .clock = clock},
        };
    }

    FakeClock clock;
    // The asset cards' doubles, whose fetches a test answers.
    AssetCardTestServices assetDoubles;
    const AssetCardServices assetCards = assetDoubles.services();
    RecordingClipboard clipboard;
    RecordedAnalytics analytics{clock};
    NotificationBus bus;
    SafeWebFetcher fetcher{clock,
        WebFetchPolicy{.allowsAddress = [](const QHostAddress &a) { return a.isLoopback(); }}};
    LinkPreviewCache linkPreviewCache{kLinkPreviewCacheLimits};
    LinkPreviewLoader loader{{.fetcher = fetcher, .cache = linkPreviewCache, .signInEpoch = [] { return quint64(1); }}};
    MessageLinkSource links = liveMessageLinkSource(loader);
    MessageMediaCaches mediaCaches;
    // A test of real media emplaces its own.
    std::optional<MessageMedia> media = MessageMedia{
        .services = MessageMediaServices{
            .chatFileBytes = [](QString, CancellationToken) -> QCoro::Task<QByteArray> {
                throw std::runtime_error("No chat files in this test.");
            },
            .signInEpoch = [] { return quint64(1); },
            .temporaryFolder = QString(),
        },
        .caches = mediaCaches,
    };
    ThreadLinkCardsContext threadLinks;
    net::HTTPTransport transport;
    ServerClock serverClock;
    FakeUserDefaults defaults;
    InstallationId installationId{defaults};
    APIClient signedOutClient{{
        .transport = transport,
        .clock = clock,
        .serverClock = serverClock,
        .info = analytics.info,
        .installationId = installationId,
        .currentFirebaseUserID = [] { return std::optional<QString>(); },
        .idToken = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
        .userKeyBase64 = [](std::optional<QString>) -> QCoro::Task<QString> { co_return QString(); },
        .isFirebaseUserChanged = [](const std::exception_ptr &) { return false; },
    }};
    PullRequestChecks signedOutChecks{signedOutClient};
    // The person's backend id in the account's session.
    BackendUser backendUser;
    // No account read lands unless a test answers one: the setup cards keep
    // what the test put into the store.
    ProviderReadinessStore readiness{{
        .loadAccounts = [](bool) -> QCoro::Task<ProviderReadinessStore::AccountRead> {
            throw std::runtime_error("No provider accounts in this test.");
        },
        .notifications = bus,
        .clock = clock,
        .accountId = QStringLiteral("uid-1"),
    }};

    QList<QUrl> openedLinks;
    QList<std::pair<std::optional<QString>, std::optional<QString>>> threadListRefreshes;
};

} // namespace quorell::test
