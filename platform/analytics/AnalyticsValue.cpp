/*
 * Turns an analytics value into plain text by visiting its variant, with one overload for each
 * type it can hold.
 */
#include "platform/analytics/AnalyticsValue.h"

#include <QtCore/QLocale>

namespace quorell {

QString AnalyticsValue::toPlainText() const
{
    struct Visitor
    {
        QString operator()(const QString &text) const { return text; }
        QString operator()(qint64 integer) const { return QString::number(integer); }
        // The fewest digits that still read back as the same double: 0.1 gives 0.1.
        QString operator()(double number) const { return QString::number(number, 'g', QLocale::FloatingPointShortest); }
        QString operator()(bool flag) const { return flag ? QStringLiteral("true") : QStringLiteral("false"); }
    };
    return std::visit(Visitor{}, m_value);
}

} // namespace quorell
