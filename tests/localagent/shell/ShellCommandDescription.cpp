/*
 * Turns parses and words into text that tests can compare and print. The description of a parse is
 * built from the descriptions of its words, and GoogleTest's failure messages use the same text
 * for a single word.
 */
#include "tests/localagent/shell/ShellCommandDescription.h"

#include <QtCore/QStringList>

#include <ostream>

namespace quorell::test {

namespace {

// A NUL shows as "\u2400", so that a table of C strings can hold it.
QString visibleNul(QString text)
{
    return text.replace(QChar(u'\0'), QChar(u'\u2400'));
}

} // namespace

QString describeShellWord(const LocalAgentShellCommand::Word &word)
{
    // The parts are appended in a fixed order that expected strings must follow. A word in command
    // position whose raw, resolved and run-time texts are all "ls" gives just "^ls".
    QString text = word.isCommandPosition ? QStringLiteral("^") : QString();
    text += word.raw;
    if (!word.resolved)
        text += QStringLiteral(" (dyn)");
    else if (*word.resolved != word.raw)
        text += QStringLiteral(" => ")
            + (word.resolved->isEmpty() ? QStringLiteral("(empty)") : visibleNul(*word.resolved));
    if (!word.embeddedCommandStrings.isEmpty())
        text += QStringLiteral(" {") + visibleNul(word.embeddedCommandStrings.join(u'|')) + u'}';
    // Tests for presence, not content: an empty body still shows as "<<>>".
    if (word.heredocBody)
        text += QStringLiteral(" <<") + *word.heredocBody + QStringLiteral(">>");
    if (word.runTimeName != word.raw)
        text += QStringLiteral(" @") + word.runTimeName;
    return text;
}

QString describeShellParse(const LocalAgentShellCommand::Parse &parse)
{
    // Both failures return first, because std::get below throws unless the parse holds words.
    if (std::holds_alternative<LocalAgentShellCommand::Malformed>(parse))
        return QStringLiteral("malformed");
    if (std::holds_alternative<LocalAgentShellCommand::TooDeep>(parse))
        return QStringLiteral("tooDeep");
    QStringList words;
    for (const LocalAgentShellCommand::Word &word : std::get<LocalAgentShellCommand::Words>(parse).words)
        words.append(describeShellWord(word));
    return words.join(QStringLiteral(" · "));
}

} // namespace quorell::test

namespace quorell::LocalAgentShellCommand {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Word.
void PrintTo(const Word &word, std::ostream *out)
{
    *out << test::describeShellWord(word).toStdString();
}

} // namespace quorell::LocalAgentShellCommand
