/*
 * Runs QADiagnosticsCopy against an app state, Info keys, a clock, a clipboard and a table of logs
 * that the tests fill in. Each report is built afresh from these, so a test changes one of them
 * and reads the lines again without rebuilding the copy. The visible thread decides how far the
 * report goes: without one it stops after six lines, with one it asks for that thread's log and
 * adds agent, turn and run. The wording of the lines is compared exactly.
 */
#include "services/diagnostics/QADiagnosticsCopy.h"

#include "services/diagnostics/QAObservationLog.h"
#include "tests/services/appstate/AppStateFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/RecordingClipboard.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

QString copyText(const char *text)
{
    return QString::fromUtf8(text);
}

// The copy over an app state, Info keys, a clock and a clipboard the test
// controls; the streaming manager's logs are a map.
class QADiagnosticsCopyTest : public test::AppStateFixture
{
protected:
    // makeState() has to come first, because makeCopy() dereferences state. The Info keys may
    // follow later, as they are read when a report is made.
    void SetUp() override
    {
        makeState();
        makeCopy();
        info.setVersion(copyText("2.3.0"));
        info.setBuildNumber(copyText("77"));
        info.set(InfoKey::appEnv, copyText("development"));
        info.set(InfoKey::developmentOrigin, copyText("https://dev.example.test"));
        info.set(InfoKey::sourceSha, copyText("abc123"));
        clipboard.setText(copyText("earlier"), false);
    }

    // Builds a new report on every call, so with a thread visible each call also adds an entry to
    // logsAsked.
    QStringList reportLines() const { return copy->reportText().split(QLatin1Char('\n')); }

    // The line that starts with prefix, or none.
    QString line(const QString &prefix) const
    {
        for (const QString &l : reportLines()) {
            if (l.startsWith(prefix))
                return l;
        }
        return QString();
    }

    // Registers a new log for the thread, replacing an earlier one with the same id. The log is
    // shared with the map, so what the caller records through the returned pointer appears in the
    // next report.
    std::shared_ptr<QAObservationLog> logFor(const QString &threadId, std::optional<QString> agentId)
    {
        auto log = std::make_shared<QAObservationLog>(clock, std::move(agentId));
        logs.insert(threadId, log);
        return log;
    }

    test::FakeInfoDictionary info;
    test::FakeClock clock{QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 8), Qt::UTC)};
    test::RecordingClipboard clipboard;
    QHash<QString, std::shared_ptr<QAObservationLog>> logs;
    // Thread ids in the order the copy asked for their logs, repeats included.
    QStringList logsAsked;
    // Optional because it can be built only once state exists. As the last data member it is
    // destroyed before the fakes it was given.
    std::optional<QADiagnosticsCopy> copy;

    void makeCopy()
    {
        copy.emplace(QADiagnosticsCopy::Dependencies{
            .appState = *state,
            .info = info,
            .clock = clock,
            .clipboard = clipboard,
            .observationLog =
                [this](const QString &threadId) {
                    logsAsked.append(threadId);
                    // A thread without an entry yields a null pointer, which stands for "no log"
                    // in the report.
                    return std::shared_ptr<const QAObservationLog>(logs.value(threadId));
                },
        });
    }
};

TEST_F(QADiagnosticsCopyTest, WithoutAThreadOnlySixLinesReplaceTheClipboard)
{
    copy->copyQADiagnostics();
    EXPECT_EQ(clipboard.text().toStdString(),
        "Quorell QA diagnostics\n"
        "Copied at: 2026-03-04T05:06:07.008Z (client clock)\n"
        "App: 2.3.0 (77), development\n"
        "Source SHA: abc123\n"
        "API origin: https://dev.example.test\n"
        "Thread: none open");
    EXPECT_EQ(clipboard.clears(), 1) << "emptied first";
    // The text put there by SetUp() is the first write, the report the second.
    ASSERT_EQ(clipboard.writes().size(), 2);
    EXPECT_FALSE(clipboard.writes().last().concealed);
    EXPECT_TRUE(logsAsked.isEmpty()) << "no thread: no log asked for";
}

