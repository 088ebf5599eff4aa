/*
 * Checks that a sync scope works as a set key, equal by case and id together, and that its log
 * label names the case alone. The sets used for pending work rely on the first rule; the second
 * keeps ids out of the logs.
 */
#include "services/changefeed/SyncScope.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

using namespace quorell;

TEST(SyncScope, EqualsByCaseAndId)
{
    const QString a = QStringLiteral("a");
    EXPECT_EQ(SyncScope::wyrleThreads(a), SyncScope::wyrleThreads(QStringLiteral("a")));
    EXPECT_NE(SyncScope::wyrleThreads(a), SyncScope::wyrleThreads(QStringLiteral("b")));
    // The same id under another case is another scope.
    EXPECT_NE(SyncScope::wyrleThreads(a), SyncScope::roles(a));
    EXPECT_NE(SyncScope::openThread(a), SyncScope::session(a));

    // Three distinct scopes go in, then two duplicates. The size stays 3 only if equality and
    // hashing both go by the content of the id, since the second "a" is a separate string.
    QSet<SyncScope> scopes{SyncScope::wyrleThreads(a), SyncScope::wyrleThreads(QStringLiteral("b")),
        SyncScope::activity()};
    scopes.insert(SyncScope::activity());
    scopes.insert(SyncScope::wyrleThreads(QStringLiteral("a")));
    EXPECT_EQ(scopes.size(), 3);
}

TEST(SyncScope, LogLabelIsTheCaseNameWithoutTheId)
{
    // Every case that takes an id gets this one, and the labels are compared whole, so an id that
    // slipped into a label would fail.
    const QString id = QStringLiteral("secret-id");
    const std::pair<SyncScope, const char *> cases[] = {
        {SyncScope::wyrleThreads(id), "wyrleThreads"},
        {SyncScope::openThread(id), "openThread"},
        {SyncScope::session(id), "session"},
        {SyncScope::activity(), "activity"},
        {SyncScope::wyrles(), "wyrles"},
        {SyncScope::roles(id), "roles"},
        {SyncScope::providerAccounts(), "providerAccounts"},
        {SyncScope::bindings(id), "bindings"},
        {SyncScope::archivedThreads(id), "archivedThreads"},
        {SyncScope::place(), "place"},
        {SyncScope::bootstrap(), "bootstrap"},
        {SyncScope::waitingWork(), "waitingWork"},
    };
    for (const auto &[scope, label] : cases)
        EXPECT_EQ(logLabel(scope), QLatin1StringView(label));
}
