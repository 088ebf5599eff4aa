#pragma once

#include <QtCore/QString>

class QWidget;

namespace quorell::e2e {

// The text a person reads on one widget, whitespace folded: a label's or a
// button's text (without the "&" that marks a shortcut key), a field's text (its placeholder while it is empty, dots
// while it is masked), a text view's; for a widget that paints its own text,
// what it tells a screen reader. Empty when it shows none.
QString shownText(const QWidget &widget);

} // namespace quorell::e2e
