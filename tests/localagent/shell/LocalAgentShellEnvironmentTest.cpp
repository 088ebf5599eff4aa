// The environment an agent may give a command.

#include "localagent/shell/LocalAgentShellEnvironment.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;
namespace helper = quorell::LocalAgentShellHelper;

namespace quorell::localagentshellenvironmenttest {
namespace {

TEST(LocalAgentShellEnvironment, NamesThatChangeWhatTheShellRunsAreRefused)
{
    // The list ends with names that are not plain ASCII identifiers: they hold a percent sign, a
    // hyphen, an equals sign or an accented letter.
    for (const QString &name : {u"PATH"_s, u"HOME"_s, u"LD_PRELOAD"_s, u"LD_LIBRARY_PATH"_s, u"LD_AUDIT"_s,
             u"DYLD_INSERT_LIBRARIES"_s, u"BASH_ENV"_s, u"ENV"_s, u"ZDOTDIR"_s, u"IFS"_s, u"PS4"_s, u"PROMPT"_s,
             u"SHELLOPTS"_s, u"HISTFILE"_s, u"NULLCMD"_s, u"READNULLCMD"_s, u"FPATH"_s, u"GCONV_PATH"_s,
             u"http_proxy"_s, u"BASH_FUNC_x%%"_s, u"A-B"_s, u"A=B"_s, u""_s, u"\u00C4"_s}) {
        SCOPED_TRACE(name.toStdString());
        // The acceptable FOO beside it shows that one bad entry is enough, and the result must be
        // the offending name itself.
        EXPECT_EQ(helper::refusedEnvironmentName({{u"FOO"_s, u"1"_s}, {name, u"x"_s}}), name);
    }
    // NODE_ENV passes although ENV alone is refused, so a name is not judged by its ending.
    EXPECT_EQ(helper::refusedEnvironmentName({{u"FOO"_s, u"1"_s}, {u"NODE_ENV"_s, u"test"_s}, {u"X_2"_s, u""_s}}),
        std::nullopt);
    EXPECT_EQ(helper::refusedEnvironmentName({}), std::nullopt);
}

TEST(LocalAgentShellEnvironment, EntriesAddToAndReplaceThisProcesssEnvironment)
{
    // Set in this process first, so that the entry below has a value to replace.
    qputenv("SHELL_ENV_TEST", "old");
    const QStringList environment =
        helper::shellEnvironment({{u"SHELL_ENV_TEST"_s, u"new"_s}, {u"SHELL_ENV_ADDED"_s, u"1"_s}});
    EXPECT_TRUE(environment.contains(u"SHELL_ENV_TEST=new"_s));
    // A list holding both the old and the new value would pass the check above.
    EXPECT_FALSE(environment.contains(u"SHELL_ENV_TEST=old"_s));
    EXPECT_TRUE(environment.contains(u"SHELL_ENV_ADDED=1"_s));
    // The earlier call must not have changed this process's own variable, so this has to run
    // before the unset.
    EXPECT_TRUE(helper::shellEnvironment({}).contains(u"SHELL_ENV_TEST=old"_s));
    qunsetenv("SHELL_ENV_TEST");
}

} // namespace
} // namespace quorell::localagentshellenvironmenttest
