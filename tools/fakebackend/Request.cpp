#include "tools/fakebackend/Request.h"

#include <QtCore/QJsonDocument>

namespace quorell::fake {

bool hasField(const HeaderList &headers, QByteArrayView name)
{
    for (const auto &field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool listsToken(const HeaderList &headers, QByteArrayView name, QByteArrayView token)
{
    for (const auto &[fieldName, value] : headers) {
        if (fieldName.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &item : value.split(',')) {
            if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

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
    return hasField(headers, name);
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
