#include "api/client/APIClient.h"
#include "api/client/InstallationId.h"
#include "api/client/ServerClock.h"
#include "api/provideraccounts/ProviderAccountsAPI.h"
#include "base/time/Clock.h"
#include "bench/RunTask.h"
#include "models/workspace/ProviderInitializationStatus.h"
#include "platform/defaults/SettingsUserDefaults.h"
#include "platform/info/InfoDictionary.h"
#include "platform/net/HTTPTransport.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QEventLoop>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <benchmark/benchmark.h>

#include <exception>
#include <memory>
#include <optional>

// One authorised GET with a small JSON reply from the fake backend on
// loopback: through the API client (headers, token, account key, transport,
// status check, decoding) against a bare QNetworkAccessManager GET of the
// same route.
namespace {

using namespace quorell;

const QString kProviderAccountId = QStringLiteral("acct-bench");

// The backend answering the provider account's initialization status.
struct InitializationRoute
{
    InitializationRoute()
    {
        listening = backend.listen();
        backend.on("GET", "/api/v1/provider-accounts/{id}/initialization")
            .always(fake::Reply::json(QJsonObject{{QStringLiteral("provider_account_id"), kProviderAccountId},
                {QStringLiteral("status"), QStringLiteral("ready")}}));
    }

    fake::FakeBackend backend;
    bool listening = false;
};

// Info keys that point the client at one backend.
class BackendInfo final : public InfoDictionary
{
public:
    explicit BackendInfo(const QUrl &baseUrl) : m_baseUrl(baseUrl.toString()) {}

    std::optional<QString> value(const QString &key) const override
    {
        return key == InfoKey::quorellApiUrl ? std::optional(m_baseUrl) : std::nullopt;
    }
    QString version() const override { return QStringLiteral("0.1.0"); }
    QString buildNumber() const override { return QStringLiteral("1"); }

private:
    QString m_baseUrl;
};

// A client with a signed-in user whose token and key are at hand at once.
struct SignedInClient
{
    explicit SignedInClient(const QUrl &baseUrl) : info(baseUrl) {}

    BackendInfo info;
    QTemporaryDir folder;
    SettingsUserDefaults defaults{folder.filePath(QStringLiteral("defaults.ini"))};
    InstallationId installationId{defaults};
    net::HTTPTransport transport;
    SystemClock clock;
    ServerClock serverClock;
    APIClient client{{
        .transport = transport,
        .clock = clock,
        .serverClock = serverClock,
        .info = info,
        .installationId = installationId,
        .currentFirebaseUserID = [] { return std::optional<QString>(QStringLiteral("uid-bench")); },
        .idToken = [](QString) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("id-token"); },
        .userKeyBase64 = [](std::optional<QString>) -> QCoro::Task<QString> {
            co_return QStringLiteral("a2V5LWJ5dGVzLWtleS1ieXRlcy1rZXktYnl0ZXMtMzI=");
        },
        .isFirebaseUserChanged = [](const std::exception_ptr &) { return false; },
    }};
};

// The bytes of one GET, waited for in a loop of its own as the client's are.
QByteArray bareGet(QNetworkAccessManager &manager, const QNetworkRequest &request)
{
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    return reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
}

void APIRequest_floor(benchmark::State &state)
{
    InitializationRoute route;
    if (!route.listening)
        return state.SkipWithError("the backend could not listen");
    QNetworkAccessManager manager;
    QUrl url = route.backend.apiUrl();
    url.setPath(url.path() + QStringLiteral("/provider-accounts/") + kProviderAccountId
        + QStringLiteral("/initialization"));
    const QNetworkRequest request(url);
    if (bareGet(manager, request).isEmpty())
        return state.SkipWithError("the bare GET failed");
    for (auto _ : state)
        benchmark::DoNotOptimize(bareGet(manager, request));
}

void APIRequest_client(benchmark::State &state)
{
    InitializationRoute route;
    if (!route.listening)
        return state.SkipWithError("the backend could not listen");
    SignedInClient signedIn(route.backend.baseUrl());
    const APIRequestSpec spec = ProviderAccountsAPI::initializationStatus(kProviderAccountId);
    try {
        bench::runTask(signedIn.client.request<ProviderInitializationStatus>(spec));
        for (auto _ : state)
            benchmark::DoNotOptimize(bench::runTask(signedIn.client.request<ProviderInitializationStatus>(spec)));
    } catch (const std::exception &) {
        state.SkipWithError("the client's request failed");
    }
}

} // namespace

BENCHMARK(APIRequest_floor)->Name("APIRequest/floor")->Unit(benchmark::kMicrosecond);
BENCHMARK(APIRequest_client)->Name("APIRequest/client")->Unit(benchmark::kMicrosecond);
