#pragma once

#include <QtCore/QString>

// Lengths in Unicode scalars: a surrogate pair is one scalar and is never
// split. A lone surrogate counts as one, as it would once replaced by U+FFFD.
namespace quorell::text {

qsizetype scalarCount(QStringView text);
// The first maximum scalars of text (all of it when it is shorter).
QString truncatedToScalars(QStringView text, qsizetype maximum);

// Letters, marks and numbers of every script: the alphanumerics.
bool isAlphanumeric(char32_t scalar);

} // namespace quorell::text
