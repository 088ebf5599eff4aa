#pragma once

#include <QtCore/QRect>
#include <QtCore/QString>

class QWidget;

namespace quorell::e2e {

// A widget a person acts on: a button, a field, a list, a tab bar, a picker,
// a slider (scroll bars included).
bool isControl(const QWidget &widget);
// A button that shows no text of its own, only a picture.
bool isIconOnlyButton(const QWidget &widget);
// A part of a control that the control itself tells a screen reader of and
// takes the focus for: a list's header and scroll bars, a field's clear
// button, a picker's or a spin box's field.
bool isPartOfAControl(const QWidget &widget);
// What a screen reader names the widget.
QString accessibleName(const QWidget &widget);

// Why the part of the window rect covers is not all seen, where that is a
// fault: the nearest widget around that clips it and cannot be scrolled to
// show the rest; none when all of it is seen or a scroll view around can
// bring the rest into view.
const QWidget *clippingAround(const QWidget &widget, const QRect &covers);

} // namespace quorell::e2e
