#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

class QJsonDocument;

namespace quorell::fake {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// Field names compare in any case. Whether a field of that name is there,
// and whether any of them lists the token (comma-separated, any case), as
// Connection and Upgrade do.
bool hasField(const HeaderList &headers, QByteArrayView name);
bool listsToken(const HeaderList &headers, QByteArrayView name, QByteArrayView token);

// One request exactly as it came off the wire. Held in memory for tests only:
// it keeps every header, secrets included, so nothing may print or save it
// whole; summary() is the one printable form.
struct Request
{
    QByteArray method;
    QByteArray target;  // raw request target, percent-encoding untouched
    QByteArray version; // "HTTP/1.1"
    HeaderList headers; // in arrival order, names as sent
    // The body; where the backend did not keep it whole (see Limits), only
    // its first bytes.
    QByteArray body;
    qint64 bodySize = 0;   // of the whole body
    QByteArray bodySha256; // of the whole body, in lower-case hex
    // Values of the route pattern's {name} segments, percent-decoded.
    QHash<QString, QString> pathParams;

    // The target before "?" and after it, both still encoded.
    QByteArray path() const;
    QByteArray query() const;

    // Case-insensitive; the first field of that name, empty when absent.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;

    bool hasWholeBody() const { return body.size() == bodySize; }
    QJsonDocument json() const;

    // Method and path only: never a header, a query or the body.
    QString summary() const;
};

} // namespace quorell::fake
