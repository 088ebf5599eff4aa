/*
 * Checks when the analytics service opens, rotates and ends a session, what its events carry, and
 * how errors reach both the analytics client and the crash reports. The tests move the fixture's
 * clock, emit lifecycle signals on activity, and read what client and crashReports recorded.
 * Resigning and becoming active are checked after pumpEvents has run the event loop, while
 * termination has to take effect within the signal itself. A session's id and event count run
 * through most checks: events are stamped with the id, and the count decides the warning, the
 * rotation and the number sent at the end.
 */
#include "tests/services/AnalyticsTestFixture.h"

#include "base/text/UUID.h"
#include "platform/net/TransportError.h"
#include "tests/support/Async.h"

#include <QtCore/QStringList>

#include <stdexcept>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

// A Qt message handler is a plain function and can't carry state, so the captured lines are kept
// here. A test has to clear the list before it installs the handler.
QStringList analyticsNotices;

// Keeps the lines of one logging category, so unrelated messages can't change the counts. The
// others are swallowed while this handler is installed.
void captureNotices(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (qstrcmp(context.category, "quorell.analytics") == 0)
        analyticsNotices << message;
}

const QString sessionId = QStringLiteral("session_id");

} // namespace

using AnalyticsServiceTest = AnalyticsTest;

TEST_F(AnalyticsServiceTest, OpensOneSessionBeforeAnyEventAndStampsEvents)
{
    // The last argument asks for the session id to be added to the event.
    service().logEvent(QStringLiteral("thread_created"), {{QStringLiteral("count"), 2}}, true);

    ASSERT_EQ(client.names(), (QStringList{QStringLiteral("session_start"), QStringLiteral("thread_created")}));
    const auto start = client.events()[0];
    const QString id = text(start[sessionId]);
    EXPECT_TRUE(text::isUuid(id));
    EXPECT_EQ(id, id.toUpper()) << "session ids keep the platform's upper case";
    // Comparing the whole map also proves that session_start carries no further keys. The time is
    // the fixture's clock in UTC.
    EXPECT_EQ(start.parameters,
        (AnalyticsParameters{{sessionId, id}, {QStringLiteral("timestamp"), QStringLiteral("2024-01-02T03:04:05Z")}}));
    EXPECT_EQ(client.events()[1].parameters, (AnalyticsParameters{{QStringLiteral("count"), 2}, {sessionId, id}}));
    EXPECT_EQ(service().sessionStartTime(), clock.now());
}

TEST_F(AnalyticsServiceTest, CallerSessionIdIsReplacedUnlessTheCallerOptsOut)
{
    // With true, the given session id is overwritten by the real one. With false, the parameters
    // go out exactly as given, and an empty map stays empty.
    const AnalyticsParameters given{{sessionId, QStringLiteral("mine")}, {QStringLiteral("k"), true}};
    service().logEvent(QStringLiteral("a"), given, true);
    service().logEvent(QStringLiteral("b"), given, false);
    service().logEvent(QStringLiteral("c"), {}, false);

    EXPECT_NE(text(client.last(QStringLiteral("a"))[sessionId]), QStringLiteral("mine"));
    EXPECT_EQ(client.last(QStringLiteral("b")).parameters, given);
    EXPECT_TRUE(client.last(QStringLiteral("c")).parameters.isEmpty());
}

TEST_F(AnalyticsServiceTest, RotatesAtTheLimitWithoutEndingAndWarnsOncePerSession)
{
    analyticsNotices.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureNotices);
    service();
    // Fills the first session exactly. The session_start event is not counted, so the warning
    // falls on e450 and e500 still belongs to this session.
    for (int i = 1; i <= 500; ++i)
        service().logEvent(QStringLiteral("e%1").arg(i), {}, true);
    // Copied before the next session can add its own warning.
    const QStringList afterFirst500 = analyticsNotices;
    // This is the first event of the second session. The 449 events after it bring that session to
    // 450, where it warns again.
    service().logEvent(QStringLiteral("e501"), {}, true);
    for (int i = 2; i <= 450; ++i)
        service().logEvent(QStringLiteral("f%1").arg(i), {}, true);
    // Puts the earlier handler back before the checks, so that a failed one can't leave the test
    // with logging still captured.
    qInstallMessageHandler(previous);

    EXPECT_EQ(afterFirst500,
        QStringList{QStringLiteral(
            "⚠️ Analytics: Session approaching event limit (450/500). Session will auto-rotate at limit.")});
    EXPECT_EQ(analyticsNotices.size(), 2) << "the next session warns again at its own 450th event";

    const QList<RecordingAnalyticsClient::Event> starts = client.named(QStringLiteral("session_start"));
    ASSERT_EQ(starts.size(), 2);
    // Rotation opens a new session without sending an end for the old one.
    EXPECT_TRUE(client.named(QStringLiteral("session_end")).isEmpty());
    // Position 0 holds the first session_start and positions 1 to 500 the events, so the second
    // start sits at 501. The search begins at 1 to pass over the first.
    EXPECT_EQ(client.names().indexOf(QStringLiteral("session_start"), 1), 501)
        << "the new session opens before event 501";
    EXPECT_EQ(client.last(QStringLiteral("e500"))[sessionId], starts[0][sessionId]);
    EXPECT_EQ(client.last(QStringLiteral("e501"))[sessionId], starts[1][sessionId]);
    EXPECT_NE(starts[0][sessionId], starts[1][sessionId]);
}

