#pragma once

#include <QtGui/QFont>

namespace quorell {

// The footnote size in the system's monospaced design, for identifiers and
// code-like text, whatever typeface the person chose for prose.
QFont assetMonospacedFootnote();

} // namespace quorell
