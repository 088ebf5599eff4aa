#pragma once

#include <QtCore/QtGlobal>

class QString;

namespace quorell::bench {

// A long agent answer of about 200 KB of UTF-8 in repeated sections:
// headings, prose with inline markup, bullet, ordered and task lists, a
// table, a code block, a quote and a rule.
QString markdownBenchAnswer();
// The same sections, as many as make at least atLeast UTF-16 units.
QString markdownBenchAnswer(qsizetype atLeast);

} // namespace quorell::bench
