#pragma once

#include <QtCore/QString>

// Lengths as a person counts characters: extended grapheme clusters, so an
// emoji sequence joined by ZWJ, a flag or a letter with combining marks is one.
namespace quorell::text {

qsizetype graphemeCount(QStringView text);
// The first maximum clusters of text (all of it when it is shorter).
QString truncatedToGraphemes(QStringView text, qsizetype maximum);

// A UTF-16 unit that forms a whole cluster next to any other such unit: no
// rule that joins two units applies to it (CR LF, Hangul jamo and syllables,
// extending and spacing marks, joiners and other format characters,
// prepended letters, surrogates). Lets a scan skip the boundary finder over
// ordinary text.
bool standsAlone(QChar unit);

} // namespace quorell::text
