/*
 * Builds ChatMessage values through a chain of setters that change one held message and return the
 * same builder. A chain starts with the role and id, and ends when the builder is converted to a
 * ChatMessage, which copies the held one out. What the chain doesn't set, such as date, author or
 * metadata, stays as ChatMessage leaves it, and tests rely on that for undated or authorless
 * messages.
 */
#pragma once

// Messages for the chat view model's tests, written in one line:
// userMessage("m1", "Hi").by("u1").at(5).meta("client_message_id", "c1").

#include "models/chat/ChatMessage.h"

#include <QtCore/QAnyStringView>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace quorell::test {

class MessageBuilder
{
public:
    MessageBuilder(QAnyStringView id, const QString &role, QAnyStringView content)
    {
        m_message.id = id.toString();
        // Lists built without inThread() share this thread, so a test of thread mismatch has to
        // name another one.
        m_message.threadId = QStringLiteral("t1");
        m_message.role = role;
        m_message.content = content.toString();
    }

    // Seconds (fractions allowed) after a fixed instant.
    MessageBuilder &at(double seconds)
    {
        // Milliseconds keep the fractions: at(220.5) is 220500 ms after the base, at(-1) is 1000
        // ms before it.
        m_message.createdAt = baseTime().addMSecs(qint64(seconds * 1000));
        return *this;
    }
    MessageBuilder &by(QAnyStringView authorId)
    {
        m_message.authorId = authorId.toString();
        return *this;
    }
    MessageBuilder &inThread(QAnyStringView threadId)
    {
        m_message.threadId = threadId.toString();
        return *this;
    }
    MessageBuilder &replyTo(QAnyStringView parentId)
    {
        m_message.parentMessageId = parentId.toString();
        return *this;
    }
    MessageBuilder &encrypted(bool value = true)
    {
        m_message.isEncrypted = value;
        return *this;
    }
    MessageBuilder &meta(QAnyStringView key, QAnyStringView value)
    {
        // The value is kept as a string, so meta("steering", "true") differs from meta("steering",
        // true).
        return metaValue(key, AnyCodable{value.toString()});
    }
    // Spelled out, or a literal would take the bool overload.
    MessageBuilder &meta(QAnyStringView key, const char *value) { return meta(key, QAnyStringView(value)); }
    MessageBuilder &meta(QAnyStringView key, bool value) { return metaValue(key, AnyCodable{value}); }

    // Implicit, so a chain can stand directly in a list of messages or a ChatMessage argument.
    operator ChatMessage() const { return m_message; }
    ChatMessage message() const { return m_message; }

    static QDateTime baseTime() { return QDateTime::fromSecsSinceEpoch(1798200000, Qt::UTC); }

private:
    MessageBuilder &metaValue(QAnyStringView key, AnyCodable value)
    {
        // Metadata is created with the first key; a message without meta() has none at all.
        if (!m_message.metadata)
            m_message.metadata.emplace();
        m_message.metadata->insert(key.toString(), std::move(value));
        return *this;
    }

    ChatMessage m_message;
};

inline MessageBuilder userMessage(QAnyStringView id, QAnyStringView content = u"Hello")
{
    return MessageBuilder(id, QStringLiteral("user"), content);
}

inline MessageBuilder agentMessage(QAnyStringView id, QAnyStringView content = u"Done")
{
    return MessageBuilder(id, QStringLiteral("assistant"), content);
}

// The ids of the messages, in order, joined by blanks.
inline QString messageIds(const QList<ChatMessage> &messages)
{
    QStringList ids;
    for (const ChatMessage &message : messages)
        ids << message.id;
    return ids.join(QLatin1Char(' '));
}

} // namespace quorell::test
