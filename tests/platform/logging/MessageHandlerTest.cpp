#include "platform/logging/LoggingCategory.h"
#include "platform/logging/MessageHandler.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {
QUORELL_LOGGING_CATEGORY(lcExample, "example")
}

TEST(MessageHandler, LineIsOneRedactedLineWithLevelAndCategory)
{
    EXPECT_EQ(formatLogLine(QtWarningMsg, "quorell.api", QStringLiteral("failed\nAuthorization: Bearer abc\r\nend")),
        QByteArray("warning quorell.api: failed\\nAuthorization: <redacted>\\nend\n"));
    EXPECT_EQ(formatLogLine(QtInfoMsg, nullptr, QStringLiteral("caf\u00e9")),
        QByteArray("info default: caf\xc3\xa9\n"));
}

TEST(MessageHandler, CategoriesAreNamespacedWithDebugOffByDefault)
{
    EXPECT_STREQ(lcExample().categoryName(), "quorell.example");
    EXPECT_FALSE(lcExample().isDebugEnabled());
    EXPECT_TRUE(lcExample().isInfoEnabled());
}
