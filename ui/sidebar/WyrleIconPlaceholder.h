#pragma once

#include <optional>

class QWidget;

namespace quorell {

struct Wyrle;

// The wyrle's icon where the pictures are not reached yet: a WyrleIcon of
// the given side that draws the wyrle's symbol disc.
QWidget *makeWyrleIcon(const std::optional<Wyrle> &wyrle, int side, QWidget *parent);
// Points an icon made above at another wyrle.
void describeWyrleIcon(QWidget &icon, const std::optional<Wyrle> &wyrle);

} // namespace quorell
