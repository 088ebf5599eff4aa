// The vetting of command lines: blocked texts and the words they stand for,
// every spelling and nesting of the names that run a command as another
// user the scanner finds, the token test where it cannot follow the text,
// and what passes.

#include "localagent/shell/LocalAgentShellHelper.h"
#include "tests/support/WorkGrowth.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>

#include <string>

using namespace quorell;
using namespace Qt::StringLiterals;
namespace helper = quorell::LocalAgentShellHelper;

namespace quorell::localagentshellhelpertest {
namespace {

struct Case
{
    const char16_t *command;
    const char16_t *pattern; // nullptr: not blocked
};

void expectPatterns(std::initializer_list<Case> cases)
{
    for (const Case &c : cases) {
        const QString command = QString::fromUtf16(c.command);
        SCOPED_TRACE(command.toStdString());
        const std::optional<QString> expected =
            c.pattern ? std::optional<QString>(QString::fromUtf16(c.pattern)) : std::nullopt;
        EXPECT_EQ(helper::blockedCommandPattern(command), expected);
    }
}

// One table: what vetting must stop, found in the command words and their
// operands however they are spelled, and what only looks like it.
TEST(LocalAgentShellHelper, DestructiveCommandsAreFoundInTheirWordsAndTheHarmlessPass)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    const std::u16string homeRemoval = (u"rm -rf "_s + home).toStdU16String();
    const std::u16string homeUnder = (u"rm -rf "_s + home + u"/proj/build"_s).toStdU16String();
    expectPatterns({
        // Destructive.
        {u"rm -rf /", u"rm -rf /"},
        {u"rm -fr /", u"rm -rf /"},
        {u"rm -r -f /", u"rm -rf /"},
        {u"rm --recursive --force /", u"rm -rf /"},
        {u"rm --rec -f --no-preserve-root //", u"rm -rf /"},
        {u"rm -Rf '/'", u"rm -rf /"},
        {u"/bin/rm -vfR /*", u"rm -rf /"},
        {u"sh -c 'rm -f -r /.'", u"rm -rf /"},
        {u"echo $(rm -fr /)", u"rm -rf /"},
        {u"sudo rm -rf /", u"rm -rf /"},
        {u"sh -c $'rm -rf /\\necho \"'", u"rm -rf /"},
        {u"timeout 5 rm -rf /", u"rm -rf /"},
        {u"rm -rf ~", u"rm -rf ~"},
        {u"rm -rf ~/", u"rm -rf ~"},
        {u"rm -fr $HOME", u"rm -rf ~"},
        {u"rm -rf \"${HOME}\"/*", u"rm -rf ~"},
        {homeRemoval.c_str(), u"rm -rf ~"},
        {u"MKFS.ext4 /dev/disk2", u"mkfs"},
        {u"mke2fs /dev/sdb1", u"mkfs"},
        {u"mk''fs /dev/sdb1", u"mkfs"},
        {u"m\\kfs.ext4 /dev/sdb1", u"mkfs"},
        {u"/sbin/mkdosfs /dev/sdb1", u"mkfs"},
        {u"dd if=/dev/zero of=/dev/sda", u"dd if=/dev/zero"},
        {u"dd of=/dev/sda if=/dev/zero", u"dd if=/dev/zero"},
        {u"dd bs=1M 'if=/dev/zero' of=/dev/sda", u"dd if=/dev/zero"},
        {u"dd if=disk.img of=/dev/sda bs=4M", u"dd of=/dev/"},
        {u"find / -delete", u"find / -delete"},
        {u"find ~ -name '*' -delete", u"find / -delete"},
        {u"find / -type f -exec rm -f {} +", u"find / -delete"},
        {u":(){:|:&};:", u":(){:|:&};:"},
        {u":(){ :|:& };:", u":(){:|:&};:"},
        {u"bomb() { bomb | bomb & }; bomb", u":(){:|:&};:"},
        // Harmless, though the text holds the same letters.
        {homeUnder.c_str(), nullptr},
        {u"rm -rf /home/me/proj/build", nullptr},
        {u"rm -fr /home/me/proj/build", nullptr},
        {u"rm -rf /tmp/x", nullptr},
        {u"rm -r build", nullptr},
        {u"rm -f /tmp/x.log", nullptr},
        {u"rm -r -f ./build", nullptr},
        {u"rm -rf ~/proj/build", nullptr},
        {u"echo rm -fr /", nullptr},
        {u"rm -fr -- -/", nullptr},
        {u"find . -name '*.o' -delete", nullptr},
        {u"find / -name passwd", nullptr},
        {u"dd if=in.img of=out.img", nullptr},
        {u"dd if=disk.img of=/dev/null", nullptr},
        {u"echo mkfs", nullptr},
        {u"man mkfs", nullptr},
        {u"mkisofs -o cd.iso dir", nullptr},
        {u"f() { echo; }; f", nullptr},
        {u"echo SU", nullptr},
        {u"echo sudo", nullptr},
        {u"man su", nullptr},
        {u"git commit -m 'Remove sudo from the install notes'", nullptr},
        {u"git commit -m \"issue: fix the parser\"", nullptr},
        {u"ls -la", nullptr},
        {u"sum a b", nullptr},
        {u"ls result", nullptr},
        {u"cat /tmp/su.txt", nullptr},
        {u"echo 'unclosed quote", nullptr},
        {u"   ", nullptr},
        {u"python3 -c 'print(1)'", nullptr},
        {u"echo $((1 + 2)) $[3] ${HOME:-/tmp} *(.)", nullptr},
        {u"ls *.txt s*", nullptr},
        {u"./build/*.sh", nullptr},
        {u"$EDITOR notes.txt", nullptr},
        {u"${EDITOR:-vi} notes.txt", nullptr},
        {u"{a,b}.sh", nullptr},
        {u"tool{1..3}", nullptr},
    });
}

TEST(LocalAgentShellHelper, EverySpellingAndNestingOfTheNamesIsBlocked)
{
    expectPatterns({
        {u"sudo ls", u"sudo"},
        {u"/usr/bin/sudo ls", u"sudo"},
        {u"SUDO ls", u"sudo"},
        {u"s\\udo ls", u"sudo"},
        {u"'su'do ls", u"sudo"},
        {u"$'\\x73udo' ls", u"sudo"},
        {u"sh -c 'sudo id'", u"sudo"},
        {u"env X=1 sudo id", u"sudo"},
        {u"timeout 5 sudo id", u"sudo"},
        {u"xargs sudo < list", u"sudo"},
        {u"find . -exec sudo id \\;", u"sudo"},
        {u"bash -c \"sh -c 'sudo id'\"", u"sudo"},
        {u"echo $(sudo id)", u"sudo"},
        {u"echo `sudo id`", u"sudo"},
        {u"echo ${x:-$(sudo id)}", u"sudo"},
        {u"cat <(sudo id)", u"sudo"},
        {u"FOO=1 sudo id", u"sudo"},
        {u"env X=$(sudo id) ls", u"sudo"},
        {u"cat <<'EOF'\nsudo id\nEOF", u"sudo"},
        {u"$HOME/../usr/bin/sudo id", u"sudo"},
        {u"su -", u"su"},
        {u"exec su root", u"su"},
        // The shell ends a command at the line feed after a carriage return.
        {u"ls\r\nsudo id", u"sudo"},
        // Text the scanner cannot follow falls back to its tokens.
        {u"echo 'unclosed sudo", u"sudo"},
    });
}

TEST(LocalAgentShellHelper, NestedTextsTheScannerCannotFollowAreJudgedByTheirTokens)
{
    // The inner shell runs sudo before it reaches its unclosed quote.
    expectPatterns({
        {u"sh -c $'sudo id\\necho \"'", u"sudo"},
        {u"sh -c \"sudo id; echo '\"", u"sudo"},
        {u"bash -c 'sh -c \"sudo id; echo `\"'", u"sudo"},
        {u"echo \"$(sh -c 'sudo id; (')\"", u"sudo"},
    });

    // Beyond the scanner's depth only the tokens decide.
    QString deep = u"sudo id"_s;
    for (int level = 0; level < 40; ++level)
        deep = u"$("_s + deep + u")"_s;
    EXPECT_EQ(helper::blockedCommandPattern(deep), u"sudo"_s);
    QString harmless = u"ls"_s;
    for (int level = 0; level < 40; ++level)
        harmless = u"$("_s + harmless + u")"_s;
    EXPECT_EQ(helper::blockedCommandPattern(harmless), std::nullopt);
}

TEST(LocalAgentShellHelper, TextsTheShellEvaluatesAndNamesItBuildsAreVetted)
{
    expectPatterns({
        // Arithmetic, "$[...]" and "${...}" texts run the commands in them.
        {u"echo $(( $(sudo id >&2; echo 1) ))/x", u"sudo"},
        {u"echo $[ $(sudo id >&2; echo 1) ]/x", u"sudo"},
        {u"echo \"$(( `sudo id` ))\"/x", u"sudo"},
        {u"echo ${(e):-'$''(sudo id)'}", u"sudo"},
        // So do zsh's glob qualifiers.
        {u"echo *(e:sudo\\ id:)", u"sudo"},
        {u"echo /tmp(e:'$(sudo id)':)", u"sudo"},
        {u"echo *(e:$'\\163udo':)", u"sudo"},
        {u"echo *(e:${:-s}udo:)", u"sudo"},
        {u"echo *(+sudo)", u"sudo"},
        // Command words that globbing, braces or a default may turn into the name.
        {u"/usr/bin/s?do id", u"sudo"},
        {u"/usr/bin/s*o id", u"sudo"},
        {u"/usr/bin/s[tu]do id", u"sudo"},
        {u"s{u,}do id", u"sudo"},
        {u"s{x,{y,u}}do id", u"sudo"},
        {u"{/bin/su,x}do id", u"sudo"},
        {u"${:-s}udo id", u"sudo"},
        {u"${(#):-115}udo id", u"sudo"},
        {u"${x:-s}udo id", u"sudo"},
        {u"${:-/usr/bin/s}udo id", u"sudo"},
        {u"\"${:-s}\"udo id", u"sudo"},
        {u"ls; /bin/s? -", u"su"},
        {u"sh -c '/usr/bin/s?do id'", u"sudo"},
    });
}

TEST(LocalAgentShellHelper, NulsTheQuotingMakesAreFoundAtEveryLevel)
{
    struct NulCase
    {
        QString command;
        bool holdsNul;
    };
    for (const NulCase &c : {
             NulCase{u"ls\0"_s, true},
             NulCase{u"sudo$'\\0'x id"_s, true},
             NulCase{u"echo $'\\x'"_s, true},
             NulCase{u"x=$(echo $'\\u0000')"_s, true},
             NulCase{u"sh -c \"echo \\$'\\\\0'\""_s, true},
             NulCase{u"echo ${x:-$'\\0'}"_s, true},
             NulCase{u"printf 'a\\0b'"_s, false},
             NulCase{u"echo \\0 $'\\\\0' $'\\x41\\101'"_s, false},
         }) {
        SCOPED_TRACE(c.command.toStdString());
        EXPECT_EQ(helper::commandHoldsNul(c.command), c.holdsNul);
    }
}

TEST(LocalAgentShellHelper, TokensThatHoldTheName)
{
    struct TokenCase
    {
        const char16_t *token;
        bool invokes;
    };
    for (const TokenCase &c : {
             TokenCase{u"sudo", true},
             TokenCase{u"sudo;", true},
             TokenCase{u"$(sudo", true},
             TokenCase{u"issue:", true},
             TokenCase{u"-sudo", true},
             TokenCase{u"'sudo'", true},
             TokenCase{u"/usr/bin/sudo", true},
             TokenCase{u"sum", false},
             TokenCase{u"result", false},
             TokenCase{u"/tmp/su.txt", false},
             TokenCase{u"pseudo", false},
             TokenCase{u"ls", false},
         }) {
        SCOPED_TRACE(QString::fromUtf16(c.token).toStdString());
        const QString name = QString::fromUtf16(c.token).contains(u"sudo") ? u"sudo"_s : u"su"_s;
        EXPECT_EQ(helper::tokenInvokes(QString::fromUtf16(c.token), name), c.invokes);
    }

    EXPECT_TRUE(helper::textMentionsCommand(u"sudo"_s, u"echo S\\\nUDO"_s));
    EXPECT_TRUE(helper::textMentionsCommand(u"sudo"_s, u"x $'su'\"do\" y"_s));
    EXPECT_FALSE(helper::textMentionsCommand(u"sudo"_s, u"pseudo code"_s));
    EXPECT_FALSE(helper::isNotQuoteOrBackslash(u'\''));
    EXPECT_FALSE(helper::isNotQuoteOrBackslash(u'"'));
    EXPECT_FALSE(helper::isNotQuoteOrBackslash(u'\\'));
    EXPECT_TRUE(helper::isNotQuoteOrBackslash(u'a'));
}

TEST(LocalAgentShellHelper, LongHostileCommandsAreVettedInLinearTime)
{
    // Each level of "x=$(x=$(...))" carries every level below it and is read
    // again at each depth: walked afresh every time, such levels took
    // minutes, and the quoting and option cases tens of seconds. Four times
    // the levels, or four times the words, must cost about four times the
    // work, far from sixteen.
    const struct
    {
        const char *name;
        std::function<QString(int)> command;
    } cases[] = {
        {"nested substitutions",
            [](int k) { return u"x=$("_s.repeated(8 * k) + u"a "_s.repeated(200) + u")"_s.repeated(8 * k); }},
        {"quoted words", [](int k) { return u"\"'a b' c\" "_s.repeated(500 * k); }},
        {"options", [](int k) { return u"-c=--x=$(a=\"b=c\") "_s.repeated(500 * k); }},
        {"an open quote", [](int k) { return u"\"'a b' c\" "_s.repeated(500 * k) + u"'"_s; }},
        // Read again at each level, each "${...}" text would carry the rest;
        // and closing each brace would look back over all it holds.
        {"nested defaults",
            [](int k) {
                return u"echo "_s + u"${x:-"_s.repeated(4 * k) + u"a "_s.repeated(2000) + u"$(ls)"_s
                    + u"}"_s.repeated(4 * k);
            }},
        {"nested braces", [](int k) { return u"s{"_s.repeated(2000 * k) + u"}"_s.repeated(2000 * k); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(helper::blockedCommandPattern(c.command(4)), std::nullopt);
        EXPECT_LT(test::cpuTimeGrowth([&](int k) { helper::blockedCommandPattern(c.command(k)); }, 1, 4), 8.0);
    }
    EXPECT_EQ(
        helper::blockedCommandPattern(u"x=$("_s.repeated(32) + u"a "_s.repeated(200) + u"sudo"_s + u")"_s.repeated(32)),
        u"sudo"_s);
}

} // namespace
} // namespace quorell::localagentshellhelpertest
