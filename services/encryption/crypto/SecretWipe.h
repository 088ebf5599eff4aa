#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace quorell {

// Wipes a secret held in text or bytes, then empties it. A buffer another
// holder still shares is only let go, never changed under that holder.
void wipeSecret(QString &text);
void wipeSecret(QByteArray &bytes);

// Wipes a short-lived copy of secret bytes when it goes out of scope.
class WipedBytes
{
public:
    explicit WipedBytes(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
    }
    WipedBytes(const WipedBytes &) = delete;
    WipedBytes &operator=(const WipedBytes &) = delete;
    ~WipedBytes() { wipeSecret(m_bytes); }

    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

} // namespace quorell
