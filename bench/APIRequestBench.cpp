#include "api/provideraccounts/ProviderAccountsAPI.h"
#include "bench/BenchClient.h"
#include "bench/RunTask.h"
#include "models/workspace/ProviderInitializationStatus.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QEventLoop>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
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
    bench::SignedInClient signedIn(route.backend.baseUrl());
    const APIRequestSpec spec = ProviderAccountsAPI::initializationStatusSpec(kProviderAccountId);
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
