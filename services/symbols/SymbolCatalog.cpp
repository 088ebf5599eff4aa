/*
 * Decodes rows of symbol names and keywords from JSON and searches them by substring. The bundled
 * catalog goes through the same decoding once and is then shared; a search scans the entries in
 * stored order and changes nothing.
 */
#include "services/symbols/SymbolCatalog.h"

#include "base/error/Error.h"
#include "base/json/Document.h"
#include "base/text/Whitespace.h"
#include "services/symbols/SymbolCatalogResource.h"

#include <QtCore/QLoggingCategory>

namespace quorell {

namespace {

Q_LOGGING_CATEGORY(lcSymbols, "quorell.symbols", QtInfoMsg)

struct CatalogFile
{
    QList<QStringList> symbols;

    static CatalogFile fromJson(const json::Reader &r)
    {
        return CatalogFile{.symbols = r.required<QList<QStringList>>("symbols")};
    }
};

} // namespace

SymbolCatalog::SymbolCatalog(QList<Entry> entries)
    : m_entries(std::move(entries))
{
}

SymbolCatalog SymbolCatalog::fromJson(const QByteArray &json)
{
    QList<Entry> entries;
    for (const QStringList &row : json::decode<CatalogFile>(json).symbols) {
        if (row.isEmpty())
            continue;
        // The row ["text.bubble", "Chat"] becomes the name "text.bubble" with the keywords "chat",
        // lowered because search lowers its query.
        entries.append(Entry{row.at(0), row.size() > 1 ? row.at(1).toLower() : QString()});
    }
    return SymbolCatalog(std::move(entries));
}

const SymbolCatalog &SymbolCatalog::bundled()
{
    // C++ initialises a local static once, even when several threads make the first call together.
    static const SymbolCatalog catalog = [] {
        try {
            return fromJson(symbolCatalogResource());
        } catch (const Error &error) {
            // The picker works with any list; an empty one finds nothing.
            qCWarning(lcSymbols).noquote() << "The symbol catalog does not decode:" << error.message();
            return SymbolCatalog();
        }
    }();
    return catalog;
}

QStringList SymbolCatalog::search(QStringView query) const
{
    const QString needle = text::trimWhitespaceAndNewlines(query).toLower();
    // Every string contains the empty one, so a blank query would otherwise return the first 120
    // names.
    if (needle.isEmpty())
        return {};
    QStringList byName;
    QStringList byKeyword;
    for (const Entry &entry : m_entries) {
        if (entry.name.contains(needle))
            byName.append(entry.name);
        else if (entry.keywords.contains(needle))
            byKeyword.append(entry.name);
        // Only name matches end the scan early, since a later name still goes before every keyword
        // match. With 100 name and 50 keyword matches, the result is the 100 names and the first
        // 20 of the others.
        if (byName.size() >= resultLimit)
            break;
    }
    byName.append(byKeyword);
    return byName.mid(0, resultLimit);
}

} // namespace quorell
