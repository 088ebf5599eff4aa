/*
 * Decodes one text with both JSON backends into several target types and reports the first
 * disagreement. Each check runs decodeDifference(), which turns a JSONError from either side into
 * text, compares the errors and then the values. Plain JSON values go through sameJson(), which is
 * stricter than Qt's equality; the other types use their own ==.
 */
#include "base/json/BackendDifference.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"

#include <QtCore/QDateTime>
#include <QtCore/QUuid>
#include <QtCore/QVariant>

#include <bit>
#include <functional>
#include <optional>

namespace quorell::json {

namespace {

// QJsonValue's == takes 1 and 1.0, 0 and -0.0 alike; the codecs do not.
bool sameJson(const QJsonValue &a, const QJsonValue &b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case QJsonValue::Double: {
        // The variant's type shows how the number is held, so an integer 1 and a double 1.0 differ
        // here before their values are compared.
        const QVariant x = a.toVariant();
        const QVariant y = b.toVariant();
        if (x.metaType() != y.metaType())
            return false;
        // Comparing bits lets the sign of zero count. Integers stay 64-bit, since as doubles
        // 9007199254740992 and 9007199254740993 would be equal.
        return x.metaType().id() == QMetaType::Double
            ? std::bit_cast<quint64>(x.toDouble()) == std::bit_cast<quint64>(y.toDouble())
            : x.toLongLong() == y.toLongLong();
    }
    case QJsonValue::Array: {
        const QJsonArray x = a.toArray();
        const QJsonArray y = b.toArray();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (!sameJson(x.at(i), y.at(i)))
                return false;
        }
        return true;
    }
    case QJsonValue::Object: {
        const QJsonObject x = a.toObject();
        const QJsonObject y = b.toObject();
        // QJsonObject keeps its keys sorted, so the order of members in the text does not matter.
        // Once the keys match, the lookup below finds a member for each one.
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.begin(); it != x.end(); ++it) {
            if (!sameJson(it.value(), y.value(it.key())))
                return false;
        }
        return true;
    }
    // No number can hide in what is left (null, booleans, strings), so Qt's == is strict enough.
    default:
        return a == b;
    }
}

// A record that reads with every kind of field the kit has, from keys that
// records commonly hold.
struct Probe
{
    QJsonObject object;
    std::optional<QString> id;
    std::optional<qint64> count;
    std::optional<int> small;
    std::optional<double> ratio;
    std::optional<bool> flag;
    std::optional<QDateTime> at;
    std::optional<QUuid> uuid;
    QList<QString> names;
    QList<qint64> lossy;
    std::optional<QMap<QString, QJsonValue>> settings;
    std::optional<QJsonObject> nested;
    std::optional<QJsonObject> text;
    std::optional<qint64> tolerant;

    static Probe fromJson(const json::Reader &r)
    {
        // Braced initializers run in the order written, so when several keys are bad, the first
        // reader here to throw decides the error on both sides.
        return Probe{
            .object = r.object(),
            .id = r.optional<QString>("id"),
            .count = r.optional<qint64>("count"),
            .small = r.optional<int>("thread_count"),
            .ratio = r.optional<double>("ratio"),
            .flag = r.optional<bool>("is_default"),
            .at = r.optional<QDateTime>("created_at"),
            .uuid = r.optional<QUuid>("uuid"),
            .names = r.valueOr<QList<QString>>("member_ids", {}),
            .lossy = r.lossyList<qint64>("a"),
            .settings = r.optional<QMap<QString, QJsonValue>>("settings"),
            .nested = r.optional<QJsonObject>("latest_turn"),
            .text = r.objectOrJsonText<QJsonObject>("structured_preview"),
            .tolerant = r.tolerant<qint64>("x"),
        };
    }
    // Compares the JSON fields with Qt's looser ==; the "any value" check, which runs earlier, has
    // compared the whole value strictly.
    bool operator==(const Probe &) const = default;
};

template <typename T>
bool sameResult(const T &a, const T &b)
{
    if constexpr (std::is_same_v<T, QJsonValue>)
        return sameJson(a, b);
    else
        return a == b;
}

// Folds kind, path, message and found into one string, so one comparison covers them all. The
// fixed text keeps it from being empty, so an empty string in decodeDifference() means no
// JSONError.
QString errorText(const json::JSONError &error)
{
    return QStringLiteral("%1 at \"%2\": %3 [%4]")
        .arg(int(error.kind()))
        .arg(error.path(), error.message(), error.found());
}

template <typename T>
QString decodeDifference(const QByteArray &text, const char *what)
{
    std::optional<T> qt;
    std::optional<T> fast;
    QString qtError;
    QString fastError;
    try {
        qt = json::read<T>(json::parse(text), json::Location::root());
    } catch (const json::JSONError &error) {
        qtError = errorText(error);
    }
    try {
        fast = json::decodeFast<T>(text);
    } catch (const json::JSONError &error) {
        fastError = errorText(error);
    }
    if (qtError != fastError)
        return QStringLiteral("%1: Qt's error \"%2\", the fast backend's \"%3\"")
            .arg(QLatin1String(what), qtError, fastError);
    // Equal errors leave both results empty, which counts as agreement; the values are compared
    // only when both exist.
    if (qt.has_value() != fast.has_value() || (qt && !sameResult(*qt, *fast)))
        return QStringLiteral("%1: the decoded values differ").arg(QLatin1String(what));
    return {};
}

} // namespace

QString backendDifference(const QByteArray &text)
{
    // The targets overlap on purpose: for [1, 2.5] the integer list must fail with the same error
    // on both sides, while the number list must decode to the same values.
    const std::function<QString()> checks[] = {
        [&] { return decodeDifference<QJsonValue>(text, "any value"); },
        [&] { return decodeDifference<Probe>(text, "record"); },
        [&] { return decodeDifference<QList<Probe>>(text, "list of records"); },
        [&] { return decodeDifference<QList<qint64>>(text, "list of integers"); },
        [&] { return decodeDifference<QList<double>>(text, "list of numbers"); },
        [&] { return decodeDifference<QMap<QString, QString>>(text, "map of strings"); },
        [&] { return decodeDifference<QMap<QString, int>>(text, "map of 32-bit integers"); },
        [&] { return decodeDifference<QList<QMap<QString, bool>>>(text, "list of maps"); },
    };
    for (const auto &check : checks) {
        if (QString difference = check(); !difference.isEmpty())
            return difference;
    }
    return {};
}

} // namespace quorell::json
