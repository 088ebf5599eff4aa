#pragma once

#include <QtCore/QAnyStringView>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVarLengthArray>

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

namespace quorell::json {

// A JSON value as a codec reads it: either a QJsonValue or an element of a
// document the fast backend parsed (see decodeFast in Document.h). Both read
// alike, exactly as Qt would have read the same text: a whole number that fits
// in 64 bits is an integer, a duplicate key keeps its last value, and objects
// list their keys in QJsonObject's order. An element is valid only while its
// document lives, so a value never outlives the decode that made it; anything
// kept is turned into Qt's value (toQJsonValue, toObject, toArray).
class Value
{
public:
    // The fast backend's element: an opaque copy of its bytes, so that this
    // header needs none of the parser's.
    struct Element
    {
        alignas(void *) std::byte bytes[16];
    };
    // One member of a fast object, its key as the document's UTF-8 bytes.
    struct IndexedMember
    {
        std::string_view key;
        Element element;
    };
    using MemberIndex = QVarLengthArray<IndexedMember, 32>;
    // A member of a Qt object that outlives the value (a reader's own), read
    // in place: making Qt's value of it and ending it cost more than the read.
    // Its type is asked once, when the member is found: every codec asks it
    // again.
    struct QtMember
    {
        const QJsonObject *object;
        qsizetype index;
        QJsonValue::Type type;
    };

    // Undefined, as an absent key gives. It holds no QJsonValue: most keys a
    // reader asks for are absent, and Qt's value costs calls to make, ask
    // and end.
    Value() = default;
    Value(QJsonValue value)
        : m_value(std::move(value))
    {
    }
    Value(const QJsonObject &object)
        : m_value(QJsonValue(object))
    {
    }
    Value(const QJsonArray &array)
        : m_value(QJsonValue(array))
    {
    }
    explicit Value(const Element &element)
        : m_value(element)
    {
    }
    // The member at index of an object that outlives the value.
    static Value qtMember(const QJsonObject &object, qsizetype index)
    {
        Value member;
        member.m_value = QtMember{.object = &object, .index = index, .type = (object.constBegin() + index)->type()};
        return member;
    }

    bool isFastElement() const { return std::holds_alternative<Element>(m_value); }

    QJsonValue::Type type() const
    {
        if (const QJsonValue *qt = std::get_if<QJsonValue>(&m_value))
            return qt->type();
        if (const QtMember *member = std::get_if<QtMember>(&m_value))
            return member->type;
        return isFastElement() ? fastType() : QJsonValue::Undefined;
    }
    bool isUndefined() const { return type() == QJsonValue::Undefined; }
    bool isNull() const { return type() == QJsonValue::Null; }
    bool isBool() const { return type() == QJsonValue::Bool; }
    bool isDouble() const { return type() == QJsonValue::Double; }
    bool isString() const { return type() == QJsonValue::String; }
    bool isArray() const { return type() == QJsonValue::Array; }
    bool isObject() const { return type() == QJsonValue::Object; }

    // As QJsonValue's functions of the same names.
    bool toBool() const;
    double toDouble() const;
    qint64 toInteger(qint64 fallback) const;
    QString toString() const;
    // A fast string's UTF-8 text in place, while its document lives; none for
    // Qt's values and for anything but a string.
    std::optional<std::string_view> fastUtf8() const;

    // Qt's value, exactly as QJsonDocument parses the same text.
    QJsonValue toQJsonValue() const;
    QJsonObject toObject() const;
    QJsonArray toArray() const;

    // The value at key of an object; undefined when absent or not an object.
    Value member(QAnyStringView key) const;
    // The members of a fast object in document order, for a reader that looks
    // up many keys: the last match of a key is its value.
    void indexMembers(MemberIndex &index) const;
    static Value member(const MemberIndex &index, QAnyStringView key);

    // Calls fn(element, index) for each element of an array, in order.
    template <typename Fn>
    void forEachElement(Fn &&fn) const
    {
        if (!isFastElement()) {
            const QJsonArray array = toArray();
            for (qsizetype i = 0; i < array.size(); ++i)
                fn(Value(array.at(i)), i);
            return;
        }
        const QList<Value> elements = fastElements();
        for (qsizetype i = 0; i < elements.size(); ++i)
            fn(elements.at(i), i);
    }
    qsizetype arraySize() const;
    // The elements of an array in order, for a reader that takes them out
    // of order; empty for anything else.
    QList<Value> elements() const;

    // Calls fn(key, value) for each member of an object in QJsonObject's order,
    // a duplicate key once, with its last value.
    template <typename Fn>
    void forEachMember(Fn &&fn) const
    {
        if (!isFastElement()) {
            const QJsonObject object = toObject();
            for (auto it = object.begin(); it != object.end(); ++it)
                fn(it.key(), Value(it.value()));
            return;
        }
        const QMap<QString, Value> members = fastMembers();
        for (auto it = members.cbegin(); it != members.cend(); ++it)
            fn(it.key(), it.value());
    }

private:
    static QJsonValueConstRef memberRef(const QtMember &member)
    {
        return *QJsonObject::const_iterator(member.object, member.index);
    }
    // fn of Qt's value, an undefined one when empty, or of the Qt member in
    // place; never called for a fast element.
    template <typename Fn>
    auto readQt(Fn &&fn) const
    {
        if (const QtMember *member = std::get_if<QtMember>(&m_value))
            return fn(memberRef(*member));
        return fn(qtValue());
    }
    const QJsonValue &qtValue() const;
    QJsonValue::Type fastType() const;
    QList<Value> fastElements() const;
    QMap<QString, Value> fastMembers() const;
    const Element &fastElement() const { return std::get<Element>(m_value); }

    std::variant<std::monostate, QJsonValue, Element, QtMember> m_value;
};

} // namespace quorell::json
