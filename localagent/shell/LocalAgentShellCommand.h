#pragma once

#include "localagent/shell/LocalAgentShellNamePattern.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <optional>
#include <variant>

// A lexical scanner for zsh and POSIX command lines, for the vetting of
// commands that agents ask this computer to run. It never runs or expands
// anything: it splits the text into words and tells, for each, its source,
// its value where quoting alone decides it, whether a command name stands
// there, the texts in it that could be run as commands, the names it may
// turn into and the body of a here-document it delimits. A NUL the quoting
// makes ("$'\0'", or "$'\x'" with no digit) stays in the value, as in the
// shell. Words of nested commands (subshells, "$(...)", backquotes,
// command substitutions inside "${...}", process substitutions) join the
// same flat list, each before the word that holds it.
//
// Characters are Unicode scalars, as the shell reads them: a carriage return
// before a line feed is an ordinary character and the line feed still ends
// the command, and a quote followed by a combining mark is still a quote.
// Offsets into texts are UTF-16 units.
namespace quorell::LocalAgentShellCommand {

struct Word
{
    // The source text as written, quotes, backslashes and dollar forms kept.
    QString raw{};
    // The value after quote removal and escapes; absent when an expansion,
    // a backquoted command, a pattern character or a leading "=" leaves it
    // to the shell.
    std::optional<QString> resolved{};
    // A command name is expected here.
    bool isCommandPosition{false};
    // Texts the word carries that could be run as commands: its quoted
    // parts, its value after "=", the rest of a word that begins with "-",
    // the texts of its arithmetic, "$[...]" and "${...}" expansions and of
    // a parenthesised group after a pattern (zsh's glob qualifiers), and
    // the code of each "e" and "+" qualifier in such a group. Never empty,
    // never raw itself, each once.
    QStringList embeddedCommandStrings{};
    // Of the delimiter word of a here-document: its body.
    std::optional<QString> heredocBody{};
    // The source after its last slash (raw when it has none).
    QString runTimeName{};
    // Of a word without a resolved value where a command name is expected:
    // the names globbing, braces and default values may turn it into.
    std::optional<NamePattern> namePattern{};

    bool operator==(const Word &) const = default;
};

// The scan succeeded: the words in the order they were finished.
struct Words
{
    QList<Word> words{};
    bool operator==(const Words &) const = default;
};

// A quote, backquote or group left open, or a stray ")".
struct Malformed
{
    bool operator==(const Malformed &) const = default;
};

// Nesting deeper than maximumDepth levels.
struct TooDeep
{
    bool operator==(const TooDeep &) const = default;
};

using Parse = std::variant<Words, Malformed, TooDeep>;

// Levels of "(", "$(", backquotes and "${...}" that parse; one more is TooDeep.
inline constexpr int maximumDepth = 32;

// Pure and total: every text gives one of the three outcomes. Time and the
// size of the result grow linearly with the text (times the nesting depth).
Parse parse(QStringView text);

} // namespace quorell::LocalAgentShellCommand
