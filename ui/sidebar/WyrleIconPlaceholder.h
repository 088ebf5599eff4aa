#pragma once

#include <optional>

class QWidget;

namespace quorell {

struct Wyrle;

// The wyrle's icon until its view exists: a square "WyrleIcon" of the given
// side carrying the wyrle's id ("" for none) and the side as properties.
QWidget *makeWyrleIcon(const std::optional<Wyrle> &wyrle, int side, QWidget *parent);
// Points an icon made above at another wyrle.
void describeWyrleIcon(QWidget &icon, const std::optional<Wyrle> &wyrle);

} // namespace quorell
