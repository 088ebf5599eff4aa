#pragma once

// A parse written as one line, so tables of cases read at a glance:
// "malformed", "tooDeep", or the words joined by " · ", each as
//   [^]raw[ => resolved | (dyn)][ {embedded|...}][ <<body>>][ @runTimeName]
// where "^" marks the command position, the resolved value shows only when
// it differs from raw ("(empty)" for ""), "(dyn)" stands for no resolved
// value, and the name shows only when it differs from raw. A NUL in a value
// or an embedded text shows as "\u2400".

#include "localagent/shell/LocalAgentShellCommand.h"

#include <QtCore/QString>

#include <iosfwd>

namespace quorell::test {

QString describeShellWord(const LocalAgentShellCommand::Word &word);
QString describeShellParse(const LocalAgentShellCommand::Parse &parse);

} // namespace quorell::test

// Readable failures when words are compared whole.
namespace quorell::LocalAgentShellCommand {
void PrintTo(const Word &word, std::ostream *out);
} // namespace quorell::LocalAgentShellCommand
