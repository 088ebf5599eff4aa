// The shell command scanner on input it cannot follow: constructs left open,
// stray closers, nesting beyond the limit, and long hostile texts.

#include "localagent/shell/LocalAgentShellCommand.h"
#include "tests/localagent/shell/ShellCommandDescription.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

#include <algorithm>
#include <functional>

using namespace quorell;
using namespace Qt::StringLiterals;
namespace shell = quorell::LocalAgentShellCommand;

namespace quorell::localagentshellcommandlimitstest {
namespace {

// Gives the failure messages a readable form of a parse. The comparisons in these tests work on
// the parse values themselves.
QString described(const QString &input)
{
    return test::describeShellParse(shell::parse(input));
}

// The text nested levels deep, each level made by wrap.
QString nested(int levels, const std::function<QString(const QString &)> &wrap)
{
    // The core is "sudo id", so a test can look for "sudo" to tell whether the scanner reached the
    // innermost level. Wrapping goes from the inside out: two levels of parentheses give "((sudo
    // id))", and none gives the bare text.
    QString text = u"sudo id"_s;
    for (int level = 0; level < levels; ++level)
        text = wrap(text);
    return text;
}

// Each input must come back as Malformed and not as the words read up to the fault. In "echo
// ${x:-'}" the quote swallows the brace, so both stay open; in "echo $((1) )" the blank keeps the
// two parentheses from closing the arithmetic.
TEST(LocalAgentShellCommandLimits, WhatIsLeftOpenOrClosedTooOftenIsMalformed)
{
    const char16_t *inputs[] = {
        u"echo 'abc",
        u"echo \"abc",
        u"echo `abc",
        u"echo $'abc",
        u"echo $'abc\\'",
        u"echo \"abc\\",
        u"echo \"$(ls\"",
        u"echo \"`ls\"",
        u"echo ${x",
        u"echo ${x:-'}",
        u"echo $[1",
        u"echo $((1)",
        u"echo $((1) )",
        u"echo $((1",
        u"(ls",
        u"$(ls",
        u"echo $(echo $(ls)",
        u"ls )",
        u"echo $(ls))",
        u"(ls))",
        u"`ls)`",
        u"echo ${x:-$(ls}",
        u"echo ${x:-`ls}`",
        u"echo `echo \\`ls`",
        // The first failure wins and ends the scan.
        u"echo 'a\" $(",
    };
    for (const char16_t *input : inputs) {
        SCOPED_TRACE(QString::fromUtf16(input).toStdString());
        EXPECT_EQ(shell::parse(QString::fromUtf16(input)), shell::Parse(shell::Malformed{}));
    }
}

// Tests both sides of the limit for four ways of nesting, each of which adds one level per wrap.
TEST(LocalAgentShellCommandLimits, ThirtyTwoLevelsParseAndTheThirtyThirdIsTooDeep)
{
    const std::function<QString(const QString &)> wraps[] = {
        [](const QString &inner) { return u"("_s + inner + u")"_s; },
        [](const QString &inner) { return u"echo $("_s + inner + u")"_s; },
        [](const QString &inner) { return u"echo \"$("_s + inner + u")\""_s; },
        [](const QString &inner) { return u"cat <("_s + inner + u")"_s; },
    };
    for (const auto &wrap : wraps) {
        SCOPED_TRACE(wrap(u"x"_s).toStdString());
        const QString deepest = nested(shell::maximumDepth, wrap);
        const shell::Parse parsed = shell::parse(deepest);
        // Fatal, since std::get on a parse that holds no words would throw.
        ASSERT_TRUE(std::holds_alternative<shell::Words>(parsed)) << described(deepest).toStdString();
        const QList<shell::Word> &words = std::get<shell::Words>(parsed).words;
        // The innermost command must turn up as a command word, so accepting the deepest text
        // without looking inside it would not be enough.
        EXPECT_TRUE(std::any_of(words.begin(), words.end(),
            [](const shell::Word &word) { return word.resolved == u"sudo"_s && word.isCommandPosition; }));
        EXPECT_EQ(shell::parse(nested(shell::maximumDepth + 1, wrap)), shell::Parse(shell::TooDeep{}));
    }
}

TEST(LocalAgentShellCommandLimits, BackquotesAndBracedSubstitutionsCountAsLevelsToo)
{
    // Each "${x:-$(...)}" is two levels: its text and the substitution in it.
    const auto braced = [](const QString &inner) { return u"${x:-$("_s + inner + u")}"_s; };
    // 16 wraps of two levels make 32, the last depth allowed. The single parenthesis around them
    // in the next check makes 33.
    EXPECT_TRUE(std::holds_alternative<shell::Words>(shell::parse(nested(16, braced))));
    EXPECT_EQ(shell::parse(u"("_s + nested(16, braced) + u")"_s), shell::Parse(shell::TooDeep{}));

    const auto backquoted = [](const QString &inner) { return u"echo `"_s + inner + u"`"_s; };
    const QString thirtyOne = nested(31, [](const QString &inner) { return u"("_s + inner + u")"_s; });
    // The backquotes count as one level above the 31 parentheses, which makes 32. One more pair
    // inside them goes beyond the limit.
    EXPECT_TRUE(std::holds_alternative<shell::Words>(shell::parse(backquoted(thirtyOne))));
    EXPECT_EQ(shell::parse(backquoted(u"("_s + thirtyOne + u")"_s)), shell::Parse(shell::TooDeep{}));

    // A failure deeper in wins over one found later outside.
    EXPECT_EQ(shell::parse(u"("_s + nested(16, braced) + u") 'open"_s), shell::Parse(shell::TooDeep{}));
    // The backquoted text leaves its quote open, and that failure is the answer although the 32
    // levels after it would fit.
    EXPECT_EQ(shell::parse(u"echo `ls 'x` ("_s + thirtyOne + u")"_s), shell::Parse(shell::Malformed{}));
}

// The first three inputs never close and would be malformed if read to their end, but the limit is
// met first. The answer TooDeep thus shows that the scan stopped early and did not descend 100000
// levels.
TEST(LocalAgentShellCommandLimits, OpenersThatNeverCloseStopAtTheLimit)
{
    const QString openers[] = {
        u"("_s.repeated(100000),
        u"$("_s.repeated(100000),
        u"echo \"$("_s.repeated(100000),
        // Each level's text holds the next: rescanned at most once a level.
        u"${x:-"_s.repeated(100000) + u"$(ls)"_s + u"}"_s.repeated(100000),
    };
    for (const QString &input : openers)
        EXPECT_EQ(shell::parse(input), shell::Parse(shell::TooDeep{}));
}

TEST(LocalAgentShellCommandLimits, LongHostileTextsScanInLinearTime)
{
    // A scan that looked back over what it read, or compared every embedded
    // text with every other, would take minutes at these sizes.
    constexpr qsizetype count = 100000;
    struct Case
    {
        QString input;
        // The exact number of words expected, nested ones included, so that a scan which gave up
        // early could not pass as a fast one.
        qsizetype words;
    };
    // The row with "$(b)" and its neighbours yields five words per copy: b, c, d, f and the text
    // "e:-$(f)". The copies touch, so they form one outer word: 5 * 25000 + 1 = 125001. The rows
    // of bare backslashes and of quotes rely on an even number, which pairs them off. The 100000
    // lines of the here-document add no words, as they belong to the delimiter.
    const Case cases[] = {
        {u"'a'\"b\\\"\"\\c$'\\x41'"_s.repeated(count), 1},
        {u"\"\\\\\\\"\\$\""_s.repeated(count), 1},
        {u"\\"_s.repeated(2 * count), 1},
        {u"'x"_s.repeated(count), 1},
        {u"a$(b)\"$(c)\"`d`${e:-$(f)}"_s.repeated(count / 4), 5 * (count / 4) + 1},
        {u"x; "_s.repeated(count), count},
        {u"cat <<EOF\n"_s + u"sudo id\n"_s.repeated(count) + u"EOF\n"_s, 2},
        {u"echo "_s + u"${x:-"_s.repeated(count) + u"}"_s.repeated(count), 2},
        {u"$(("_s + u"("_s.repeated(count) + u")"_s.repeated(count) + u"))"_s, 1},
        {u"{ "_s.repeated(count), 0},
        {u"# "_s + u"'\"`$("_s.repeated(count), 0},
    };
    for (const Case &c : cases) {
        // The inputs run to hundreds of thousands of characters, so the trace shows the first 24.
        SCOPED_TRACE(c.input.left(24).toStdString());
        const shell::Parse parsed = shell::parse(c.input);
        ASSERT_TRUE(std::holds_alternative<shell::Words>(parsed)) << described(c.input.left(100)).toStdString();
        EXPECT_EQ(std::get<shell::Words>(parsed).words.size(), c.words);
    }

    // Long texts that are malformed come back as quickly.
    const QString malformed[] = {
        u"a "_s.repeated(count) + u"'"_s,
        u"\"$x"_s.repeated(count + 1),
        u"${"_s.repeated(count),
        u"$(("_s.repeated(count),
        u"`\\`"_s.repeated(count),
    };
    // The row of quotes repeats count + 1 times, an odd number, so its last quote stays open.
    for (const QString &input : malformed) {
        SCOPED_TRACE(input.left(24).toStdString());
        EXPECT_EQ(shell::parse(input), shell::Parse(shell::Malformed{}));
    }
}

} // namespace
} // namespace quorell::localagentshellcommandlimitstest