TEST_F(AnalyticsServiceTest, LifecycleEndsAndStartsSessions)
{
    service().logEvent(QStringLiteral("a"), {}, true);
    service().logEvent(QStringLiteral("b"), {}, true);
    const AnalyticsValue firstId = client.events()[0][sessionId];
    // Just short of a minute: the duration below is cut to 59 whole seconds, not rounded up to 60.
    clock.advance(59900ms);

    Q_EMIT activity.becameActive(); // already open: nothing
    Q_EMIT activity.resignedActive();
    // The first signal has already ended the session, so this one must not send a second end.
    Q_EMIT activity.resignedActive();
    pumpEvents();

    ASSERT_EQ(client.named(QStringLiteral("session_end")).size(), 1);
    EXPECT_EQ(client.last(QStringLiteral("session_end")).parameters,
        (AnalyticsParameters{{sessionId, firstId}, {QStringLiteral("duration_seconds"), 59},
            {QStringLiteral("event_count"), 2}}));
    EXPECT_EQ(client.named(QStringLiteral("session_start")).size(), 1);
    EXPECT_EQ(service().sessionStartTime(), std::nullopt);

    // Between sessions events still go out, without a session id.
    service().logEvent(QStringLiteral("away"), {}, true);
    // A plain event leaves the session id out between sessions, while a schema event keeps the key
    // and sends none.
    service().trackSurfaceView(AnalyticsSurface::thread, AnalyticsEntryPoint::notification);
    EXPECT_FALSE(client.last(QStringLiteral("away")).parameters.contains(sessionId));
    EXPECT_EQ(client.last(QStringLiteral("surface_view"))[sessionId], AnalyticsValue(QStringLiteral("none")));

    Q_EMIT activity.becameActive();
    pumpEvents();
    ASSERT_EQ(client.named(QStringLiteral("session_start")).size(), 2);
    const AnalyticsValue secondId = client.last(QStringLiteral("session_start"))[sessionId];
    EXPECT_NE(secondId, firstId);

    // Quitting ends the session at once: the event loop is going away.
    Q_EMIT activity.willTerminate();
    // There is no pumpEvents before this check, so the end must have been sent while the signal
    // was being emitted. The new session starts counting from zero and has had no events.
    EXPECT_EQ(client.last(QStringLiteral("session_end"))[sessionId], secondId);
    EXPECT_EQ(client.last(QStringLiteral("session_end"))[QStringLiteral("event_count")], AnalyticsValue(0));
}

TEST_F(AnalyticsServiceTest, LifecycleStopsWithTheService)
{
    service();
    // A second service listening to the same activity. Once it is destroyed it must no longer
    // react, so the signal below ends one session, not two.
    auto other = makeService();
    other.reset();
    Q_EMIT activity.resignedActive();
    pumpEvents();
    EXPECT_EQ(client.named(QStringLiteral("session_end")).size(), 1) << "only the living service ends its session";
}

