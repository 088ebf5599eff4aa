#include "viewmodels/approvals/ThreadPlaceLabels.h"

#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

Thread labelsThread(const QString &id, std::optional<QString> wyrleId, std::optional<QString> title)
{
    Thread thread;
    thread.id = id;
    thread.wyrleId = std::move(wyrleId);
    thread.title = std::move(title);
    return thread;
}

TEST(ThreadPlaceLabels, FindsTheThreadAndItsWyrleOrFallsBack)
{
    Wyrle docs;
    docs.id = QStringLiteral("w-docs");
    docs.name = QStringLiteral("Docs");
    Wyrle ops;
    ops.id = QStringLiteral("w-ops");
    ops.name = QStringLiteral("Ops");
    const QList<Wyrle> wyrles = {docs, ops};
    const QList<Thread> recent = {labelsThread(QStringLiteral("both"), QStringLiteral("w-docs"), QStringLiteral("Recent copy")),
        labelsThread(QStringLiteral("bare"), std::nullopt, std::nullopt),
        labelsThread(QStringLiteral("empty"), QStringLiteral("w-ops"), QString())};
    const QMap<QString, QList<Thread>> lists = {
        {QStringLiteral("w-ops"), {labelsThread(QStringLiteral("both"), QStringLiteral("w-ops"), QStringLiteral("Listed copy")),
                                      labelsThread(QStringLiteral("listed"), std::nullopt, QStringLiteral("Listed"))}},
    };
    const QMap<QString, QString> holders = {{QStringLiteral("listed"), QStringLiteral("w-ops")},
        {QStringLiteral("orphan"), QStringLiteral("w-gone")}};

    struct Case
    {
        QString threadId;
        SourceLabels labels;
    };
    const QList<Case> cases = {
        {QStringLiteral("nowhere"), {QStringLiteral("A thread"), QStringLiteral("another wyrle")}},
        {QStringLiteral("bare"), {QStringLiteral("A thread"), QStringLiteral("another wyrle")}},
        {QStringLiteral("both"), {QStringLiteral("Recent copy"), QStringLiteral("Docs")}},
        {QStringLiteral("listed"), {QStringLiteral("Listed"), QStringLiteral("Ops")}},
        {QStringLiteral("empty"), {QString(), QStringLiteral("Ops")}},
        {QStringLiteral("orphan"), {QStringLiteral("A thread"), QStringLiteral("another wyrle")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(threadPlaceLabels(c.threadId, wyrles, recent, lists, holders), c.labels) << c.threadId.toStdString();
}

} // namespace
} // namespace quorell::test
