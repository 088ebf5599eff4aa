#pragma once

#include <QtCore/QString>

#include <initializer_list>

namespace quorell {

// A backend status or action word in the one form it is compared in: trimmed,
// lowercased, "-" and " " turned into "_" (other inner whitespace stays).
QString normalizedStatusWord(QStringView word);
// The same for a run's status word, where an empty word means "pending".
QString normalizedRunStatusWord(QStringView word);

// Exact comparison of a normalised word with a list of words.
bool isOneOfWords(QStringView word, std::initializer_list<const char *> candidates);

} // namespace quorell
