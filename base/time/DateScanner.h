#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QStringView>

#include <optional>

namespace quorell {

// Reads fixed-layout date text left to right; the strict date parsers share it.
// Digits are ASCII only: QChar::isDigit would take other scripts' digits.
class DateScanner
{
public:
    explicit DateScanner(QStringView text)
        : m_text(text)
    {
    }

    bool atEnd() const { return m_pos == m_text.size(); }
    // Consumes c when it is next.
    bool literal(char16_t c);
    // Consumes one ASCII digit.
    bool digit(int &value);
    // Consumes exactly count ASCII digits.
    bool number(int count, int &value);
    // Consumes text when it is next (exact case).
    bool word(QLatin1String text);

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// The UTC date-time of those fields, or absent when any is out of range (the
// day for its month and year included; hour 0-23, minute and second 0-59).
std::optional<QDateTime> utcDateTime(int year, int month, int day, int hour, int minute, int second, int msec = 0);

} // namespace quorell
