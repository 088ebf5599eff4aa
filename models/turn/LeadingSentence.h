#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

// The first sentence of a longer text, blanks collapsed, when it ends in
// sentence punctuation (closing quotes and parentheses allowed after it). A
// text of one sentence has none. Reads the text only as far as it takes to
// settle the sentence's end.
std::optional<QString> leadingSentence(QStringView text);

namespace detail {

// leadingSentence, looking first at a prefix of firstWindow units and
// doubling it until the prefix settles the sentence: the same for any
// firstWindow.
std::optional<QString> leadingSentence(QStringView text, qsizetype firstWindow);

} // namespace detail

} // namespace quorell
