#pragma once

#include <QtCore/QString>

// Lengths as a person counts characters: extended grapheme clusters, so an
// emoji sequence joined by ZWJ, a flag or a letter with combining marks is one.
namespace quorell::text {

qsizetype graphemeCount(QStringView text);
// The first maximum clusters of text (all of it when it is shorter).
QString truncatedToGraphemes(QStringView text, qsizetype maximum);

} // namespace quorell::text
