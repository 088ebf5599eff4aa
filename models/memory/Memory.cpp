#include "models/memory/Memory.h"

#include "base/json/DescribedRecord.h"
#include "models/memory/MemoryFields.h"
#include "base/text/Scalars.h"

namespace quorell {

Memory Memory::fromJson(const json::Reader &r)
{
    return json::readFields<Memory>(r);
}
QJsonObject Memory::toJson() const
{
    return json::writeFields(*this);
}

QString Memory::derivedTitle(const QString &content)
{
    // A line feed right after a carriage return is part of one character and
    // is not a line end.
    qsizetype end = 0;
    while ((end = content.indexOf(QLatin1Char('\n'), end)) > 0 && content.at(end - 1) == QLatin1Char('\r'))
        ++end;
    const QStringView firstLine = end < 0 ? QStringView(content) : QStringView(content).left(end);
    constexpr qsizetype maximum = 50;
    if (text::scalarCount(firstLine) > maximum)
        return text::truncatedToScalars(firstLine, maximum) + QLatin1String("...");
    return firstLine.toString();
}

std::optional<QString> Memory::explicitTitle() const
{
    if (!title || title->isEmpty() || *title == derivedTitle(content))
        return std::nullopt;
    return title;
}

} // namespace quorell