TEST_F(AnalyticsServiceTest, CommonValuesComeFromTheBuild)
{
    struct Case
    {
        const char *appEnv; // null: missing
        const char *expected;
    };
    // The whole value has to match one of the known names, in upper or lower case. Abbreviations
    // are not expanded and spaces are not trimmed, so "prod" and " staging" become unknown, like
    // an empty or missing value.
    const Case cases[] = {
        {"Staging", "staging"},
        {"development", "development"},
        {"PRODUCTION", "production"},
        {"prod", "unknown"},
        {" staging", "unknown"},
        {"", "unknown"},
        {nullptr, "unknown"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.appEnv ? c.appEnv : "<missing>");
        // Starts from a fresh dictionary, since a value set by an earlier case would otherwise
        // remain for the case where it is missing.
        info = FakeInfoDictionary();
        if (c.appEnv)
            info.set(QStringLiteral("APP_ENV"), QString::fromUtf8(c.appEnv));
        info.setBuildNumber(QString());
        client.clear();
        // A new service for each case, built after the values are in place. It is gone at the end
        // of the line, but the client keeps the event.
        makeService()->trackSurfaceView(AnalyticsSurface::overview, AnalyticsEntryPoint::sidebar);
        const auto view = client.last(QStringLiteral("surface_view"));
        EXPECT_EQ(text(view[QStringLiteral("environment")]), QString::fromUtf8(c.expected));
        EXPECT_EQ(text(view[QStringLiteral("app_build")]), QStringLiteral("unknown"));
        EXPECT_EQ(text(view[QStringLiteral("build_channel")]), QStringLiteral("sandbox"));
    }
}

TEST_F(AnalyticsServiceTest, ErrorTextsAreCutAtOneHundredCharactersAsPeopleCountThem)
{
    const QString exactly100(100, QLatin1Char('a'));
    const QString decomposed = QStringLiteral("e\u0301"); // one character, two code units
    // That is 101 characters in 202 code units. The cut keeps 97 characters and adds three dots,
    // 100 in all. Counting code units instead would keep about half the text and could part a
    // letter from its accent.
    const QString long101 = decomposed.repeated(101);
    const auto error = std::make_exception_ptr(std::runtime_error("x"));

    // Exactly 100 characters is within the limit and is sent unchanged.
    service().trackError(exactly100, error, long101);
    const auto event = client.last(QStringLiteral("app_error"));
    EXPECT_EQ(text(event[QStringLiteral("error_type")]), exactly100);
    EXPECT_EQ(text(event[QStringLiteral("context")]), decomposed.repeated(97) + QStringLiteral("..."));

    service().trackAuthError(QString(101, QLatin1Char('m')), error);
    EXPECT_EQ(text(client.last(QStringLiteral("auth_error"))[QStringLiteral("auth_method")]),
        QString(97, QLatin1Char('m')) + QStringLiteral("..."));
}

TEST_F(AnalyticsServiceTest, ErrorsAreSentAndReportedWithTheSameKeys)
{
    const auto error = std::make_exception_ptr(net::TransportError(net::TransportError::Code::timedOut));
    service().trackError(QStringLiteral("ThreadLoad"), error, std::nullopt);

    const AnalyticsParameters expected{
        {QStringLiteral("error_domain"), QStringLiteral("URLError")},
        {QStringLiteral("error_code"), -1001},
        {QStringLiteral("error_type"), QStringLiteral("ThreadLoad")},
    };
    // A copy, because the session id is taken out before the rest is compared.
    auto sent = client.last(QStringLiteral("app_error")).parameters;
    EXPECT_TRUE(sent.contains(sessionId));
    sent.remove(sessionId);
    EXPECT_EQ(sent, expected) << "no context key without a context";
    ASSERT_EQ(crashReports.reports().size(), 1);
    // The crash report has the same keys, but its values are texts: the number -1001 becomes
    // "-1001". It carries no session id.
    EXPECT_EQ(crashReports.reports()[0],
        (NonFatalError{QStringLiteral("QuorellError"), -1,
            {{QStringLiteral("error_domain"), QStringLiteral("URLError")},
                {QStringLiteral("error_code"), QStringLiteral("-1001")},
                {QStringLiteral("error_type"), QStringLiteral("ThreadLoad")}}}));

    service().trackError(QStringLiteral("Save"), error, QStringLiteral("settings"));
    EXPECT_EQ(crashReports.reports().last().userInfo.value(QStringLiteral("context")), QStringLiteral("settings"));
}

