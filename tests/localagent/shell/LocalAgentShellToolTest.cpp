// "shell.execute" end to end through a real zsh: argument errors, vetting of
// the command and its environment, dry runs, the folder a command may run
// in, the result objects of a run, cancellation, closing the tool, and a
// main thread that stays free while a command runs.

#include "localagent/shell/LocalAgentShellTool.h"
#include "tests/localagent/LocalToolsFolderTree.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTimer>

#include <memory>

using namespace quorell;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace quorell::localagentshelltooltest {
namespace {

// The wording for a command that was really asked to run. A dry run refused for the same reason
// gets a different hint and a shorter object, so the two are not interchangeable.
const QString noAccessToRun =
    u"No access to working directory: it is outside the allowed folders or is a credential location. "
    u"Add the project folder in Settings \u203A This Computer, or set role tool_config.working_dir to that folder."_s;

// Builds the whole result of a command that never started: exit code -1, empty output, and the
// command and folder echoed as the caller gave them. Tests compare complete objects, so an extra
// or missing key fails them too.
QJsonObject refused(const QString &command, const QString &workingDirectory, const QString &error,
    const QString &standardError = {})
{
    return QJsonObject{{u"status"_s, u"error"_s}, {u"exit_code"_s, -1}, {u"stdout"_s, u""_s},
        {u"stderr"_s, standardError}, {u"error"_s, error}, {u"command"_s, command},
        {u"working_dir"_s, workingDirectory}};
}

// Member order matters here: the folders are made through the tree, and the tool comes last so
// that it is destroyed before the grants its callback reads through this.
class LocalAgentShellToolTest : public ::testing::Test
{
protected:
    // The 10 s wait is longer than the tool's own 3 s limit, so a command ended by that limit
    // still delivers its result here. It dereferences the tool, so it cannot be used once a test
    // has reset it.
    QJsonObject execute(const QJsonObject &arguments, CancellationToken token = {})
    {
        return test::runTask(tool->runShellExecute(arguments, token), 10s);
    }

    test::LocalToolsFolderTree tree;
    QString home = tree.makeFolder(u"home"_s);
    QString allowed = tree.makeFolder(u"allowed"_s);
    QString outside = tree.makeFolder(u"outside"_s);
    AllowedFolderAccess access{{allowed}, home, true};
    // The callback reads the grants when the tool asks for them, so a test can change folderPaths
    // between two calls without building a new tool.
    std::unique_ptr<LocalAgentShellTool> tool = std::make_unique<LocalAgentShellTool>(LocalAgentShellTool::Dependencies{
        .access = [this] { return access; },
        .temporaryFolder = tree.makeFolder(u"tmp"_s),
        .timeLimit = 3s,
    });
};

TEST_F(LocalAgentShellToolTest, MissingCommandsBlockedCommandsAndRefusedEnvironments)
{
    // Without a usable command the object has two keys only, with no exit code or folder. An empty
    // text and the number 3 count as missing; the number is not turned into text.
    const QJsonObject missing{{u"status"_s, u"error"_s}, {u"error"_s, u"shell.execute requires command"_s}};
    EXPECT_EQ(execute(QJsonObject{}), missing);
    EXPECT_EQ(execute(QJsonObject{{u"command"_s, u""_s}}), missing);
    EXPECT_EQ(execute(QJsonObject{{u"command"_s, 3}}), missing);

    // Blocked before any folder is looked at, in a dry run too.
    const QJsonObject blocked =
        refused(u"sudo ls"_s, u"/nowhere"_s, u"Blocked command pattern: sudo"_s, u"Command blocked for safety: sudo"_s);
    EXPECT_EQ(execute(QJsonObject{{u"command"_s, u"sudo ls"_s}, {u"working_dir"_s, u"/nowhere"_s}}), blocked);
    EXPECT_EQ(
        execute(QJsonObject{{u"command"_s, u"sudo ls"_s}, {u"working_dir"_s, u"/nowhere"_s}, {u"dry_run"_s, true}}),
        blocked);
    // The $'...' quoting turns \n into a line break, so sh gets "sudo id" and then a line with an
    // unclosed quote. A shell can run the first line before it meets the error in the second, so a
    // script that is malformed as a whole must still be searched.
    EXPECT_EQ(execute(QJsonObject{{u"command"_s, u"sh -c $'sudo id\\necho \"'"_s}}).value(u"error"_s),
        u"Blocked command pattern: sudo"_s);

    // The system would cut the command at the NUL, after the vetting saw it.
    EXPECT_EQ(execute(QJsonObject{{u"command"_s, u"sudo\0 id"_s}}),
        refused(u"sudo\0 id"_s, u""_s, u"Command contains a NUL character"_s));

    // No folder was given and the refusal comes before a default is chosen, so working_dir is
    // empty rather than the granted folder.
    EXPECT_EQ(execute(QJsonObject{{u"command"_s, u"ls"_s}, {u"env"_s, QJsonObject{{u"LD_PRELOAD"_s, u"/x.so"_s}}}}),
        refused(u"ls"_s, u""_s, u"Environment variable not allowed: LD_PRELOAD"_s));
    // zsh looks for its startup files in ZDOTDIR, so this variable could make it run a file ahead
    // of the vetted command.
    EXPECT_EQ(execute(QJsonObject{{u"command"_s, u"ls"_s}, {u"env"_s, QJsonObject{{u"ZDOTDIR"_s, allowed}}},
                          {u"dry_run"_s, true}})
                  .value(u"error"_s),
        u"Environment variable not allowed: ZDOTDIR"_s);
    // A value the command could run is vetted like the command.
    EXPECT_EQ(
        execute(QJsonObject{{u"command"_s, u"sh -c \"$CMD\""_s}, {u"env"_s, QJsonObject{{u"CMD"_s, u"sudo id"_s}}}}),
        refused(u"sh -c \"$CMD\""_s, u""_s, u"Blocked command pattern: sudo (environment variable CMD)"_s,
            u"Command blocked for safety: sudo"_s));
}

TEST_F(LocalAgentShellToolTest, ANulTheShellsQuotingMakesIsRefusedLikeALiteralOne)
{
    // The system cuts an argument at the NUL: "sudo$'\\0'x" runs sudo.
    for (const QString &command : {u"sudo$'\\0'x id"_s, u"sudo$'\\x00'x id"_s, u"sudo$'\\u0000'x id"_s,
             u"sudo$'\\U00000000'x id"_s, u"sudo$'\\x'x id"_s, u"sudo$'\\u'x id"_s, u"$x$'\\000'"_s,
             u"sh -c $'sudo\\0 id'"_s, u"sh -c \"sudo\\$'\\\\0'x id\""_s, u"cat <<EOF | sh\nsudo$'\\0'x id\nEOF"_s}) {
        SCOPED_TRACE(command.toStdString());
        // As a dry run, a spelling that slipped past the vetting would fail the comparison without
        // being executed.
        EXPECT_EQ(execute(QJsonObject{{u"command"_s, command}, {u"dry_run"_s, true}}),
            refused(command, u""_s, u"Command contains a NUL character"_s));
    }
    // Escapes that make other characters, and a NUL the command itself prints.
    EXPECT_EQ(execute(QJsonObject{{u"command"_s, u"print -r -- $'\\x41\\101' && printf 'a\\0b' | od -An -c"_s}})
                  .value(u"stdout"_s)
                  .toString(),
        u"AA\n   a  \\0   b\n"_s);
}

TEST_F(LocalAgentShellToolTest, DryRunsReportTheFolderAndRunNothing)
{
    const QJsonObject dryRun = execute(QJsonObject{{u"command"_s, u"touch marker"_s}, {u"dry_run"_s, true}});
    EXPECT_EQ(dryRun,
        (QJsonObject{{u"status"_s, u"dry_run"_s}, {u"command"_s, u"touch marker"_s}, {u"working_dir"_s, allowed},
            {u"message"_s, u"Command would run on this computer (dry run)."_s}}));
    EXPECT_FALSE(QFile::exists(allowed + u"/marker"_s));

    // With no grant there is no default folder either. The dry run then answers with status and
    // error alone, while the later call with the text "true" gets the full refusal of a real run,
    // which tells the two paths apart.
    access.folderPaths.clear();
    EXPECT_EQ(execute(QJsonObject{{u"command"_s, u"ls"_s}, {u"dry_run"_s, true}}),
        (QJsonObject{{u"status"_s, u"error"_s},
            {u"error"_s,
                u"No access to working directory: it is outside the allowed folders or is a "
                u"credential location. Allowed folders are set in Settings \u203A This Computer."_s}}));
    // "dry_run" of another type is no dry run.
    EXPECT_EQ(execute(QJsonObject{{u"command"_s, u"ls"_s}, {u"dry_run"_s, u"true"_s}}),
        refused(u"ls"_s, u""_s, noAccessToRun));
}

TEST_F(LocalAgentShellToolTest, CommandsRunOnlyInAGrantedFolderThatIsNoCredentialLocation)
{
    EXPECT_EQ(execute(QJsonObject{{u"command"_s, u"ls"_s}, {u"working_dir"_s, outside}}),
        refused(u"ls"_s, outside, noAccessToRun));
    // The link lies inside the grant but leads out of it, so a check of the path's text alone
    // would let it pass. The refusal still reports the path as it was given.
    tree.makeLink(u"allowed/away"_s, outside);
    EXPECT_EQ(execute(QJsonObject{{u"command"_s, u"ls"_s}, {u"working_dir"_s, allowed + u"/away"_s}}),
        refused(u"ls"_s, allowed + u"/away"_s, noAccessToRun));

    // With the home folder granted, its ".ssh" is still refused.
    const QString ssh = tree.makeFolder(u"home/.ssh"_s);
    access.folderPaths = {home};
    EXPECT_EQ(execute(QJsonObject{{u"command"_s, u"ls"_s}, {u"working_dir"_s, ssh}}),
        refused(u"ls"_s, ssh, noAccessToRun));

    // A sibling of ".ssh" under the same grant works, so the refusal above comes from the
    // credential location and not from the home folder.
    const QString sub = tree.makeFolder(u"home/project"_s);
    const QJsonObject inSub = execute(QJsonObject{{u"command"_s, u"pwd"_s}, {u"working_dir"_s, sub}});
    EXPECT_EQ(inSub.value(u"stdout"_s), sub + u"\n"_s);
    EXPECT_EQ(inSub.value(u"working_dir"_s), sub);

    // A granted folder that does not exist is left to the start.
    access.folderPaths = {tree.path(u"gone"_s)};
    // With no working_dir the granted folder is the default. It passes the access check although
    // it is missing, and the failed start is reported in the form of a refusal, with exit code -1.
    const QJsonObject gone = execute(QJsonObject{{u"command"_s, u"ls"_s}});
    EXPECT_EQ(gone,
        refused(u"ls"_s, tree.path(u"gone"_s),
            u"Could not start the shell in \"%1\": No such file or directory"_s.arg(tree.path(u"gone"_s))));
}

TEST_F(LocalAgentShellToolTest, ResultsOfARun)
{
    EXPECT_EQ(execute(QJsonObject{{u"command"_s, u"echo hi; echo oops >&2; exit 3"_s}}),
        (QJsonObject{{u"status"_s, u"error"_s}, {u"exit_code"_s, 3}, {u"stdout"_s, u"hi\n"_s},
            {u"stderr"_s, u"oops\n"_s}, {u"error"_s, u"Command exited with code 3"_s},
            {u"command"_s, u"echo hi; echo oops >&2; exit 3"_s}, {u"working_dir"_s, allowed}}));
    // A successful run has no "error" key at all, unlike the failed one above.
    EXPECT_EQ(execute(QJsonObject{{u"command"_s, u"echo $FOO"_s}, {u"env"_s, QJsonObject{{u"FOO"_s, u"1"_s}}}}),
        (QJsonObject{{u"status"_s, u"success"_s}, {u"exit_code"_s, 0}, {u"stdout"_s, u"1\n"_s}, {u"stderr"_s, u""_s},
            {u"command"_s, u"echo $FOO"_s}, {u"working_dir"_s, allowed}}));
    // A command of blanks is a command; an "env" that is no object of texts is none.
    EXPECT_EQ(execute(QJsonObject{{u"command"_s, u"  "_s}}).value(u"status"_s), u"success"_s);
    // The number in BAR discards the whole "env", FOO included. The brackets make the empty value
    // visible.
    EXPECT_EQ(execute(QJsonObject{{u"command"_s, u"echo \"[$FOO]\""_s},
                          {u"env"_s, QJsonObject{{u"FOO"_s, u"1"_s}, {u"BAR"_s, 2}}}})
                  .value(u"stdout"_s)
                  .toString(),
        u"[]\n"_s);
}

TEST_F(LocalAgentShellToolTest, TheMainThreadStaysFreeWhileACommandRuns)
{
    // The timer fires only while this thread's event loop turns. In 500 ms a 20 ms timer can fire
    // about 25 times, so asking for 10 leaves room for a busy computer, while a blocking run would
    // leave the count near zero.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20ms);
    const QJsonObject result = execute(QJsonObject{{u"command"_s, u"sleep 0.5"_s}});
    EXPECT_EQ(result.value(u"status"_s), u"success"_s);
    EXPECT_GE(ticks, 10);
}

TEST_F(LocalAgentShellToolTest, ATimeLimitACancellationAndClosingTheToolEndTheCommand)
{
    QElapsedTimer elapsed;
    elapsed.start();
    const QJsonObject timedOut = execute(QJsonObject{{u"command"_s, u"sleep 30"_s}});
    // 15 is the number of SIGTERM, the signal that ends the command in all three cases here.
    EXPECT_EQ(timedOut.value(u"exit_code"_s), 15);
    EXPECT_EQ(timedOut.value(u"error"_s), u"Command exited with code 15"_s);
    EXPECT_LT(elapsed.elapsed(), 6000);

    // Cancelled once the command runs, however long it took to start.
    CancellationSource source;
    QCoro::Task<QJsonObject> cancelled =
        tool->runShellExecute(QJsonObject{{u"command"_s, u"touch running; sleep 30"_s}}, source.token());
    // The marker file appears in the default folder once the shell is really running, so the
    // cancellation meets a live command and not one still starting.
    ASSERT_TRUE(test::pumpUntil([this] { return QFile::exists(allowed + u"/running"_s); }));
    source.cancel();
    elapsed.restart();
    EXPECT_EQ(test::runTask(std::move(cancelled), 10s).value(u"exit_code"_s), 15);
    // Two seconds is below the 3 s time limit, so a cancellation that merely waited for that limit
    // would normally show.
    EXPECT_LT(elapsed.elapsed(), 2000);

    QCoro::Task<QJsonObject> running = tool->runShellExecute(QJsonObject{{u"command"_s, u"touch started; sleep 30"_s}});
    ASSERT_TRUE(test::pumpUntil([this] { return QFile::exists(allowed + u"/started"_s); }));
    elapsed.restart();
    // Destroying the tool must itself return quickly with a command still running. The pending
    // task outlives the tool and must still finish with a result, which the last line collects.
    tool.reset();
    EXPECT_LT(elapsed.elapsed(), 2000);
    EXPECT_EQ(test::runTask(std::move(running)).value(u"exit_code"_s), 15);
}

} // namespace
} // namespace quorell::localagentshelltooltest
