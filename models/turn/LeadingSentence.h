#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

// The first sentence of a longer text, blanks collapsed, when it ends in
// sentence punctuation (closing quotes and parentheses allowed after it). A
// text of one sentence has none.
std::optional<QString> leadingSentence(QStringView text);

} // namespace quorell
