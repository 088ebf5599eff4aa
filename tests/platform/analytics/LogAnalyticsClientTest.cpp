/*
 * Checks the log lines the two clients write, first by calling their static formatLine directly,
 * then by routing Qt's log output through a capturing message handler into a shared list. That
 * list must be cleared and the handler put in place before the clients log, and the earlier
 * handler restored afterwards.
 */
#include "platform/analytics/LogAnalyticsClient.h"
#include "platform/analytics/LogCrashReportClient.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

QStringList captured;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Gives "category/type message": the type is the number of the QtMsgType, so a debug line
    // reads /0 and a warning /1.
    captured << QString::fromUtf8(context.category) + QLatin1Char('/') + QString::number(type) + QLatin1Char(' ')
            + message;
}

} // namespace

TEST(LogAnalyticsClient, LinesAreEscapedJsonWithSecretsRedacted)
{
    // error_type is passed first but expected after error_code, since the JSON keys come out
    // sorted.
    EXPECT_EQ(
        LogAnalyticsClient::formatLine(QStringLiteral("app_error"),
            {{QStringLiteral("error_type"), QStringLiteral("Load \"x\"\nBearer abc.def")},
                {QStringLiteral("error_code"), -1001}, {QStringLiteral("ratio"), 3.25}, {QStringLiteral("ok"), false}})
            .toStdString(),
        R"(event {"event":"app_error","parameters":{"error_code":-1001,"error_type":"Load \"x\"\nBearer <redacted>","ok":false,"ratio":3.25}})");
    EXPECT_EQ(LogCrashReportClient::formatLine(
                  {QStringLiteral("QuorellError"), -1,
                      {{QStringLiteral("context"), QStringLiteral("api_key=sk-123\nBearer abc.def")}}})
                  .toStdString(),
        R"(non-fatal {"code":-1,"domain":"QuorellError","user_info":{"context":"api_key=<redacted>\nBearer <redacted>"}})");
}

TEST(LogAnalyticsClient, EventsAreDebugLinesAndReportsAreWarnings)
{
    captured.clear();
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    LogAnalyticsClient analytics;
    LogCrashReportClient crashes;
    // Logged before the rule below turns the category's debug output on, so this event must not
    // reach captured.
    analytics.logEvent(QStringLiteral("hidden"), {});
    QLoggingCategory::setFilterRules(QStringLiteral("quorell.analytics.debug=true"));
    analytics.logEvent(QStringLiteral("shown"), {});
    QLoggingCategory::setFilterRules(QString());
    crashes.recordNonFatal({QStringLiteral("QuorellError"), -1, {}});
    qInstallMessageHandler(previous);

    EXPECT_EQ(captured,
        (QStringList{
            QStringLiteral(R"(quorell.analytics/0 event {"event":"shown","parameters":{}})"),
            QStringLiteral(R"(quorell.crashreports/1 non-fatal {"code":-1,"domain":"QuorellError","user_info":{}})"),
        }));
}
