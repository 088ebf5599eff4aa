#include "platform/signposts/LogSignposter.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

using namespace quorell;

namespace {

QStringList captured;

void capture(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (qstrcmp(context.category, "quorell.signpost") == 0)
        captured << message;
}

} // namespace

TEST(LogSignposter, FreshIdsAreUniqueAcrossThreadsAndNeverTheExclusiveId)
{
    LogSignposter signposter;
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
    EXPECT_EQ(all.size(), 4000u);
    EXPECT_EQ(all.count(SignpostId::exclusive().value), 0u);
}

TEST(LogSignposter, WritesDebugLinesOnlyWhenTheCategoryIsOn)
{
    LogSignposter signposter;
    captured.clear();
    const QtMessageHandler previous = qInstallMessageHandler(capture);

    signposter.endInterval(signposter.beginInterval(QStringLiteral("Launch"), SignpostId::exclusive()));
    EXPECT_TRUE(captured.isEmpty()) << "quorell.signpost must be off by default";

    QLoggingCategory::setFilterRules(QStringLiteral("quorell.signpost.debug=true"));
    const SignpostId id = signposter.freshId();
    const SignpostInterval send = signposter.beginInterval(QStringLiteral("Send"), id);
    signposter.emitEvent(QStringLiteral("FirstStreamEvent"), id);
    signposter.endInterval(send, QStringLiteral("start failed"));
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);

    ASSERT_EQ(captured.size(), 3);
    const QString number = QString::number(id.value);
    EXPECT_EQ(captured[0], QStringLiteral("begin Send ") + number);
    EXPECT_EQ(captured[1], QStringLiteral("event FirstStreamEvent ") + number);
    EXPECT_TRUE(captured[2].startsWith(QStringLiteral("end Send ") + number + QLatin1Char(' ')));
    EXPECT_TRUE(captured[2].endsWith(QStringLiteral(" ms start failed"))) << captured[2].toStdString();
}
