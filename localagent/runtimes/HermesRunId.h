#pragma once

#include <QtCore/QStringView>

// The id of a run on a Hermes agent server, as this computer accepts it
// from a tool call or a server before it goes into a request path.
namespace quorell::HermesRunId {

// A character other than an ASCII letter or digit, "_" or "-"; false for
// the empty text.
bool hasInvalidRunIdCharacter(QStringView text);

// 5 to 128 characters, beginning with "run_", of ASCII letters, digits, "_"
// and "-" only.
bool isValidHermesRunId(QStringView text);

} // namespace quorell::HermesRunId
