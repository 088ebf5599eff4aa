#pragma once

#include <QtCore/QChar>
#include <QtCore/QString>

#include <optional>

// The vetting of command lines agents ask this computer to run. It refuses
// a few destructive commands, as texts and as the words they parse into,
// and any spelling that may run "sudo", "su", "pkexec", "doas" or
// "runuser":
// every word the scanner finds counts, also an argument ("echo sudo"), the
// texts a word could run ("sh -c '...'", arithmetic, "${...}", glob
// qualifiers) down to three levels, here-document bodies, a command word
// that globbing, braces or a default may turn into the name ("s?do",
// "s{u,}do", "${:-s}udo"), and, wherever the scanner cannot follow the text
// or it nests too deep, a test of its whitespace-separated tokens. It is a
// tripwire against plain mistakes, not a boundary (the shell tool's boundary
// is in LocalAgentShellBoundary.h): a command can still build a name from
// values at run time, and a script written to a file is not read.
namespace quorell::LocalAgentShellHelper {

// The first pattern the command matches, or none: the substrings "rm -rf /",
// "mkfs", "dd if=/dev/zero" and ":(){:|:&};:" of its lower-case text; then
// the same as words at any depth the scanner follows: rm with its recursive
// and force options in any spelling and the root among its operands, a word
// that names a program of the mkfs family (mke2fs, mkdosfs ...) once quoting
// is undone, dd with "if=/dev/zero" among its operands; then a function
// that pipes itself into itself in the background and is called, whatever
// its name and blanks; then the command names "sudo", "su", "pkexec", "doas"
// and "runuser".
std::optional<QString> blockedCommandPattern(const QString &command);

// The command holds a NUL, or the shell's own quoting makes one ("$'\0'",
// "$'\x00'", "$'\u0000'", an escape without digits such as "$'\x'") in a
// text the vetting reads: the system cuts an argument at a NUL, so the
// shell would run less than what was vetted.
bool commandHoldsNul(const QString &command);

// The text may run the command named name (lower case) at this nesting
// depth; the top-level call passes 0.
bool commandInvokes(const QString &name, const QString &text, int depth);

// A token (already lower case) that holds name and may run it: it is no
// plain word of letters, digits and "_./+~@-", it is an option, or its last
// path component is name.
bool tokenInvokes(const QString &token, const QString &name);

// Some whitespace-separated token of the lower-cased text, as it stands or
// without its quotes and backslashes, may run the command named name.
bool textMentionsCommand(const QString &name, const QString &text);

// False for the single quote, the double quote and the backslash.
bool isNotQuoteOrBackslash(QChar character);

} // namespace quorell::LocalAgentShellHelper
