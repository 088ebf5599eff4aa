#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

// What the package's parts are written with: every part is one line of XML
// after its declaration, attributes in a fixed order, an element without
// content self-closed.
namespace quorell::DeckPPTXXml {

inline constexpr QStringView declaration = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// The declarations of a, r and p, in that order, with a leading space.
inline constexpr QStringView presentationNamespaces =
    u" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    u" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    u" xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
inline constexpr QStringView drawingNamespace = u" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"";

inline constexpr QStringView officeRelationship =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Deck text, the title and picture descriptions, per Unicode scalar: the
// four markup characters as entities, tab, line feed and carriage return
// kept, every other control character below U+0020 and U+FFFE, U+FFFF
// dropped; the apostrophe stays.
QString escaped(QStringView text);

// ` name="value"`, value written as given.
QString attribute(QStringView name, QStringView value);
QString attribute(QStringView name, qint64 value);

// "<name attributes/>" when content is empty, else the element around it.
QString element(QStringView name, const QString &attributes = {}, const QString &content = {});

struct Relationship
{
    QString id;
    // Relative to officeRelationship unless it is a whole URL.
    QString type;
    QString target;
};

// A relationships part: the declaration and one Relationship per entry.
QString relationships(const QList<Relationship> &list);

// The start of every shape tree: the group's properties, all at 0.
QString groupBlock();

// `a:xfrm` with `a:off` and `a:ext`.
QString position(qint64 x, qint64 y, qint64 cx, qint64 cy);

} // namespace quorell::DeckPPTXXml
