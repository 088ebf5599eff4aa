#include "tests/fakebackend/DemoBackendFixture.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/GeneratedThreads.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace quorell::fake {
namespace {

constexpr int kGenerated = 300;

class DemoGeneratedThreadsTest : public DemoBackendFixture
{
protected:
    void SetUp() override { serveSignedIn(std::chrono::milliseconds(150), kGenerated); }

    QJsonDocument callJson(const QString &path) { return QJsonDocument::fromJson(call("GET", path).body); }
};

// A large first wyrle for measuring: the generated threads follow its seeded
// ones, older than any of them, with ids of their own, and another store
// makes the very same threads; the other wyrle keeps its seed.
TEST_F(DemoGeneratedThreadsTest, FillTheFirstWyrleAfterItsSeedTheSameEveryRun)
{
    const QJsonArray seededWyrles = fixture(QStringLiteral("demo/wyrles.json")).array();
    ASSERT_EQ(seededWyrles.size(), 2);
    const QString personal = seededWyrles[0][QStringLiteral("id")].toString();
    const QString studio = seededWyrles[1][QStringLiteral("id")].toString();
    const int seededInPersonal = seededWyrles[0][QStringLiteral("thread_count")].toInt();

    const QJsonArray threads = callJson(QStringLiteral("/api/v1/wyrles/") + personal + QStringLiteral("/threads")).array();
    ASSERT_EQ(threads.size(), seededInPersonal + kGenerated);
    QString oldestSeeded;
    QSet<QString> ids;
    for (qsizetype i = 0; i < threads.size(); ++i) {
        const QJsonObject thread = threads[i].toObject();
        ids.insert(thread[QStringLiteral("id")].toString());
        EXPECT_EQ(thread[QStringLiteral("wyrle_id")].toString(), personal);
        EXPECT_FALSE(thread[QStringLiteral("title")].toString().isEmpty());
        const QString createdAt = thread[QStringLiteral("created_at")].toString();
        if (i < seededInPersonal)
            oldestSeeded = oldestSeeded.isEmpty() ? createdAt : std::min(oldestSeeded, createdAt);
        else
            EXPECT_LT(createdAt, oldestSeeded) << i;
    }
    EXPECT_EQ(ids.size(), threads.size());

    demo::DemoStore again = demo::DemoStore::seeded();
    demo::seedGeneratedThreads(again, kGenerated);
    EXPECT_EQ(again.threads(personal), threads);

    const QJsonArray wyrles = callJson(QStringLiteral("/api/v1/wyrles")).array();
    ASSERT_EQ(wyrles.size(), 2);
    EXPECT_EQ(wyrles[0][QStringLiteral("thread_count")].toInt(), threads.size());
    const QJsonObject bootstrap = callJson(QStringLiteral("/api/v1/auth/workspace-bootstrap")).object();
    const QJsonObject byWyrle = bootstrap[QStringLiteral("threads_by_wyrle_id")].toObject();
    EXPECT_EQ(byWyrle[personal].toArray(), threads);
    // The recent threads stay the ten newest, however many there are.
    const QJsonArray recent = bootstrap[QStringLiteral("recent_threads")].toArray();
    EXPECT_EQ(recent.size(), 10);
    EXPECT_FALSE(recent.contains(threads[seededInPersonal]));
    const QJsonArray studioThreads = byWyrle[studio].toArray();
    EXPECT_EQ(wyrles[1][QStringLiteral("thread_count")].toInt(), studioThreads.size());
    for (const QJsonValue &thread : studioThreads)
        EXPECT_FALSE(ids.contains(thread[QStringLiteral("id")].toString()));
}

} // namespace
} // namespace quorell::fake
