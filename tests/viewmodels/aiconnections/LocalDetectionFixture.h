#pragma once

#include "base/async/SharedCompletion.h"
#include "localagent/discovery/LocalProviderDetectionCache.h"
#include "localagent/discovery/LocalProviderDiscoveryService.h"
#include "localagent/discovery/LocalProviderProbeTransport.h"
#include "localagent/files/FileAccessManager.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/viewmodels/settings/RecordedSetupAnalytics.h"
#include "viewmodels/aiconnections/LocalDetectionModel.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {

// Discoveries of the detection cache, each held until the test answers it.
class HeldDiscoveries
{
public:
    using Detections = QList<DetectedLocalProvider>;

    LocalProviderDetectionCache::Probe probe()
    {
        return [this](CancellationToken token) -> QCoro::Task<Detections> {
            const SharedCompletion<Detections> held;
            m_waiting.append(held);
            co_return co_await held.wait(std::move(token));
        };
    }

    int waiting() const
    {
        int count = 0;
        for (const auto &held : m_waiting)
            count += held.isFinished() ? 0 : 1;
        return count;
    }
    // Answers the oldest discovery still waiting.
    void answer(const Detections &found)
    {
        for (auto &held : m_waiting)
            if (!held.isFinished()) {
                held.finish(found);
                return;
            }
        ADD_FAILURE() << "no discovery is waiting";
    }
    void answerAll()
    {
        for (auto &held : m_waiting)
            held.finish({});
    }

private:
    QList<SharedCompletion<Detections>> m_waiting;
};

// Probes of typed addresses: answered at once by the script, or held
// until the test answers them when the script gives nothing.
class HeldProbeTransport final : public LocalProviderProbeTransport
{
public:
    using Result = LocalProviderProbeResult;

    QCoro::Task<Result> fetch(QUrl url, std::optional<QString>, CancellationToken token) override
    {
        urls.append(url.toString());
        if (!holds)
            co_return answerFor(url);
        const SharedCompletion<Result> held;
        m_held.append(held);
        co_return co_await held.wait(std::move(token));
    }

    void release(const Result &result)
    {
        for (auto &held : m_held)
            if (!held.isFinished()) {
                held.finish(result);
                return;
            }
        ADD_FAILURE() << "no probe is waiting";
    }
    void releaseAll()
    {
        for (auto &held : m_held)
            held.finish(Result::none());
    }

    // Port to answer; anything else does not answer.
    QHash<int, Result> answers;
    bool holds = false;
    QStringList urls;

private:
    Result answerFor(const QUrl &url) const { return answers.value(url.port(), Result::none()); }

    QList<SharedCompletion<Result>> m_held;
};

// The first step's detection over a temporary home, the real analytics
// service, the real detection cache over held discoveries and a discovery
// service over a scripted transport for the typed addresses.
class LocalDetectionModelTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(homeDir.isValid()); }

    void TearDown() override
    {
        model.reset();
        discoveries.answerAll();
        transport.releaseAll();
        pumpEvents();
        cache.reset();
        pumpEvents();
    }

    LocalDetectionModel &makeModel(std::optional<QString> initialProvider = std::nullopt)
    {
        return makeModelOver(discovery, std::move(initialProvider));
    }

    // The typed addresses probed through another discovery.
    LocalDetectionModel &makeModelOver(const LocalProviderDiscoveryService &typedAddresses,
        std::optional<QString> initialProvider = std::nullopt)
    {
        model = std::make_unique<LocalDetectionModel>(
            LocalDetectionModel::Services{
                .detectionCache = *cache,
                .discovery = typedAddresses,
                .fileAccess = fileAccess,
                .defaults = defaults,
                .analytics = analytics.service(),
                .home = home(),
                .environment = environment,
            },
            QStringLiteral("flow-1"), std::move(initialProvider));
        QObject::connect(model.get(), &LocalDetectionModel::findChosen,
            [this](const ProviderFind &find) { chosen.append(find); });
        return *model;
    }

    // A new sheet over a cache that knows nothing yet.
    LocalDetectionModel &freshSheet(std::optional<QString> initialProvider = std::nullopt)
    {
        model.reset();
        cache = std::make_unique<LocalProviderDetectionCache>(discoveries.probe(), clock);
        return makeModel(std::move(initialProvider));
    }

    QString home() const { return QDir(homeDir.path()).canonicalPath(); }

    // Writes a file under the home, making its folders; returns its path.
    QString write(const QString &relative, const QByteArray &bytes) const
    {
        const QString file = home() + u'/' + relative;
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return file;
    }

    // Runs the Detect button's work to its end with these servers found.
    void detectFinding(const QList<DetectedLocalProvider> &servers)
    {
        model->detect();
        ASSERT_TRUE(pumpUntil([this] { return discoveries.waiting() == 1; }));
        discoveries.answer(servers);
        ASSERT_TRUE(pumpUntil([this] { return !model->isDetectingLocalProviders(); }));
    }

    static DetectedLocalProvider server(const QString &provider, int port, QStringList models = {})
    {
        return {
            .id = provider + u'-' + QString::number(port),
            .provider = provider,
            .displayName = provider + QStringLiteral(" server"),
            .baseURL = QStringLiteral("http://127.0.0.1:") + QString::number(port),
            .port = port,
            .models = std::move(models),
        };
    }

    QTemporaryDir homeDir;
    FakeClock clock;
    RecordedSetupAnalytics analytics{clock};
    FakeUserDefaults defaults;
    FileAccessManager fileAccess{defaults, {.realHome = home(), .printWarning = [](const QString &) {}}};
    QProcessEnvironment environment{};
    HeldDiscoveries discoveries;
    std::unique_ptr<LocalProviderDetectionCache> cache =
        std::make_unique<LocalProviderDetectionCache>(discoveries.probe(), clock);
    HeldProbeTransport transport;
    LocalProviderDiscoveryService discovery{transport,
        {
            {18789, QStringLiteral("openclaw"), QStringLiteral("OpenClaw"), QStringLiteral("/v1/models"), nullptr},
            {8642, QStringLiteral("hermes"), QStringLiteral("Hermes"), QStringLiteral("/v1/models"), nullptr},
            {1234, QStringLiteral("openai_compatible"), QStringLiteral("LM Studio"), QStringLiteral("/v1/models"),
                nullptr},
            {11434, QStringLiteral("openai_compatible"), QStringLiteral("Ollama"), QStringLiteral("/v1/models"),
                nullptr},
        }};
    std::unique_ptr<LocalDetectionModel> model;
    QList<ProviderFind> chosen;
};

} // namespace quorell::test