TEST_F(QADiagnosticsCopyTest, BuildFactsComeFromTheInfoKeys)
{
    // An empty key counts as a missing one: the hash and the version each fall back to their own
    // wording.
    info.set(InfoKey::sourceSha, QString());
    info.setVersion(QString());
    // Beats the development origin that SetUp() set, and loses its trailing slash in the report.
    info.set(InfoKey::quorellApiUrl, copyText("http://127.0.0.1:8080/"));
    EXPECT_EQ(line(copyText("Source SHA:")), copyText("Source SHA: not embedded in this build"));
    EXPECT_EQ(line(copyText("App:")), copyText("App: unknown (77), development"));
    EXPECT_EQ(line(copyText("API origin:")), copyText("API origin: http://127.0.0.1:8080")) << "the override wins";

    // With the override empty, the environment picks the origin. The development origin is still
    // set, so the staging line shows that the choice follows appEnv.
    info.set(InfoKey::quorellApiUrl, QString());
    info.set(InfoKey::appEnv, copyText("staging"));
    info.set(InfoKey::stagingOrigin, copyText("https://staging.example.test"));
    EXPECT_EQ(line(copyText("API origin:")), copyText("API origin: https://staging.example.test"));
    EXPECT_EQ(line(copyText("App:")), copyText("App: unknown (77), staging"));
}

TEST_F(QADiagnosticsCopyTest, AgentComesFromTheLogThenTheKnownThread)
{
    const Thread selected{.id = copyText("t-sel"), .agentId = copyText("agent-sel")};
    const Thread listed{.id = copyText("t-list"), .agentId = copyText("agent-list")};
    state->setSelectedThread(selected);
    // The selected thread is listed again with another agent, so a lookup that tried the list
    // before the selection would report "stale".
    state->setThreads({Thread{.id = copyText("t-sel"), .agentId = copyText("stale")}, listed});

    // The agent is taken from the log if it names one, then from the selected thread, then from
    // the list, and is otherwise unknown. hasLog separates a missing log from one without an
    // agent; both must fall through to the known thread.
    const struct
    {
        const char *name;
        QString threadId;
        std::optional<QString> logAgent;
        bool hasLog;
        QString agentLine;
    } cases[] = {
        {"selected thread, no log", copyText("t-sel"), std::nullopt, false, copyText("Agent: agent-sel")},
        {"listed thread, log without agent", copyText("t-list"), std::nullopt, true, copyText("Agent: agent-list")},
        {"listed thread, log with agent", copyText("t-list"), copyText("agent-log"), true,
            copyText("Agent: agent-log")},
        {"unknown thread, log with agent", copyText("t-gone"), copyText("agent-log"), true,
            copyText("Agent: agent-log")},
        {"unknown thread, no log", copyText("t-gone"), std::nullopt, false, copyText("Agent: unknown")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the log of the previous case, which may belong to the same thread id.
        logs.clear();
        if (c.hasLog)
            logFor(c.threadId, c.logAgent);
        state->setVisibleThreadId(c.threadId);
        EXPECT_EQ(line(copyText("Thread:")), copyText("Thread: ") + c.threadId);
        EXPECT_EQ(line(copyText("Agent:")), c.agentLine);
        EXPECT_EQ(logsAsked.last(), c.threadId);
    }
    EXPECT_EQ(copy->threadForDiagnostics(copyText("t-sel"))->agentId, copyText("agent-sel")) << "selection first";
    EXPECT_EQ(copy->threadForDiagnostics(copyText("t-list")), listed);
    EXPECT_FALSE(copy->threadForDiagnostics(copyText("t-gone")));
}

TEST_F(QADiagnosticsCopyTest, ObservedTurnFollowsTheThreadLine)
{
    state->setVisibleThreadId(copyText("t1"));
    // Skips the six lines up to and including "Thread:". Without a log just these four follow,
    // with no status line and no list of observations.
    EXPECT_EQ(reportLines().mid(6),
        (QStringList{copyText("Agent: unknown"), copyText("Transport: unknown"),
            copyText("Turn: none observed for this thread since launch"),
            copyText("Run: none observed for this thread since launch")}));

    logFor(copyText("t1"), copyText("a1"))->record(QAObservationLog::Source::localAction, copyText("Send"));
    const QStringList lines = reportLines();
    // Six lines up to the thread, then agent, transport, turn, run and last server status (6 to
    // 10), a blank line, the heading and one observation. Asserted because at() below needs all of
    // them.
    ASSERT_EQ(lines.size(), 14);
    // A log exists now, so the wording moves from "none observed" to "not yet known": a local
    // action alone names no turn.
    EXPECT_EQ(lines.at(8), copyText("Turn: not yet known"));
    EXPECT_EQ(lines.at(11), QString());
    EXPECT_EQ(lines.at(12),
        copyText("Observations for thread t1, oldest first (client clock; at most 100, this launch only):"));
    EXPECT_EQ(lines.at(13), copyText("2026-03-04T05:06:07.008Z  local action: Send"));
}

} // namespace
} // namespace quorell
