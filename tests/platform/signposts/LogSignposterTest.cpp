/*
 * Tests that ids stay distinct when several threads draw them at once, and that intervals and
 * events become debug lines when their logging category is enabled. The second test installs a
 * message handler that keeps one category's lines in a file-wide list, so it has to put back both
 * the handler and the filter rules.
 */
#include "platform/signposts/LogSignposter.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

using namespace quorell;

namespace {

QStringList capturedSignposts;

void captureSignpost(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (qstrcmp(context.category, "quorell.signpost") == 0)
        capturedSignposts << message;
}

} // namespace

TEST(LogSignposter, FreshIdsAreUniqueAcrossThreadsAndNeverTheExclusiveId)
{
    LogSignposter signposter;
    // One vector per thread, created before the threads start, so they write without a lock and
    // the references they capture stay valid.
    std::vector<std::vector<quint64>> ids(4);
    std::vector<std::thread> threads;
    for (auto &mine : ids) {
        threads.emplace_back([&signposter, &mine] {
            for (int i = 0; i < 1000; ++i)
                mine.push_back(signposter.freshId().value);
        });
    }
    for (auto &thread : threads)
        thread.join();
    std::set<quint64> all;
    for (const auto &mine : ids)
        all.insert(mine.begin(), mine.end());
    // The set drops duplicates, so 4 threads with 1000 ids each leave 4000 entries only if no two
    // are equal.
    EXPECT_EQ(all.size(), 4000u);
    EXPECT_EQ(all.count(SignpostId::exclusive().value), 0u);
}

TEST(LogSignposter, WritesDebugLinesOnlyWhenTheCategoryIsOn)
{
    LogSignposter signposter;
    capturedSignposts.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureSignpost);

    signposter.endInterval(signposter.beginInterval(QStringLiteral("Launch"), SignpostId::exclusive()));
    EXPECT_TRUE(capturedSignposts.isEmpty()) << "quorell.signpost must be off by default";

    QLoggingCategory::setFilterRules(QStringLiteral("quorell.signpost.debug=true"));
    const SignpostId id = signposter.freshId();
    const SignpostInterval send = signposter.beginInterval(QStringLiteral("Send"), id);
    signposter.emitEvent(QStringLiteral("FirstStreamEvent"), id);
    signposter.endInterval(send, QStringLiteral("start failed"));
    // Rules and handler are restored before the assertions, since a failed ASSERT returns at once
    // and would leave them in place for later tests.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);

    ASSERT_EQ(capturedSignposts.size(), 3);
    const QString number = QString::number(id.value);
    EXPECT_EQ(capturedSignposts[0], QStringLiteral("begin Send ") + number);
    EXPECT_EQ(capturedSignposts[1], QStringLiteral("event FirstStreamEvent ") + number);
    // The measured time differs from run to run, so only the text before and after it is compared.
    EXPECT_TRUE(capturedSignposts[2].startsWith(QStringLiteral("end Send ") + number + QLatin1Char(' ')));
    EXPECT_TRUE(capturedSignposts[2].endsWith(QStringLiteral(" ms start failed")))
        << capturedSignposts[2].toStdString();
}
