#include "base/text/Scalars.h"

namespace quorell::text {

namespace {

// The UTF-16 length of the scalar that starts at i.
qsizetype scalarLength(QStringView text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

} // namespace

qsizetype scalarCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); i += scalarLength(text, i))
        ++count;
    return count;
}

QString truncatedToScalars(QStringView text, qsizetype maximum)
{
    qsizetype end = 0;
    for (qsizetype count = 0; count < maximum && end < text.size(); ++count)
        end += scalarLength(text, end);
    return text.first(end).toString();
}

} // namespace quorell::text