TEST_F(AnalyticsServiceTest, SwitchedOffSendsNothingButSessionsAndCrashReports)
{
    int changes = 0;
    // Counts just the changes of the enabled field. The second setEnabled(false) changes nothing
    // and must not be announced.
    QObject::connect(&service(), &AnalyticsService::changed,
        [&changes](AnalyticsService::Field field) { changes += field == AnalyticsService::Field::enabled ? 1 : 0; });
    service().setEnabled(false);
    service().setEnabled(false);
    EXPECT_EQ(changes, 1);

    // Drops the session_start sent earlier, so the names below cover just what goes out while the
    // service is switched off.
    client.clear();
    service().logEvent(QStringLiteral("a"), {}, true);
    service().logSchemaEvent(QStringLiteral("surface_view"), {});
    service().trackError(QStringLiteral("E"), std::make_exception_ptr(std::runtime_error("x")), std::nullopt);
    Q_EMIT activity.resignedActive();
    pumpEvents();

    // The open session is still ended properly. The plain, schema and error events were neither
    // sent nor counted, though the error did reach the crash reports.
    EXPECT_EQ(client.names(), QStringList{QStringLiteral("session_end")});
    EXPECT_EQ(client.last(QStringLiteral("session_end"))[QStringLiteral("event_count")], AnalyticsValue(0))
        << "nothing was counted";
    EXPECT_EQ(crashReports.reports().size(), 1);
}

TEST_F(AnalyticsServiceTest, PlainEventsOfTheService)
{
    service().trackScreenView(QStringLiteral("Threads"), std::nullopt);
    service().trackScreenView(QStringLiteral("Threads"), QStringLiteral("ThreadList"));
    service().trackProviderHealthCheck(QStringLiteral("openai"), false);
    // Texts are shortened here too: 120 characters become 97 and three dots. Numbers and booleans
    // pass through unchanged.
    service().track(QStringLiteral("memory_created"),
        {{QStringLiteral("title"), QString(120, QLatin1Char('t'))}, {QStringLiteral("count"), 1234567},
            {QStringLiteral("pinned"), true}});

    const auto views = client.named(QStringLiteral("screen_view"));
    ASSERT_EQ(views.size(), 2);
    // Without a screen class the key is left out, not sent as none.
    EXPECT_FALSE(views[0].parameters.contains(QStringLiteral("screen_class")));
    EXPECT_EQ(text(views[1][QStringLiteral("screen_class")]), QStringLiteral("ThreadList"));
    auto health = client.last(QStringLiteral("provider_account_update")).parameters;
    health.remove(sessionId);
    EXPECT_EQ(health,
        (AnalyticsParameters{{QStringLiteral("provider"), QStringLiteral("openai")},
            {QStringLiteral("field_updated"), QStringLiteral("health_check")},
            {QStringLiteral("test_success"), false}}));
    const auto memory = client.last(QStringLiteral("memory_created"));
    EXPECT_EQ(text(memory[QStringLiteral("title")]), QString(97, QLatin1Char('t')) + QStringLiteral("..."));
    EXPECT_EQ(memory[QStringLiteral("count")], AnalyticsValue(1234567));
    EXPECT_TRUE(memory.parameters.contains(sessionId));
}

TEST_F(AnalyticsServiceTest, SchemaEventsKeepOnlyTheirKeysAndAddTheCommonOnes)
{
    // The message key is not part of this event's schema and is dropped before sending, while the
    // other two are kept.
    service().logSchemaEvent(QStringLiteral("provider_setup_result"),
        {{QStringLiteral("attempt_id"), QStringLiteral("a1")},
            {QStringLiteral("message"), QStringLiteral("key sk-123 rejected")}, {QStringLiteral("duration_ms"), 12}});
    // A name without a schema is not sent at all.
    service().logSchemaEvent(QStringLiteral("not_a_schema_event"), {{QStringLiteral("x"), 1}});

    EXPECT_FALSE(client.names().contains(QStringLiteral("not_a_schema_event")));
    const auto result = client.last(QStringLiteral("provider_setup_result"));
    // Compares the whole map, so a key that slips past the schema, or a common one that goes
    // missing, fails the test.
    EXPECT_EQ(result.parameters,
        (AnalyticsParameters{
            {QStringLiteral("attempt_id"), QStringLiteral("a1")},
            {QStringLiteral("duration_ms"), 12},
            {QStringLiteral("schema_version"), 1},
            {QStringLiteral("environment"), QStringLiteral("staging")},
            {QStringLiteral("build_channel"), QStringLiteral("sandbox")},
            {QStringLiteral("app_build"), QStringLiteral("42")},
            {sessionId, client.events()[0][sessionId]},
        }));
}
