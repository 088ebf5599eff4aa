#include "ui/composer/FileAttachmentText.h"

#include "models/chat/MessageDetails.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>

#include <array>
#include <cmath>

namespace quorell {

bool hasImageMimeType(const std::optional<QString> &mimeType)
{
    return mimeType && mimeType->startsWith(u"image/", Qt::CaseSensitive);
}

QString fileSizeText(qint64 bytes)
{
    if (bytes == 0)
        return QCoreApplication::translate("FileAttachmentView", "Zero KB");
    if (std::llabs(bytes) < 1000) {
        return std::llabs(bytes) == 1 ? QCoreApplication::translate("FileAttachmentView", "%1 byte").arg(bytes)
                                      : QCoreApplication::translate("FileAttachmentView", "%1 bytes").arg(bytes);
    }
    struct Unit
    {
        const char *name;
        int decimals;
    };
    static constexpr std::array<Unit, 6> units{
        Unit{"KB", 0}, Unit{"MB", 1}, Unit{"GB", 2}, Unit{"TB", 2}, Unit{"PB", 2}, Unit{"EB", 2}};
    double value = static_cast<double>(bytes) / 1000.0;
    std::size_t unit = 0;
    for (;;) {
        const double scale = std::pow(10.0, units[unit].decimals);
        const double rounded = std::round(value * scale) / scale;
        // 999,999 bytes round to 1000 KB: the next unit reads better.
        if (std::abs(rounded) < 1000.0 || unit + 1 == units.size()) {
            QString number = QLocale().toString(rounded, 'f', units[unit].decimals);
            if (units[unit].decimals > 0) {
                const QString point = QLocale().decimalPoint();
                while (number.endsWith(u'0'))
                    number.chop(1);
                if (number.endsWith(point))
                    number.chop(point.size());
            }
            return number + u' ' + QLatin1StringView(units[unit].name);
        }
        value /= 1000.0;
        ++unit;
    }
}

QStringList fileAttachmentDetailItems(const FileAttachmentDetail &attachment)
{
    QStringList items;
    if (attachment.sizeBytes)
        items.append(fileSizeText(*attachment.sizeBytes));
    if (attachment.width && attachment.height) {
        items.append(QCoreApplication::translate("FileAttachmentView", "%1×%2")
                         .arg(QString::number(*attachment.width), QString::number(*attachment.height)));
    }
    if (attachment.mimeType)
        items.append(*attachment.mimeType);
    return items;
}

QString fileAttachmentSymbolName(const FileAttachmentDetail &attachment)
{
    return hasImageMimeType(attachment.mimeType) ? QStringLiteral("photo") : QStringLiteral("doc");
}

} // namespace quorell
