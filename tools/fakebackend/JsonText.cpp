/*
 * Writes compact JSON from values or from text already written. Single values go through
 * QJsonDocument, while arrays and objects only get brackets, commas and keys put around their
 * parts. The parts are never parsed, so each must be valid JSON text already.
 */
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
    // For the string x the list reads ["x"], 5 bytes; taking 3 from index 1 leaves "x" with its
    // quotes.
    return inList.sliced(1, inList.size() - 2);
}

QByteArray of(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

namespace {

// The parts between open and close, comma-separated, in one allocation.
QByteArray joined(char open, const QList<QByteArray> &parts, char close)
{
    // Two brackets and a comma for each part, one comma more than is written: the parts 1 and 22
    // reserve 7 bytes for the 6 of [1,22].
    qsizetype size = 2;
    for (const QByteArray &part : parts)
        size += part.size() + 1;
    QByteArray text;
    text.reserve(size);
    text.append(open);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text.append(',');
        text.append(parts.at(i));
    }
    text.append(close);
    return text;
}

QByteArray concatenated(const QList<QByteArray> &pieces)
{
    qsizetype size = 0;
    for (const QByteArray &piece : pieces)
        size += piece.size();
    QByteArray text;
    text.reserve(size);
    for (const QByteArray &piece : pieces)
        text.append(piece);
    return text;
}

} // namespace

QByteArray array(const QList<QByteArray> &elements)
{
    return joined('[', elements, ']');
}

QByteArray object(QList<std::pair<QString, QByteArray>> members)
{
    return concatenated(objectPieces(std::move(members)));
}

QList<QByteArray> objectPieces(QList<std::pair<QString, QByteArray>> members)
{
    // Without members the loop below would write no opening brace.
    if (members.isEmpty())
        return {QByteArrayLiteral("{}")};
    // QJsonObject keeps its keys sorted as strings compare.
    std::stable_sort(members.begin(), members.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // Two pieces a member and the closing brace: a=1 and b=2 give the five pieces {"a": then 1
    // then ,"b": then 2 then }. Equal keys are not merged, so each should come once.
    QList<QByteArray> pieces;
    pieces.reserve(2 * members.size() + 1);
    char before = '{';
    for (const auto &[key, value] : std::as_const(members)) {
        pieces.append(before + of(QJsonValue(key)) + ':');
        pieces.append(value);
        before = ',';
    }
    pieces.append(QByteArrayLiteral("}"));
    return pieces;
}

} // namespace quorell::fake::jsontext
