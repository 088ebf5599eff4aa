/*
 * Wraps a new ring in a parentless holder whose top margin lowers it to the text; the caller takes
 * over the holder, which owns the ring returned through the reference.
 */
#include "ui/timeline/BaselineStatusRing.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/sidebar/StatusRing.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace quorell {

namespace {

constexpr int baselineRingLift = 4;

} // namespace

QWidget *baselineStatusRing(const Clock &clock, const QFont &font, StatusRing *&ring)
{
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("StatusRingHolder"));
    ring = new StatusRing(clock);
    hideFromAccessibility(*ring);
    hideFromAccessibility(*holder);
    auto *layout = new QVBoxLayout(holder);
    // With an ascent of 15 and a side of 10 the margin is 15 - 4 - 5 = 6, putting the centre at
    // 11.
    const int top = QFontMetrics(font).ascent() - baselineRingLift - StatusRing::side / 2;
    layout->setContentsMargins(0, std::max(0, top), 0, 0);
    layout->addWidget(ring);
    holder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return holder;
}

} // namespace quorell
