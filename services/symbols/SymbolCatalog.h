#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace quorell {

// The symbol names an icon picker searches, by name or by keyword. Immutable
// once built, so any thread may read it.
class SymbolCatalog
{
public:
    struct Entry
    {
        QString name;     // as stored, e.g. "text.bubble"
        QString keywords; // lower-case; empty when the row has none

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    static constexpr qsizetype resultLimit = 120;

    SymbolCatalog() = default;
    explicit SymbolCatalog(QList<Entry> entries);

    // The catalog's JSON: {"symbols": [[name, keywords?, ...], ...]}; extra
    // strings and other keys are ignored, empty rows skipped. Throws
    // JSONError when the text is not of that shape.
    static SymbolCatalog fromJson(const QByteArray &json);
    // The catalog that ships with the app, decoded on first use. A constant:
    // it holds no time and nothing that changes, so it needs no owner.
    static const SymbolCatalog &bundled();

    const QList<Entry> &entries() const { return m_entries; }

    // Up to resultLimit names containing the trimmed, lower-cased query: the
    // name matches first, then the keyword matches, each in catalog order.
    // Nothing for a blank query.
    QStringList search(QStringView query) const;

private:
    QList<Entry> m_entries;
};

} // namespace quorell
