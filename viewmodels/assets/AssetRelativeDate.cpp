#include "viewmodels/assets/AssetRelativeDate.h"

#include <QtCore/QLocale>

namespace quorell {

QString assetRelativeDateText(const std::optional<QDateTime> &date, const QDateTime &now)
{
    if (!date)
        return QStringLiteral("\u2014");
    const QDateTime local = date->toLocalTime();
    const QDate day = local.date();
    const QDate today = now.toLocalTime().date();
    const qint64 daysBack = day.daysTo(today);
    if (*date > now || daysBack >= 7)
        return QLocale().toString(day, QLocale::ShortFormat);
    if (daysBack == 0) {
        const qint64 seconds = date->secsTo(now);
        if (seconds >= 3600)
            return QString::number(seconds / 3600) + QStringLiteral("h ago");
        if (seconds >= 60)
            return QString::number(seconds / 60) + QStringLiteral("m ago");
        return QStringLiteral("Just now");
    }
    if (daysBack == 1)
        return QStringLiteral("Yesterday");
    return QString::number(daysBack) + QStringLiteral(" days");
}

} // namespace quorell
