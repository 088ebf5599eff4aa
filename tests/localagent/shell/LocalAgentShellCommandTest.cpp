// The shell command scanner: words, values, command positions, embedded
// texts, nested commands and here-documents.

#include "localagent/shell/LocalAgentShellCommand.h"
#include "tests/localagent/shell/ShellCommandDescription.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

#include <algorithm>

using namespace quorell;
using namespace Qt::StringLiterals;
namespace shell = quorell::LocalAgentShellCommand;

namespace quorell::localagentshellcommandtest {
namespace {

// A shell text and the description its parse must have. In a description "^" marks a command
// position, "=>" gives a value that differs from the spelling, "(dyn)" stands for a word without a
// fixed value, braces hold the embedded texts separated by "|", "@" gives a run-time name that
// differs from the spelling, and "<<...>>" holds a here-document's body.
struct Case
{
    const char16_t *input;
    // Words are separated by " · " and stand in the order of the flat list, so nested commands
    // come before the word that contains them. An empty string means no words, "malformed" a
    // failed parse.
    const char16_t *expected;
};

// Compares whole descriptions, so an extra word, a missing mark or a changed order fails a case as
// surely as a wrong value. The trace names the input, and the remaining cases still run.
void expectDescriptions(std::initializer_list<Case> cases)
{
    for (const Case &c : cases) {
        const QString input = QString::fromUtf16(c.input);
        SCOPED_TRACE(input.toStdString());
        EXPECT_EQ(test::describeShellParse(shell::parse(input)), QString::fromUtf16(c.expected));
    }
}

// Builds an expected word for comparison as a value. No value for "resolved" means that the word
// is known only at run time. Fields without a parameter here keep their defaults, so words with a
// here-document or a name pattern are checked by other means.
shell::Word word(const char16_t *raw, std::optional<QString> resolved, bool isCommandPosition,
    QStringList embedded = {}, const char16_t *runTimeName = nullptr)
{
    shell::Word w;
    w.raw = QString::fromUtf16(raw);
    w.resolved = std::move(resolved);
    w.isCommandPosition = isCommandPosition;
    w.embeddedCommandStrings = std::move(embedded);
    // Falls back to the spelling, so raw has to be set before this line. Pass a name where the
    // word contains a slash: "/usr/bin/sudo" has the name "sudo".
    w.runTimeName = runTimeName ? QString::fromUtf16(runTimeName) : w.raw;
    return w;
}

// Gives the words of a text that is expected to parse. After a failed parse the test is marked as
// failed but goes on with an empty list, so a caller that takes the first word must check for one.
QList<shell::Word> wordsOf(const QString &input)
{
    const shell::Parse parsed = shell::parse(input);
    const auto *words = std::get_if<shell::Words>(&parsed);
    EXPECT_NE(words, nullptr) << test::describeShellParse(parsed).toStdString();
    return words ? words->words : QList<shell::Word>();
}

// Compares the words field by field, without the description used elsewhere, and so pins down the
// fields themselves.
TEST(LocalAgentShellCommand, WordsOfSimpleCommandsCarryValueNameAndEmbeddedTexts)
{
    // What follows an option's first letter is listed as an embedded text, because an option may
    // carry its value attached. "-la" gives "a", while "-c" in the case below has nothing left to
    // give.
    EXPECT_EQ(wordsOf(u"ls -la"_s),
        (QList<shell::Word>{
            word(u"ls", u"ls"_s, true),
            word(u"-la", u"-la"_s, false, {u"a"_s}),
        }));
    EXPECT_EQ(wordsOf(u"/usr/bin/sudo x"_s),
        (QList<shell::Word>{
            word(u"/usr/bin/sudo", u"/usr/bin/sudo"_s, true, {}, u"sudo"),
            word(u"x", u"x"_s, false),
        }));
    // The quoted argument counts twice: as a plain word, and as a text that the shell named before
    // it could run.
    EXPECT_EQ(wordsOf(u"sh -c 'sudo id'"_s),
        (QList<shell::Word>{
            word(u"sh", u"sh"_s, true),
            word(u"-c", u"-c"_s, false),
            word(u"'sudo id'", u"sudo id"_s, false, {u"sudo id"_s}),
        }));
    // The command inside the substitution is listed before the word that holds it. That word has
    // no value, since the output is not known before it runs.
    EXPECT_EQ(wordsOf(u"echo $(ls)"_s),
        (QList<shell::Word>{
            word(u"echo", u"echo"_s, true),
            word(u"ls", u"ls"_s, true),
            word(u"$(ls)", std::nullopt, false),
        }));
    // A backslash and a line feed continue the word; before a blank they
    // leave an empty one, in command position at the start of a command.
    EXPECT_EQ(wordsOf(u"\\\n ls"_s),
        (QList<shell::Word>{
            word(u"", u""_s, true),
            word(u"ls", u"ls"_s, false),
        }));
    // A backslash at the very end has nothing to escape and stands for itself.
    EXPECT_EQ(wordsOf(u"echo \\"_s),
        (QList<shell::Word>{
            word(u"echo", u"echo"_s, true),
            word(u"\\", u"\\"_s, false),
        }));
}

// Such texts parse successfully to an empty list and are not malformed.
TEST(LocalAgentShellCommand, BlankTextsHaveNoWords)
{
    expectDescriptions({
        {u"", u""},
        {u" \t  ", u""},
        {u"\n\n;", u""},
        {u"# only a comment", u""},
    });
}

// Assignments before a command leave the command position to the word after them: in "FOO=1 sudo
// id" it goes to sudo. After a command the same form is an argument, as in "a b=1". Reserved words
// such as "if" and "then", and prefixes such as "time" and "!", hand the position on unmarked. The
// quoted 'if' does so too, because the scanner goes by its value.
TEST(LocalAgentShellCommand, CommandPositionFollowsSeparatorsAssignmentsAndReservedWords)
{
    expectDescriptions({
        {u"FOO=1 sudo id", u"FOO=1 {1} · ^sudo · id"},
        {u"a=1 _b=2 c3=x cmd", u"a=1 {1} · _b=2 {2} · c3=x {x} · ^cmd"},
        {u"\u00E9t\u00E9=1 cmd", u"\u00E9t\u00E9=1 {1} · ^cmd"},
        // Not a name before "=": a command with an embedded value.
        {u"1a=x y", u"^1a=x {x} · y"},
        {u"a-b=x y", u"^a-b=x {x} · y"},
        {u"a b=1", u"^a · b=1 {1}"},
        {u"a && b || c | d |& e & f &| g ; h\ni", u"^a · ^b · ^c · ^d · ^e · ^f · ^g · ^h · ^i"},
        {u"if true; then sudo id; elif x; then y; else z; fi",
            u"if · ^true · then · ^sudo · id · elif · ^x · then · ^y · "
            u"else · ^z · fi"},
        {u"while x; do y; done", u"while · ^x · do · ^y · done"},
        {u"time nocorrect noglob ! sudo", u"time · nocorrect · noglob · ! · ^sudo"},
        {u"'if' x", u"'if' => if {if} · ^x"},
        // "[" is a pattern character, so "[[" is an ordinary word.
        {u"[[ -f x ]]", u"^[[ (dyn) · -f · x · ]]"},
        {u"{ ls; }", u"^ls"},
        {u"{ls; }x", u"^{ls (dyn) · ^}x (dyn)"},
        {u"{a,b}", u"^{a,b} (dyn)"},
        {u"(ls) x", u"^ls · ^x"},
        {u"echo (ls) x", u"^echo · ^ls · ^x"},
    });
}

// The embedded texts start with the whole value and continue with the quoted pieces: 'a b'c"d e"
// gives "a bcd e", then "a b" and "d e". Within double quotes a backslash goes away before "$", a
// backquote, a double quote, a backslash or a line feed and stays before other characters, so "\x"
// keeps it. The run-time name is cut from the spelling after its last slash, which is why
// '/usr/bin/'sudo has the name 'sudo with the quote in front.
TEST(LocalAgentShellCommand, QuotingDecidesTheValue)
{
    expectDescriptions({
        {u"'a b'c\"d e\"", u"^'a b'c\"d e\" => a bcd e {a bcd e|a b|d e}"},
        {u"a\\ b", u"^a\\ b => a b {a b}"},
        {u"a\\;sudo", u"^a\\;sudo => a;sudo {a;sudo}"},
        {u"su\\\ndo id", u"^sudo · id"},
        {u"'a\\'", u"^'a\\' => a\\ {a\\}"},
        {u"\"a\\$b\\\"c\\\\d\\`e\\xf\"", u"^\"a\\$b\\\"c\\\\d\\`e\\xf\" => a$b\"c\\d`e\\xf {a$b\"c\\d`e\\xf}"},
        {u"\"a\\\nb\"", u"^\"a\\\nb\" => ab {ab}"},
        {u"\"it's\"", u"^\"it's\" => it's {it's}"},
        {u"''", u"^'' => (empty)"},
        {u"'' x", u"^'' => (empty) · x"},
        {u"~/bin/x", u"^~/bin/x @x"},
        {u"'/usr/bin/'sudo", u"^'/usr/bin/'sudo => /usr/bin/sudo {/usr/bin/sudo|/usr/bin/} @'sudo"},
        {u"a\\/b", u"^a\\/b => a/b {a/b} @b"},
        {u"a$", u"^a$"},
        {u"$ x", u"^$ · x"},
        {u"\"$\"", u"^\"$\" => $ {$}"},
        {u"\"$'x'\"", u"^\"$'x'\" => $'x' {$'x'}"},
        {u"$\"x\"", u"^$\"x\" => $x {$x|x}"},
    });
}

// A word with an expansion or pattern character has no fixed value, but its literal parts still
// tell something. "$HOME/../usr/bin/sudo" keeps the name "sudo", "=ls" embeds "ls", and
// "--exec=sudo" lists what follows the "=" although its own value is known. In "${x:-'}'}" the
// quoted brace does not close the expansion.
TEST(LocalAgentShellCommand, ExpansionsAndPatternsMakeAWordDynamic)
{
    expectDescriptions({
        {u"=ls", u"^=ls (dyn) {ls}"},
        {u"a=", u"a="},
        {u"x =", u"^x · = (dyn)"},
        {u"ls *.txt a?b [ab] a^b", u"^ls · *.txt (dyn) · a?b (dyn) · [ab] (dyn) · a^b (dyn)"},
        {u"echo $HOME/../usr/bin/sudo", u"^echo · $HOME/../usr/bin/sudo (dyn) @sudo"},
        {u"\"$HOME\"/x/sudo id", u"^\"$HOME\"/x/sudo (dyn) @sudo · id"},
        {u"$1x $? $# $* $@ $$ $! $- $_a1 $\u00E9t\u00E9",
            u"^$1x (dyn) · $? (dyn) · $# (dyn) · $* (dyn) · $@ (dyn) · "
            u"$$ (dyn) · $! (dyn) · $- (dyn) · $_a1 (dyn) · "
            u"$\u00E9t\u00E9 (dyn)"},
        {u"$a.b", u"^$a.b (dyn)"},
        {u"echo ${x:-'}'} y", u"^echo · ${x:-'}'} (dyn) {x:-'}'} · y"},
        {u"echo ${a:-{b}}c", u"^echo · ${a:-{b}}c (dyn) {a:-{b}}"},
        // The texts of arithmetic and "${...}" are evaluated.
        {u"echo $((1 + (2 * 3))) $[4]", u"^echo · $((1 + (2 * 3))) (dyn) {1 + (2 * 3)} · $[4] (dyn) {4}"},
        {u"--exec=sudo", u"^--exec=sudo {sudo|exec=sudo}"},
        {u"x=!sudo y", u"x=!sudo {!sudo|sudo} · ^y"},
        {u"f=$(id)", u"^id · f=$(id) (dyn) {$(id)}"},
    });
}

// For a first word without a fixed value, the scanner keeps a pattern of the names it could
// become, and these cases question it. The match ignores case, so "S*" may be "su". It concerns
// the part after the last slash: "{/bin/su,x}do" can become "/bin/sudo" and so may be "sudo".
// "${:+s}udo" may not, because a parameter without a name is never set and its alternative is
// never used.
TEST(LocalAgentShellCommand, CommandWordsTellTheNamesTheShellMayTurnThemInto)
{
    struct NameCase
    {
        const char16_t *input;
        const char16_t *name;
        // Whether the pattern must admit the name. False also covers words that have no pattern at
        // all.
        bool mayBe;
    };
    const NameCase cases[] = {
        {u"s?do", u"sudo", true},
        {u"s?do", u"su", false},
        {u"S*", u"su", true},
        {u"/usr/bin/s*o x", u"sudo", true},
        {u"\"/usr/bin/\"s?do", u"sudo", true},
        // A class stands for any one character; an unclosed "[" for itself.
        {u"s[ab]do", u"sudo", true},
        {u"s[]do", u"sudo", false},
        {u"[ -f x ]", u"su", false},
        {u"s{u,}do", u"sudo", true},
        {u"s{x,y}do", u"sudo", false},
        {u"s{x,{y,u}}do", u"sudo", true},
        {u"s{a..z}do", u"sudo", true},
        {u"{/bin/su,x}do", u"sudo", true},
        {u"=sudo", u"sudo", true},
        // Defaults count, parameter values and command output do not.
        {u"${:-s}udo", u"sudo", true},
        {u"${x:-s}udo", u"sudo", true},
        {u"${x:+s}udo", u"sudo", true},
        {u"${:+s}udo", u"sudo", false},
        {u"${:-/usr/bin/s}udo", u"sudo", true},
        {u"${:-'s'}udo", u"sudo", true},
        {u"${x}udo", u"sudo", false},
        {u"$x'udo'", u"sudo", false},
        {u"$(echo s)udo", u"sudo", false},
        {u"*(e:x:)", u"sudo", true},
        // A name the quoting decides has its value instead.
        {u"s\\?do", u"sudo", false},
        {u"echo s?do", u"sudo", false},
    };
    for (const NameCase &c : cases) {
        const QString input = QString::fromUtf16(c.input);
        SCOPED_TRACE(input.toStdString());
        // Only the first word is examined, so "echo s?do" is answered for "echo". The list is held
        // in a variable because the reference taken below points into it.
        const QList<shell::Word> words = wordsOf(input);
        ASSERT_FALSE(words.isEmpty());
        const std::optional<shell::NamePattern> &pattern = words.first().namePattern;
        // A missing pattern ends the condition before mayBe is called and counts as a no.
        EXPECT_EQ(pattern && pattern->mayBe(QString::fromUtf16(c.name)), c.mayBe);
    }
}

TEST(LocalAgentShellCommand, AGroupRightAfterAWordBelongsToItWithTheCodeOfItsQualifiers)
{
    expectDescriptions({
        {u"echo *(e:sudo\\ id:)", u"^echo · *(e:sudo\\ id:) (dyn) {e:sudo\\ id:|sudo\\ id}"},
        {u"echo *(e:'a:b':.)", u"^echo · *(e:'a:b':.) (dyn) {e:'a:b':.|'a:b'}"},
        {u"echo *(e{${:-x}})", u"^echo · *(e{${:-x}}) (dyn) {e{${:-x}}|${:-x}}"},
        {u"echo *(+f)x", u"^echo · *(+f)x (dyn) {+f|f}"},
        {u"ls a(bc)d y", u"^ls · a(bc)d (dyn) {bc} · y"},
        {u"f() { ls; }", u"^f() (dyn) · ^ls"},
        // Arrays and zsh's "=(...)" open a level of their own.
        {u"a=(sudo id) b", u"a= · ^sudo · id · ^b"},
        {u"a+=(x)", u"^a+= · ^x"},
    });
}

TEST(LocalAgentShellCommand, ANSICQuotesDecodeTheirEscapes)
{
    expectDescriptions({
        {u"$'\\x41\\101'", u"^$'\\x41\\101' => AA {AA}"},
        // An escape without its digits is a NUL, as in zsh.
        {u"$'a\\xq'", u"^$'a\\xq' => a\u2400q {a\u2400q}"},
        {u"$'\\0\\x00\\u0000\\U00000000\\u\\U'",
            u"^$'\\0\\x00\\u0000\\U00000000\\u\\U' => \u2400\u2400\u2400\u2400\u2400\u2400 "
            u"{\u2400\u2400\u2400\u2400\u2400\u2400}"},
        {u"$'\\t\\n\\r\\v\\f\\a\\b\\e\\E'",
            u"^$'\\t\\n\\r\\v\\f\\a\\b\\e\\E' => \t\n\r\v\f\a\b\x1B\x1B "
            u"{\t\n\r\v\f\a\b\x1B\x1B}"},
        {u"$'\\'\\q\\\\'", u"^$'\\'\\q\\\\' => 'q\\ {'q\\}"},
        {u"$'\\u00e9\\U0001F600\\x4142'",
            u"^$'\\u00e9\\U0001F600\\x4142' => \u00E9\U0001F600A42 {\u00E9\U0001F600A42}"},
        {u"$'\\u12345'", u"^$'\\u12345' => \u12345 {\u12345}"},
        // Beyond Unicode and surrogates have no value.
        {u"$'a\\U00110000\\uD800b'", u"^$'a\\U00110000\\uD800b' => ab {ab}"},
        {u"$'\\400\\18\\7'", u"^$'\\400\\18\\7' => \u0100\u00018\a {\u0100\u00018\a}"},
        // A number character that is not an octal digit spoils the escape.
        {u"$'\\1\u0663x'", u"^$'\\1\u0663x' => x {x}"},
        {u"a$'/b'c", u"^a$'/b'c => a/bc {a/bc|/b} @b'c"},
        {u"$'a\\/b'", u"^$'a\\/b' => a/b {a/b}"},
    });
}

// Inner commands come first at each depth: "a$(b $(c) d)e" lists b, c, $(c), d and then the outer
// word. The text inside "${...}" is scanned as a command as well, which adds the word "x:-$(id)".
// Inside backquotes one layer of backslashes is removed before the scan, so "\`" opens the next
// level there. A ")" in quotes or in a comment does not close a substitution. Process
// substitutions leave no word of their own.
TEST(LocalAgentShellCommand, NestedCommandsJoinTheFlatListBeforeTheirWord)
{
    expectDescriptions({
        {u"echo `ls`", u"^echo · ^ls · `ls` (dyn)"},
        {u"echo ${x:-$(id)}", u"^echo · ^id · ^x:-$(id) (dyn) · ${x:-$(id)} (dyn)"},
        {u"echo ${x:-`id`}", u"^echo · ^id · ^x:-`id` (dyn) · ${x:-`id`} (dyn)"},
        {u"echo \"$(echo \"a b\")\"", u"^echo · ^echo · \"a b\" => a b {a b} · \"$(echo \"a b\")\" (dyn)"},
        {u"echo $(echo \")\")", u"^echo · ^echo · \")\" => ) {)} · $(echo \")\") (dyn)"},
        {u"echo \"`sudo id`\"", u"^echo · ^sudo · id · \"`sudo id`\" (dyn)"},
        {u"echo `echo \\`sudo id\\``", u"^echo · ^echo · ^sudo · id · `sudo id` (dyn) · `echo \\`sudo id\\`` (dyn)"},
        {u"echo `echo \\$HOME`", u"^echo · ^echo · $HOME (dyn) · `echo \\$HOME` (dyn)"},
        {u"a$(b $(c) d)e", u"^b · ^c · $(c) (dyn) · d · ^a$(b $(c) d)e (dyn)"},
        {u"echo $(ls # )\n)", u"^echo · ^ls · $(ls # )\n) (dyn)"},
        // Process substitutions, also zsh's "=(...)".
        {u"cat <(sudo id) >(tee x)", u"^cat · ^sudo · id · ^tee · x"},
        {u"diff =(sudo id) y", u"^diff · = (dyn) · ^sudo · id · ^y"},
        // A redirection target stays one after a level.
        {u"cat <(ls)x", u"^cat · ^ls · x"},
    });
}

// A target is listed as an ordinary word outside the command position, so in "2>/dev/null ls" the
// command is still "ls". A number right before the operator is a descriptor and disappears. That
// holds only for a bare number: "a2", "$x2" and the escaped "\2" stay words. In "2>&1" the 1 after
// the operator is listed like a target.
TEST(LocalAgentShellCommand, RedirectionsAndDescriptors)
{
    expectDescriptions({
        {u"2>/dev/null ls", u"/dev/null @null · ^ls"},
        {u"ls 2>&1 x", u"^ls · 1 · x"},
        {u"ls >out <in >>app x", u"^ls · out · in · app · x"},
        {u"ls &>out x", u"^ls · out · x"},
        {u"ls &>>out x", u"^ls · out · x"},
        {u"ls >|f >!g <>h x", u"^ls · f · g · h · x"},
        {u"ls a2>f", u"^ls · a2 · f"},
        {u"ls $x2>f", u"^ls · $x2 (dyn) · f"},
        {u"ls \\2>f", u"^ls · \\2 => 2 {2} · f"},
        {u"ls \u0663>f", u"^ls · f"},
        {u"cat <<< sudo", u"^cat · sudo"},
    });
}

// "#" starts a comment only where a word could start, so "a#b" is one word and a quoted or escaped
// "#" is text. The comment ends before the line feed, which still separates commands. Braces that
// group commands give no word, and the word after the opening one is in command position.
TEST(LocalAgentShellCommand, CommentsAndGroupBraces)
{
    expectDescriptions({
        {u"a#b", u"^a#b"},
        {u"a #b", u"^a"},
        {u"ls # sudo id", u"^ls"},
        {u"ls #x\nsudo id", u"^ls · ^sudo · id"},
        {u"ls;#x", u"^ls"},
        {u"echo \"#x\" '#y' \\#z", u"^echo · \"#x\" => #x {#x} · '#y' => #y {#y} · \\#z => #z {#z}"},
        {u"{ sudo id }", u"^sudo · id"},
        {u"x }", u"^x"},
        {u"{\nls\n}", u"^ls"},
    });
}

// The body hangs on the delimiter word and adds no words to the list, not even when it contains
// "$(sudo id)". The closing line is compared with the delimiter's value and not its spelling, so
// <<E"O"F ends at a line "EOF". Scanning goes on after that line, where "echo done" is a new
// command.
TEST(LocalAgentShellCommand, HereDocumentBodiesBelongToTheirDelimiter)
{
    expectDescriptions({
        {u"cat <<'EOF'\nsudo id\nEOF", u"^cat · 'EOF' => EOF {EOF} <<sudo id\n>>"},
        {u"cat <<EOF\n$(sudo id)\nEOF\necho done", u"^cat · EOF <<$(sudo id)\n>> · ^echo · done"},
        {u"cat <<E\"O\"F\nbody\nEOF", u"^cat · E\"O\"F => EOF {EOF|O} <<body\n>>"},
        {u"cat <<\\EOF\nbody\nEOF", u"^cat · \\EOF => EOF {EOF} <<body\n>>"},
        // "<<-" takes tabs off the delimiter line, never off the body.
        {u"cat <<-EOF\n\t\tsudo id\n\tEOF\nls", u"^cat · EOF <<\t\tsudo id\n>> · ^ls"},
        {u"cat <<EOF\n\tEOF\nEOF", u"^cat · EOF <<\tEOF\n>>"},
        {u"cat << -x\nbody\n-x", u"^cat · -x <<body\n>>"},
        // The text's end ends the body; an empty body is none.
        {u"cat <<EOF\nsudo id", u"^cat · EOF <<sudo id\n>>"},
        {u"cat <<EOF\nEOF", u"^cat · EOF"},
        {u"cat <<EOF", u"^cat · EOF"},
        // The body starts after the line, comments and quoted line feeds aside.
        {u"cat <<EOF x # c\nbody\nEOF\nls", u"^cat · EOF <<body\n>> · x · ^ls"},
        {u"cat <<EOF \"a\nb\"\nbody\nEOF", u"^cat · EOF <<body\n>> · \"a\nb\" => a\nb {a\nb}"},
        // A delimiter with an expansion records nothing: its lines are commands.
        {u"cat <<$X\nsudo id\n$X", u"^cat · $X (dyn) · ^sudo · id · ^$X (dyn)"},
        // One here-document waits at a time: the second replaces the first.
        {u"cat <<A <<B\nx\nA\nB\nls", u"^cat · A · B <<x\nA\n>> · ^ls"},
        {u"x=$(cat <<EOF\nsudo\nEOF\n)",
            u"^cat · EOF <<sudo\n>> · x=$(cat <<EOF\nsudo\nEOF\n) (dyn) "
            u"{$(cat <<EOF\nsudo\nEOF\n)}"},
        {u"echo `cat <<EOF\nsudo\nEOF\n`", u"^echo · ^cat · EOF <<sudo\n>> · `cat <<EOF\nsudo\nEOF\n` (dyn)"},
    });
}

// The ")" after a pattern closes nothing, so the scanner has to know when it is inside a case. It
// keeps that knowledge per level: in "(case x in a) sudo id;; esac)" the first ")" ends the
// pattern and the last one the subshell. Without "esac", as in the last row, the substitution is
// not closed and the text is malformed. After "|" or an opening parenthesis a pattern is marked as
// a command position.
TEST(LocalAgentShellCommand, CasePatternsCloseWithoutOpeningAnything)
{
    expectDescriptions({
        {u"case $x in a) ls;; esac", u"case · ^$x (dyn) · in · a · ^ls · esac"},
        {u"case x in a|b) ls;; (c) sudo;; esac", u"case · ^x · in · a · ^b · ^ls · ^c · ^sudo · esac"},
        // The case is closed again: a later ")" is stray.
        {u"case $x in a) ls;; esac )", u"malformed"},
        {u"ls )", u"malformed"},
        // A case inside a subshell or substitution keeps its patterns there.
        {u"(case x in a) sudo id;; esac)", u"case · ^x · in · a · ^sudo · id · esac"},
        {u"y=$(case x in a) sudo id;; esac); ls",
            u"case · ^x · in · a · ^sudo · id · esac · "
            u"y=$(case x in a) sudo id;; esac) (dyn) "
            u"{$(case x in a) sudo id;; esac)} · ^ls"},
        {u"case x in a) $(ls) ;; esac", u"case · ^x · in · a · ^ls · ^$(ls) (dyn) · esac"},
        {u"$(case x in a) ls)", u"malformed"},
    });
}

TEST(LocalAgentShellCommand, EveryWayOfWritingOrNestingACommandSurfacesItsName)
{
    // Each of these runs sudo; some word of the flat list must say so with
    // its value alone.
    const char16_t *inputs[] = {
        u"s'u'do id",
        u"\"su\"do id",
        u"\\sudo id",
        u"su\\\ndo id",
        u"$'\\x73udo' id",
        u"$'\\163udo' id",
        u"$'\\u0073\\U00000075do' id",
        u"true;sudo",
        u"true&&sudo",
        u"true|sudo",
        u"true&sudo",
        u"true\nsudo",
        u"true\r\nsudo",
        u"(sudo)",
        u"{ sudo; }",
        u"f() { sudo; }",
        u"if sudo; then :; fi",
        u"case x in x) sudo;; esac",
        u"FOO=1 2>/dev/null time ! sudo",
        u"echo $(sudo id)",
        u"echo `sudo id`",
        u"echo \"$(sudo id)\"",
        u"echo \"`sudo id`\"",
        u"echo ${x:-$(sudo id)}",
        u"echo \"${x:-`sudo id`}\"",
        u"echo $(echo $(echo \"$(sudo)\"))",
        u"echo `echo \\`sudo\\``",
        u"x=$(sudo)",
        u"cat <(sudo id) >(sudo tee)",
        u"diff =(sudo id) x",
        u"echo $(case x in x) sudo;; esac)",
        u"echo $(# a comment )\nsudo)",
        u"cat <<EOF; sudo\nbody\nEOF",
        u"echo $(cat <<EOF\n)\nEOF\nsudo)",
    };
    // wordsOf fails the test for a text that does not parse, so each input must be both understood
    // and shown to contain the command.
    for (const char16_t *input : inputs) {
        const QString text = QString::fromUtf16(input);
        SCOPED_TRACE(text.toStdString());
        const QList<shell::Word> words = wordsOf(text);
        // Compares the value and not the spelling, so "s'u'do" counts and a dynamic word, which
        // has no value, does not. The match is exact: a text that merely contains "sudo" would not
        // satisfy it.
        EXPECT_TRUE(std::any_of(words.begin(), words.end(), [](const shell::Word &w) {
            return w.resolved == u"sudo"_s;
        })) << test::describeShellParse(shell::parse(text)).toStdString();
    }
}

// A character outside the basic plane takes two units in a QString. In "-\U0001F600x" the option's
// letter is both units and the rest is "x"; counting by units would leave half a character in
// front of it. A combining mark likewise stays apart from the quote beside it.
TEST(LocalAgentShellCommand, CharactersAreScalarsAsTheShellReadsThem)
{
    expectDescriptions({
        // A carriage return is an ordinary character: the line feed still
        // ends the command, so nothing hides behind it.
        {u"true\r\nsudo id", u"^true\r · ^sudo · id"},
        {u"a\r\nb", u"^a\r · ^b"},
        // A combining mark after a quote does not take the quote's place.
        {u"echo 'x'\u0301 y", u"^echo · 'x'\u0301 => x\u0301 {x\u0301|x} · y"},
        {u"echo \u0301'a b'", u"^echo · \u0301'a b' => \u0301a b {\u0301a b|a b}"},
        // An option's rest starts after its first two characters, not units.
        {u"-\U0001F600 -\U0001F600x", u"^-\U0001F600 · -\U0001F600x {x}"},
        {u"$\U0001D4B6x", u"^$\U0001D4B6x (dyn)"},
    });
    // Lone surrogates are characters of their own.
    const QString lone = u"echo \\"_s + QChar(0xD800) + u" '"_s + QChar(0xDC00) + u"'"_s;
    // Both texts are put together at run time, since C++ does not allow an escape for a lone
    // surrogate in a string literal. The first surrogate is escaped and the second quoted, and
    // each must come through unchanged as value and embedded text.
    EXPECT_EQ(test::describeShellParse(shell::parse(lone)),
        u"^echo · \\"_s + QChar(0xD800) + u" => "_s + QChar(0xD800) + u" {"_s + QChar(0xD800) + u"} · '"_s
            + QChar(0xDC00) + u"' => "_s + QChar(0xDC00) + u" {"_s + QChar(0xDC00) + u"}"_s);
}

} // namespace
} // namespace quorell::localagentshellcommandtest
