#pragma once

#include <QtCore/QChar>
#include <QtCore/QString>

#include <optional>

// The vetting of command lines agents ask this computer to run. It matches
// the words the scanner parses, never the text: a few destructive commands
// by their program and operands, and any spelling that may run "sudo",
// "su", "pkexec", "doas" or "runuser" as a command word: the word where a
// command starts, or an operand of a program that runs its operands ("env",
// "timeout", "xargs", "find -exec", "sh" ...), in every text a word could
// run ("sh -c '...'", arithmetic, "${...}", glob qualifiers, here-document
// bodies) down to three levels, also a command word that globbing, braces,
// a default or zsh's flags may turn into the name ("s?do", "s{u,}do",
// "${:-s}udo", "${(#):-115}udo"), and, wherever the scanner cannot follow
// the text or it nests too deep, its whitespace-separated tokens. An
// argument is no command: "echo SU", "man su" and a message that names sudo
// pass. It is a tripwire against plain mistakes, not a boundary (the shell
// tool's boundary is in LocalAgentShellBoundary.h): a command can still
// build a name from values at run time, and a script written to a file is
// not read.
namespace quorell::LocalAgentShellHelper {

// What the command is refused as, or none: its words at any depth the
// scanner follows (and the tokens of a text it cannot) running rm with its
// recursive and force options in any spelling on the root ("rm -rf /") or
// the home folder ("~", "$HOME", its path: "rm -rf ~"), a program of the
// mkfs family ("mkfs"), dd reading /dev/zero ("dd if=/dev/zero") or writing
// a device other than /dev/null and the standard streams ("dd of=/dev/"),
// find over the root or home deleting or running rm ("find / -delete"); then
// a function that pipes itself into itself in the background and is called,
// whatever its name and blanks (":(){:|:&};:"); then the command names
// "sudo", "su", "pkexec", "doas" and "runuser".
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
