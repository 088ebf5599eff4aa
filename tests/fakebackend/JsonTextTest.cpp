#include "tools/fakebackend/JsonText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

#include <gtest/gtest.h>

#include <utility>

namespace quorell::fake {
namespace {

QByteArray writtenByQt(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Text put together from parts is the text Qt writes for the whole: values
// of every kind, strings that need escapes, and keys in any order, which
// QJsonObject sorts.
TEST(JsonText, PutsTogetherTheTextQtWritesForTheWhole)
{
    const QJsonObject record{{QStringLiteral("title"),
                                 QStringLiteral("A \"quote\", a back\\slash, a\ttab, \u00e9 \u65e5\u672c \x01")},
        {QStringLiteral("count"), 3}, {QStringLiteral("ratio"), 0.1}, {QStringLiteral("big"), 1e300},
        {QStringLiteral("none"), QJsonValue::Null}, {QStringLiteral("on"), true},
        {QStringLiteral("list"), QJsonArray{1, QStringLiteral("two"), QJsonObject{{QStringLiteral("z"), false}}}}};
    const QList<QString> keys{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("aa"),
        QStringLiteral("\u00e9t\u00e9"), QStringLiteral("_"), QStringLiteral(""), QStringLiteral("a\"b")};

    QJsonObject whole;
    QList<std::pair<QString, QByteArray>> members;
    QJsonArray list;
    QList<QByteArray> elements;
    for (const QString &key : keys) {
        const QJsonValue value = key.size() % 2 ? QJsonValue(record) : record.value(QStringLiteral("title"));
        whole.insert(key, value);
        members.append({key, jsontext::of(value)});
        list.append(value);
        elements.append(jsontext::of(value));
    }
    for (auto it = record.begin(); it != record.end(); ++it) {
        EXPECT_EQ(jsontext::of(it.value()), writtenByQt({{QStringLiteral("k"), it.value()}}).sliced(5).chopped(1))
            << it.key().toStdString();
    }
    EXPECT_EQ(jsontext::of(record), writtenByQt(record));
    EXPECT_EQ(jsontext::object(members), writtenByQt(whole));
    EXPECT_EQ(jsontext::objectPieces(members).join(), writtenByQt(whole));
    EXPECT_EQ(jsontext::objectPieces({}).join(), "{}");
    EXPECT_EQ(jsontext::array(elements), QJsonDocument(list).toJson(QJsonDocument::Compact));
    EXPECT_EQ(jsontext::object({}), "{}");
    EXPECT_EQ(jsontext::array({}), "[]");
}

} // namespace
} // namespace quorell::fake
