#include "tools/fakebackend/Request.h"

#include <QtCore/QJsonDocument>

namespace quorell::fake {

QByteArray Request::path() const
{
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? target : target.left(mark);
}

QByteArray Request::query() const
{
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? QByteArray() : target.mid(mark + 1);
}

QByteArray Request::header(QByteArrayView name) const
{
    for (const auto &[fieldName, value] : headers) {
        if (fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool Request::hasHeader(QByteArrayView name) const
{
    for (const auto &field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QJsonDocument Request::json() const
{
    return QJsonDocument::fromJson(body);
}

QString Request::summary() const
{
    return QString::fromLatin1(method) + QLatin1Char(' ') + QString::fromLatin1(path());
}

} // namespace quorell::fake
