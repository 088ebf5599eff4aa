#pragma once

class QWidget;

namespace quorell {

class UncataloguedPushes;

// The registry of the stack a widget is in: the nearest one set on the
// widget or an ancestor; none outside any stack that provides one.
UncataloguedPushes *uncataloguedPushes(const QWidget &widget);
// Gives the stack, and every page inside it, this registry (none clears it).
// The stack does not own it.
void setUncataloguedPushes(QWidget &stack, UncataloguedPushes *registry);

// For a page a plain link pushes: each time it comes on screen it registers
// a token it owns with the registry of its stack, if any, so the stack's
// owner knows the path no longer tells what is on top. The token goes with
// the widget.
void marksUncataloguedPush(QWidget &widget);

} // namespace quorell
