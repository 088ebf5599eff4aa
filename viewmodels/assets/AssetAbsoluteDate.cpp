#include "viewmodels/assets/AssetAbsoluteDate.h"

#include <QtCore/QLocale>

namespace quorell {

QString assetAbsoluteDateText(const std::optional<QDateTime> &date)
{
    if (!date)
        return QStringLiteral("\u2014");
    const QLocale locale;
    // The locale's short date tells whether its day comes before the month.
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const bool dayFirst = shortDate.indexOf(u'd') < shortDate.indexOf(u'M');
    return locale.toString(date->toLocalTime(),
                           dayFirst ? QStringLiteral("d MMM, HH:mm") : QStringLiteral("MMM d, HH:mm"));
}

} // namespace quorell
