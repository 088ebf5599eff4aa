#pragma once

#include <QtCore/QString>

namespace quorell {

// A message's markdown as a person reads it off the screen: the words shown,
// without the syntax around them ("#", "**", "- [x]", "<u>", table rules),
// each heading, item, row and paragraph a sentence before the next, a task
// item told checked or not. For an accessible name; pure and total.
QString markdownSpokenText(const QString &markdown);
// The words one inline markdown source shows (a table's cell, a list's item).
QString inlineSpokenText(const QString &source);

} // namespace quorell
