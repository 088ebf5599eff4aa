// Requests to open a task on a wyrle's task page.

#include "services/appstate/TaskOpenRequests.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Checks that one request is pending per wyrle, that a newer one replaces it, and that clearing
// needs both the wyrle and the task to match, counting the change signals on the way.
TEST(TaskOpenRequests, ClearingKeepsANewerRequestForTheSameWyrle)
{
    TaskOpenRequests requests;
    int changes = 0;
    QObject::connect(&requests, &TaskOpenRequests::changed, [&changes] { ++changes; });
    requests.setRequest(QStringLiteral("w1"), QStringLiteral("t1"));
    requests.setRequest(QStringLiteral("w2"), QStringLiteral("t2"));
    requests.setRequest(QStringLiteral("w1"), QStringLiteral("t3"));

    // w1 now waits for t3, so a clear naming t1 leaves it, and w9 has no request. The count stays
    // at 3, one for each set.
    requests.clearRequest(QStringLiteral("w1"), QStringLiteral("t1"));
    requests.clearRequest(QStringLiteral("w9"), QStringLiteral("t1"));
    const QHash<QString, QString> expected{{QStringLiteral("w1"), QStringLiteral("t3")},
        {QStringLiteral("w2"), QStringLiteral("t2")}};
    EXPECT_EQ(requests.pending(), expected);
    EXPECT_EQ(changes, 3) << "a clear that removes nothing changes nothing";

    requests.clearRequest(QStringLiteral("w1"), QStringLiteral("t3"));
    EXPECT_FALSE(requests.pending().contains(QStringLiteral("w1")));
    EXPECT_EQ(changes, 4);
}

} // namespace
} // namespace quorell
