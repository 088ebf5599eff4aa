#pragma once

#include <QtCore/QString>

namespace quorell::text {

// text in the given normalization form, in time linear in its length. Qt
// reorders a run of combining marks in time that grows with the square of the
// run, so a run longer than 30 marks is first broken up by U+034F COMBINING
// GRAPHEME JOINER, as Unicode's Stream-Safe Text Format does. Only texts with
// such runs (never in real words) come out differently.
QString boundedNormalized(QStringView text, QString::NormalizationForm form);

} // namespace quorell::text
