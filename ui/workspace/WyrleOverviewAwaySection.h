#pragma once

#include <QtCore/QStringList>

class QLocale;
class QTimeZone;
class QWidget;

namespace quorell {

class Clock;
class WyrleOverviewModel;

// Adds one row per away entry of the model to section (whose layout holds
// its header), in order; each row acts through the model.
void addOverviewAwayRows(QWidget &section, WyrleOverviewModel &model, const Clock &clock, const QLocale &locale,
    const QTimeZone &zone);

// What the away rows show, to rebuild them only when it changed.
QStringList overviewAwayRowsShown(const WyrleOverviewModel &model, const QLocale &locale, const QTimeZone &zone);

} // namespace quorell
