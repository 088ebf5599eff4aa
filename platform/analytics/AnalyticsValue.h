#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>

#include <variant>

namespace quorell {

// One value of an analytics parameter: text, a 64-bit integer, a double or a
// flag. A string literal must be wrapped (QStringLiteral): it would otherwise
// quietly become a flag.
class AnalyticsValue
{
public:
    using Variant = std::variant<QString, qint64, double, bool>;

    AnalyticsValue() = default;
    AnalyticsValue(QString text)
        : m_value(std::move(text))
    {
    }
    AnalyticsValue(QLatin1String text)
        : m_value(QString(text))
    {
    }
    AnalyticsValue(qint64 integer)
        : m_value(integer)
    {
    }
    AnalyticsValue(int integer)
        : m_value(qint64(integer))
    {
    }
    AnalyticsValue(double number)
        : m_value(number)
    {
    }
    AnalyticsValue(bool flag)
        : m_value(flag)
    {
    }
    AnalyticsValue(const char *) = delete;

    const Variant &value() const { return m_value; }
    // The text, or null when the value is not text.
    const QString *text() const { return std::get_if<QString>(&m_value); }

    // Text as it is, integers in decimal, doubles in shortest form, flags as
    // "true"/"false".
    QString toPlainText() const;

    friend bool operator==(const AnalyticsValue &, const AnalyticsValue &) = default;

private:
    Variant m_value;
};

// An event's parameters by key (sorted, so log lines are stable).
using AnalyticsParameters = QMap<QString, AnalyticsValue>;

} // namespace quorell
