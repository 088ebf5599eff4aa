#include "tools/fakebackend/JsonText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

#include <algorithm>

namespace quorell::fake::jsontext {

QByteArray of(const QJsonValue &value)
{
    if (value.isObject())
        return of(value.toObject());
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // A document holds only a record or a list: the value is written as the
    // one element of a list, whose brackets are dropped.
    const QByteArray inList = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return inList.sliced(1, inList.size() - 2);
}

QByteArray of(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray array(const QList<QByteArray> &elements)
{
    qsizetype size = 2;
    for (const QByteArray &element : elements)
        size += element.size() + 1;
    QByteArray text;
    text.reserve(size);
    text.append('[');
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (i > 0)
            text.append(',');
        text.append(elements.at(i));
    }
    text.append(']');
    return text;
}

QByteArray object(QList<std::pair<QString, QByteArray>> members)
{
    // QJsonObject keeps its keys sorted as strings compare.
    std::stable_sort(members.begin(), members.end(),
        [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QByteArray> keys;
    keys.reserve(members.size());
    qsizetype size = 2;
    for (const auto &[key, value] : std::as_const(members)) {
        keys.append(of(QJsonValue(key)));
        size += keys.last().size() + value.size() + 2;
    }
    QByteArray text;
    text.reserve(size);
    text.append('{');
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (i > 0)
            text.append(',');
        text.append(keys.at(i)).append(':').append(members.at(i).second);
    }
    text.append('}');
    return text;
}

} // namespace quorell::fake::jsontext
