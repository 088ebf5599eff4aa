/*
 * Plays the notification service over D-Bus: its slots answer a client's calls and write them out
 * as JSON lines, and its signals tell the client what became of a notification. Text commands
 * stand in for the user, who clicks or dismisses. Both sides share the set of ids now shown, which
 * decides whether an id can be replaced and whether a close is announced.
 */
#pragma once

// The notification server object of the fake notification server program.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusContext>
#include <QtDBus/QDBusError>

#include <cstdio>

namespace quorell::test {

// One JSON line on standard output, at once.
inline void writeRecord(const QJsonObject &record)
{
    const QByteArray line = QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    // Into a pipe, stdout is fully buffered; without the flush a reader would wait for a record
    // already written.
    std::fflush(stdout);
}

// What org.freedesktop.Notifications offers, recording each call.
class NotificationServerObject final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    NotificationServerObject(bool bodyMarkup, bool refuse)
        : m_bodyMarkup(bodyMarkup)
        , m_refuse(refuse)
    {
    }

    void command(const QString &line)
    {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // "action 1 default" gives three words; any other count, as from a key with a space in it,
        // is dropped without a reply.
        if (words.size() != 3)
            return;
        const uint id = words[1].toUInt();
        // A close is announced only if the id was still shown: a second "close 1 2" finds nothing
        // to remove and emits nothing.
        if (words[0] == QLatin1String("action"))
            Q_EMIT ActionInvoked(id, words[2]);
        else if (words[0] == QLatin1String("close") && m_shown.remove(id))
            Q_EMIT NotificationClosed(id, words[2].toUInt());
    }

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
        const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout)
    {
        if (m_refuse) {
            // The error goes out in place of the return value, and the refused call gets no id and
            // no record.
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Notifications are refused"));
            return 0;
        }
        // The first call gets 1. A later one with replacesId 1 keeps 1 while that is shown; once
        // it is closed, the same call gets 2.
        const uint id = replacesId != 0 && m_shown.contains(replacesId) ? replacesId : ++m_lastId;
        m_shown.insert(id);
        QJsonObject hintRecord;
        // A hint with no string form, such as a structure, is recorded as empty text.
        for (auto hint = hints.cbegin(); hint != hints.cend(); ++hint)
            hintRecord.insert(hint.key(), hint.value().toString());
        // The casts to qint64 keep ids above the int range positive in the JSON.
        writeRecord({{QStringLiteral("event"), QStringLiteral("notify")}, {QStringLiteral("id"), qint64(id)},
            {QStringLiteral("app_name"), appName}, {QStringLiteral("replaces_id"), qint64(replacesId)},
            {QStringLiteral("app_icon"), appIcon}, {QStringLiteral("summary"), summary}, {QStringLiteral("body"), body},
            {QStringLiteral("actions"), QJsonArray::fromStringList(actions)}, {QStringLiteral("hints"), hintRecord},
            {QStringLiteral("expire_timeout"), expireTimeout}});
        return id;
    }

    void CloseNotification(uint id)
    {
        writeRecord({{QStringLiteral("event"), QStringLiteral("close")}, {QStringLiteral("id"), qint64(id)}});
        // As the freedesktop servers do: a closed one says so.
        if (m_shown.remove(id))
            Q_EMIT NotificationClosed(id, 3);
    }

    QStringList GetCapabilities() const
    {
        QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
        if (m_bodyMarkup)
            capabilities << QStringLiteral("body-markup");
        return capabilities;
    }

    // QtDBus sends the return value first, then the reference parameters in order, so the reply
    // reads name, vendor, version, spec version.
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion) const
    {
        vendor = QStringLiteral("quorell-tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake-notification-server");
    }

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    const bool m_bodyMarkup;
    const bool m_refuse;
    uint m_lastId = 0;
    // Ids handed out and not yet closed; both ways of closing take the id out.
    QSet<uint> m_shown;
};

} // namespace quorell::test
