#pragma once

// One check for every record that describes its fields (base/json/Fields.h;
// the test includes each record's fields header):
// samples made from the description (every field set, then every optional
// absent) survive writing and reading back; an absent optional is left out;
// each required key missing or null fails at that key; each key with a
// fallback, when missing, reads as the fallback.
//
//   TYPED_TEST(DescribedRecords, ...) { test::checkDescribedRecord<TypeParam>(); }
//
// A field type the samples cannot make up (an id with rules of its own)
// gets a test::Sample specialization beside the test that lists its record.

#include "base/json/DescribedRecord.h"
#include "base/json/Document.h"
#include "base/json/JSONError.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>
#include <QtCore/QTimeZone>
#include <QtCore/QUrl>
#include <QtCore/QUuid>

#include <functional>
#include <optional>
#include <type_traits>

namespace quorell::test {

// A value of T unlike its default; salt keeps the fields of one record apart.
template <typename T>
struct Sample;

template <typename T>
T sampleOf(int salt)
{
    return Sample<T>::make(salt);
}

template <>
struct Sample<QString>
{
    static QString make(int salt) { return QStringLiteral("sample %1").arg(salt); }
};
template <>
struct Sample<bool>
{
    static bool make(int) { return true; }
};
template <>
struct Sample<qint64>
{
    // Past 2^53: only exact integers survive.
    static qint64 make(int salt) { return 9007199254740993LL + salt; }
};
template <>
struct Sample<int>
{
    static int make(int salt) { return 7 + salt; }
};
template <>
struct Sample<double>
{
    static double make(int salt) { return 0.25 + salt; }
};
template <>
struct Sample<QDateTime>
{
    static QDateTime make(int salt)
    {
        return QDateTime(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc()).addSecs(salt);
    }
};
template <>
struct Sample<QUuid>
{
    static QUuid make(int salt)
    {
        return QUuid(QStringLiteral("3F1C2A9E-8D7B-4C6A-9E5F-%1").arg(salt, 12, 10, QLatin1Char('0')));
    }
};
template <>
struct Sample<QJsonObject>
{
    static QJsonObject make(int salt) { return QJsonObject{{QStringLiteral("k"), salt}}; }
};
template <>
struct Sample<QJsonArray>
{
    static QJsonArray make(int salt) { return QJsonArray{salt}; }
};
template <>
struct Sample<QJsonValue>
{
    static QJsonValue make(int salt) { return QJsonValue(salt); }
};
template <>
struct Sample<QUrl>
{
    static QUrl make(int salt) { return QUrl(QStringLiteral("https://example.com/%1").arg(salt)); }
};
template <>
struct Sample<QStringList>
{
    static QStringList make(int salt) { return {sampleOf<QString>(salt)}; }
};
template <typename T>
struct Sample<QList<T>>
{
    static QList<T> make(int salt) { return {sampleOf<T>(salt)}; }
};
template <typename T>
struct Sample<QMap<QString, T>>
{
    static QMap<QString, T> make(int salt) { return {{QStringLiteral("k"), sampleOf<T>(salt)}}; }
};
template <json::RawValueEnum E>
struct Sample<E>
{
    // The last case: the first is most often the default.
    static E make(int) { return std::prev(rawValues(E{}).end())->value; }
};

namespace detail {

template <typename F>
auto fieldSample(const F &, int salt)
{
    auto value = sampleOf<typename F::Type>(salt);
    if constexpr (std::is_same_v<typename F::CodecType, json::MillisecondDate>)
        value = value.addMSecs(123);
    return value;
}

template <typename T, typename Fn>
void forEachField(Fn &&fn)
{
    std::apply([&](const auto &...field) { (fn(field), ...); }, T::jsonFields().all);
}

} // namespace detail

// Every field set, every optional present.
template <json::DescribedRecord T>
struct Sample<T>
{
    static T make(int salt)
    {
        T value{};
        int next = salt * 100;
        detail::forEachField<T>([&](const auto &field) { value.*field.member = detail::fieldSample(field, ++next); });
        return value;
    }
};

// The record as the wire has it, written with the record's own toJson when it
// has one, and read back with its fromJson.
template <json::DescribedRecord T>
QJsonObject written(const T &value)
{
    if constexpr (json::WritableRecord<T>)
        return value.toJson();
    else
        return json::writeFields(value);
}

template <json::DescribedRecord T>
T readBack(const QJsonObject &object)
{
    return json::decode<T>(json::encodeValue(object));
}

template <json::DescribedRecord T>
void checkDescribedRecord()
{
    const T full = sampleOf<T>(1);
    const QJsonObject fullJson = written(full);
    EXPECT_TRUE(readBack<T>(fullJson) == full) << "every field set does not survive JSON:\n"
                                               << json::encodeValue(fullJson).toStdString();

    T sparse = full;
    detail::forEachField<T>([&](const auto &field) {
        if constexpr (std::decay_t<decltype(field)>::rule == json::Rule::optional)
            (sparse.*field.member).reset();
    });
    const QJsonObject sparseJson = written(sparse);
    EXPECT_TRUE(readBack<T>(sparseJson) == sparse) << "every optional absent does not survive JSON:\n"
                                                   << json::encodeValue(sparseJson).toStdString();

    detail::forEachField<T>([&](const auto &field) {
        using F = std::decay_t<decltype(field)>;
        const QString key = field.key.toString();
        const ::testing::ScopedTrace trace(__FILE__, __LINE__, key.toStdString());
        EXPECT_TRUE(fullJson.contains(key)) << "a set field is not written";
        if constexpr (F::rule == json::Rule::optional) {
            EXPECT_FALSE(sparseJson.contains(key)) << "an absent optional is written";
        } else if constexpr (F::rule == json::Rule::required) {
            for (const QJsonValue &gap : {QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonValue::Null)}) {
                QJsonObject broken = fullJson;
                if (gap.isUndefined())
                    broken.remove(key);
                else
                    broken.insert(key, gap);
                try {
                    readBack<T>(broken);
                    ADD_FAILURE() << "reads without the required key (" << (gap.isNull() ? "null" : "absent") << ")";
                } catch (const json::JSONError &error) {
                    EXPECT_EQ(error.path(), key);
                    EXPECT_EQ(error.kind(),
                        gap.isNull() ? json::JSONErrorKind::nullValue : json::JSONErrorKind::missingKey);
                }
            }
        } else {
            QJsonObject without = fullJson;
            without.remove(key);
            EXPECT_TRUE(readBack<T>(without).*field.member == field.fallback) << "absent does not read as the fallback";
        }
    });
}

} // namespace quorell::test
