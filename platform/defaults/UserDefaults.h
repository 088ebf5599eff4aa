#pragma once

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <optional>

class QDateTime;
class QJsonDocument;

namespace quorell {

// Small persistent preferences and state by key. A typed reader gives
// nothing when the key is absent or holds something of another kind.
// valueChanged fires once per real change made through this object.
// Main thread only.
class UserDefaults : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool contains(const QString &key) const = 0;

    std::optional<QString> string(const QString &key) const;
    std::optional<bool> boolean(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const;
    std::optional<double> real(const QString &key) const;
    std::optional<QStringList> stringList(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;
    // A date; nothing when the key holds anything else (text included).
    std::optional<QDateTime> date(const QString &key) const;
    // The key's data parsed as a JSON object or array; nothing when it isn't JSON.
    std::optional<QJsonDocument> json(const QString &key) const;

    void setString(const QString &key, const QString &value);
    void setBoolean(const QString &key, bool value);
    void setInteger(const QString &key, qint64 value);
    void setReal(const QString &key, double value);
    void setStringList(const QString &key, const QStringList &value);
    void setData(const QString &key, const QByteArray &value);
    void setDate(const QString &key, const QDateTime &value);
    // Stores the document as compact UTF-8 JSON data.
    void setJson(const QString &key, const QJsonDocument &value);

    void remove(const QString &key);

Q_SIGNALS:
    void valueChanged(const QString &key);

protected:
    // Whether a stored value stands for value: the same, or, read back from
    // a file that keeps no types, the text that spells it.
    static bool sameValue(const QVariant &stored, const QVariant &value);

    // The stored value; an invalid QVariant when the key is absent.
    virtual QVariant read(const QString &key) const = 0;
    virtual void write(const QString &key, const QVariant &value) = 0;
    virtual void erase(const QString &key) = 0;

private:
    void store(const QString &key, const QVariant &value);
};

} // namespace quorell
