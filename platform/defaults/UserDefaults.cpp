/*
 * Turns typed getters and setters into reads and writes of QVariant, which a subclass carries out.
 * The setters funnel through store, which compares with the old value and emits valueChanged only
 * on a difference. The getters check the stored type themselves, because QVariant's own
 * conversions would turn a mismatch into a default value such as 0 or false. Booleans and numbers
 * are also accepted as text that parses.
 */
#include "platform/defaults/UserDefaults.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>

#include <limits>

namespace quorell {

namespace {

bool isString(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString;
}

} // namespace

// A file-backed store reads bools and numbers back as text (INI keeps no
// types), so text counts as the same value when it spells the new one.
bool UserDefaults::sameValue(const QVariant &stored, const QVariant &value)
{
    // An absent key matches nothing, so its first write counts as a change, even that of an empty
    // string.
    if (!stored.isValid())
        return false;
    if (stored.metaType() == value.metaType())
        return stored == value;
    // The match goes one way: stored text "42" equals the integer 42, but a stored integer 42 does
    // not equal the text "42".
    return isString(stored) && stored.toString() == value.toString();
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    const QVariant value = read(key);
    if (!isString(value))
        return std::nullopt;
    return value.toString();
}

std::optional<bool> UserDefaults::boolean(const QString &key) const
{
    const QVariant value = read(key);
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    if (isString(value)) {
        const QString text = value.toString();
        // Only these exact spellings count; text such as "1" or "TRUE" gives nothing, and so does
        // a stored number.
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

std::optional<qint64> UserDefaults::integer(const QString &key) const
{
    const QVariant value = read(key);
    bool ok = false;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Larger values don't fit a qint64 and would come out negative.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.toLongLong();
    case QMetaType::QString: {
        // Out-of-range text and text that is no whole decimal number clear ok: "42" gives 42,
        // "4.2" and "" give nothing.
        const qint64 parsed = value.toString().toLongLong(&ok);
        return ok ? std::optional<qint64>(parsed) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> UserDefaults::real(const QString &key) const
{
    const QVariant value = read(key);
    bool ok = false;
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return value.toDouble();
    case QMetaType::QString: {
        // Parsed in the C locale whatever the user's language: "2.5" gives 2.5, "2,5" gives
        // nothing.
        const double parsed = value.toString().toDouble(&ok);
        return ok ? std::optional<double>(parsed) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QStringList> UserDefaults::stringList(const QString &key) const
{
    const QVariant value = read(key);
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList();
    // INI files write a one-element list as plain text.
    if (isString(value))
        return QStringList{value.toString()};
    return std::nullopt;
}

std::optional<QByteArray> UserDefaults::data(const QString &key) const
{
    const QVariant value = read(key);
    // Text is not accepted in place of bytes, so json(), which reads through here, refuses it as
    // well.
    if (value.metaType().id() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

std::optional<QDateTime> UserDefaults::date(const QString &key) const
{
    const QVariant value = read(key);
    // A value can have the date type and still be no valid date; it then reads like an absent key.
    if (value.metaType().id() != QMetaType::QDateTime || !value.toDateTime().isValid())
        return std::nullopt;
    return value.toDateTime();
}

std::optional<QJsonDocument> UserDefaults::json(const QString &key) const
{
    const auto bytes = data(key);
    if (!bytes)
        return std::nullopt;
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    // Malformed input yields a null document, which would otherwise be returned as if it had been
    // stored.
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

void UserDefaults::setString(const QString &key, const QString &value)
{
    store(key, value);
}

void UserDefaults::setBoolean(const QString &key, bool value)
{
    store(key, value);
}

void UserDefaults::setInteger(const QString &key, qint64 value)
{
    store(key, value);
}

void UserDefaults::setReal(const QString &key, double value)
{
    store(key, value);
}

void UserDefaults::setStringList(const QString &key, const QStringList &value)
{
    store(key, value);
}

void UserDefaults::setData(const QString &key, const QByteArray &value)
{
    store(key, value);
}

void UserDefaults::setDate(const QString &key, const QDateTime &value)
{
    store(key, value);
}

void UserDefaults::setJson(const QString &key, const QJsonDocument &value)
{
    store(key, value.toJson(QJsonDocument::Compact));
}

void UserDefaults::remove(const QString &key)
{
    // Removing an absent key neither erases nor signals. For a present one the signal comes last,
    // after the erase.
    if (!contains(key))
        return;
    erase(key);
    Q_EMIT valueChanged(key);
}

void UserDefaults::store(const QString &key, const QVariant &value)
{
    // Compared before the write, which would replace the old value. An equal value is still passed
    // to write, which may skip it, but no signal follows.
    const bool changed = !sameValue(read(key), value);
    write(key, value);
    if (changed)
        Q_EMIT valueChanged(key);
}

} // namespace quorell
