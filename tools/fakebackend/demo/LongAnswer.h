#pragma once

#include <QtCore/QStringList>

namespace quorell::fake::demo {

// A long agent answer of about 200 KB of UTF-8 in repeated sections:
// headings, prose with inline markup, bullet, ordered and task lists, a
// table, a code block, a quote and a rule.
QString longMarkdownAnswer();
// The same sections, as many as make at least atLeast UTF-16 units.
QString longMarkdownAnswer(qsizetype atLeast);
// That answer of at least `bytes`, in the 64-character pieces the demo's
// agent streams it in (the last one shorter).
QStringList longMarkdownAnswerPieces(qsizetype bytes);

} // namespace quorell::fake::demo
