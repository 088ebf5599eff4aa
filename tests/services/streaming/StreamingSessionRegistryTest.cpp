/*
 * Checks in which order a registry write reaches its two observers and its signals, and whose
 * changes the registry passes on. Each test gets its registry from makeRegistry, which logs
 * callbacks and signals into one list, so that a single comparison covers content and order.
 * Clearing that list between steps leaves only the lines of the next step. The sessions all belong
 * to one thread, so a second one replaces the first.
 */
#include "services/streaming/StreamingSessionRegistry.h"

#include "tests/services/streaming/StreamingSessionFixture.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

class StreamingSessionRegistryTest : public StreamingSessionFixture
{
protected:
    // Writes what the observers see: "will <threads of the new map>",
    // "did <threads of the old map>", "changed" for each write, "written
    // <thread>" for each thread it wrote and "<thread> changed" for each
    // relayed change of a session.
    StreamingSessionRegistry &makeRegistry()
    {
        // An empty map joins to nothing, which leaves the bare "will " or "did " in the expected
        // lines.
        const auto threads = [](const StreamingSessionRegistry::Sessions &sessions) {
            return sessions.keys().join(QLatin1Char(','));
        };
        registry = std::make_unique<StreamingSessionRegistry>(StreamingSessionRegistry::Observers{
            .willChange = [this,
                              threads](const auto &incoming) { lines << QStringLiteral("will ") + threads(incoming); },
            .didChange = [this, threads](const auto &outgoing) { lines << QStringLiteral("did ") + threads(outgoing); },
        });
        QObject::connect(registry.get(), &StreamingSessionRegistry::changed,
            [this] { lines << QStringLiteral("changed"); });
        QObject::connect(registry.get(), &StreamingSessionRegistry::threadWritten,
            [this](const QString &threadId) { lines << QStringLiteral("written ") + threadId; });
        QObject::connect(registry.get(), &StreamingSessionRegistry::sessionChanged,
            [this](const QString &threadId) { lines << threadId + QStringLiteral(" changed"); });
        return *registry;
    }

    std::shared_ptr<StreamingSession> sharedSession() { return std::shared_ptr<StreamingSession>(makeSession()); }

    QStringList lines;
    // Declared after lines, so it is destroyed first and a late callback still finds the list.
    std::unique_ptr<StreamingSessionRegistry> registry;
};

TEST_F(StreamingSessionRegistryTest, EveryWriteRunsTheObserversAroundItThenNotifiesOnce)
{
    StreamingSessionRegistry &sessions = makeRegistry();
    const std::shared_ptr<StreamingSession> session = sharedSession();

    sessions.storeSession(session);
    EXPECT_EQ(lines,
        (QStringList{QStringLiteral("will ") + sessionThread, QStringLiteral("did "), QStringLiteral("changed"),
            QStringLiteral("written ") + sessionThread}));
    EXPECT_EQ(sessions.session(sessionThread), session);

    lines.clear();
    // The map is still written, so both observers and changed run; only the written line is
    // missing, as the thread keeps the same session pointer.
    sessions.storeSession(session);
    EXPECT_EQ(lines,
        (QStringList{QStringLiteral("will ") + sessionThread, QStringLiteral("did ") + sessionThread,
            QStringLiteral("changed")}))
        << "storing the same session again writes no thread";

    lines.clear();
    sessions.remove(sessionThread);
    EXPECT_EQ(lines,
        (QStringList{QStringLiteral("will "), QStringLiteral("did ") + sessionThread, QStringLiteral("changed"),
            QStringLiteral("written ") + sessionThread}));
    EXPECT_FALSE(sessions.session(sessionThread));

    lines.clear();
    // The thread is absent now, so neither the observers nor changed run, unlike after storing an
    // unchanged session.
    sessions.remove(sessionThread);
    EXPECT_TRUE(lines.isEmpty()) << "removing what is not there writes nothing";
}

TEST_F(StreamingSessionRegistryTest, OnlyTheStoredSessionOfAThreadIsRelayedAndOnlyUntilItGoes)
{
    StreamingSessionRegistry &sessions = makeRegistry();
    const std::shared_ptr<StreamingSession> first = sharedSession();
    const std::shared_ptr<StreamingSession> second = sharedSession();
    sessions.storeSession(first);
    sessions.storeSession(second);
    // The repeated store would show up below as two relayed lines if it connected the session a
    // second time.
    sessions.storeSession(second);
    lines.clear();

    first->notify(StreamingSession::Field::turn);
    EXPECT_TRUE(lines.isEmpty()) << "a replaced session is no longer relayed";
    second->notify(StreamingSession::Field::turn);
    EXPECT_EQ(lines, QStringList{sessionThread + QStringLiteral(" changed")})
        << "relayed once, however often it was stored";

    sessions.clear();
    lines.clear();
    // The test still owns the session, so it can notify after the clear; silence shows the relay
    // itself has ended.
    second->notify(StreamingSession::Field::turn);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(sessions.sessions().isEmpty());
}

} // namespace
} // namespace quorell::test
