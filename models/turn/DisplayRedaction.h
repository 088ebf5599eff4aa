#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Agent-supplied text made into one display line: whitespace collapsed,
// credentials masked, home and temporary paths hidden, long paths shortened to
// their last component, and the length capped with "…". A display rule only;
// it protects nothing that is stored or sent.
namespace quorell {

// limit counts grapheme clusters; the result never exceeds it.
QString redactedForDisplay(QStringView text, qsizetype limit);
// One blank-free token, shortened to "…/last" when it is a file path.
QString shortenedPathToken(QStringView token);
// The last maximumLines non-empty lines of text, each redacted to lineLimit.
QStringList redactedLines(QStringView text, qsizetype lineLimit, qsizetype maximumLines);

} // namespace quorell
