#pragma once

class QFont;
class QWidget;

namespace quorell {

class Clock;
class StatusRing;

// A StatusRing hidden from screen readers, in a holder that sets it down so
// that its centre sits 4 points above the first baseline of text in font
// beside it (both aligned at the top of their row).
QWidget *baselineStatusRing(const Clock &clock, const QFont &font, StatusRing *&ring);

} // namespace quorell
