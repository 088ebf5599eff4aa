/*
 * Checks how a catalog is decoded from JSON, how it is searched and what the shipped data holds.
 * Small catalogs are built either from JSON text through fromJson or directly from entries, then
 * compared with expected entries or an expected order of names. The search cases depend on order:
 * name matches come before keyword matches, and both keep the order of the entries. The last test
 * runs the same calls on the bundled catalog.
 */
#include "services/symbols/SymbolCatalog.h"

#include "base/json/JSONError.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

QByteArray catalogJson(const QStringList &rows)
{
    return QByteArrayLiteral("{\"symbols\":[") + rows.join(QLatin1Char(',')).toUtf8() + QByteArrayLiteral("]}");
}

// n name matches ("doc.N") followed by k rows found only by keyword.
SymbolCatalog namesThenKeywords(int names, int keywords)
{
    QList<SymbolCatalog::Entry> entries;
    for (int i = 0; i < names; ++i)
        entries.append({QStringLiteral("doc.%1").arg(i), QString()});
    // "page.N" doesn't contain "doc" but its keyword "document" does, so a search for "doc"
    // reaches these rows by keyword alone.
    for (int i = 0; i < keywords; ++i)
        entries.append({QStringLiteral("page.%1").arg(i), QStringLiteral("document")});
    return SymbolCatalog(entries);
}

} // namespace

TEST(SymbolCatalog, ReadsRowsOfNameAndKeywords)
{
    const SymbolCatalog catalog = SymbolCatalog::fromJson(catalogJson({
        QStringLiteral("[\"text.bubble\", \"Chat MESSAGE\", \"ignored\"]"),
        QStringLiteral("[]"),
        QStringLiteral("[\"star\"]"),
    }));
    // Keywords are lowercased on reading, a third column is ignored, an empty row is skipped, and
    // a row with only a name gets empty keywords.
    EXPECT_EQ(catalog.entries(),
        (QList<SymbolCatalog::Entry>{
            {QStringLiteral("text.bubble"), QStringLiteral("chat message")},
            {QStringLiteral("star"), QString()},
        }));
    EXPECT_EQ(SymbolCatalog::fromJson(QByteArrayLiteral("{\"symbols\":[], \"version\": 3}")).entries().size(), 0);
}

TEST(SymbolCatalog, RejectsTextNotOfItsShape)
{
    // A missing "symbols" key, a top level that is no object, a keyword that is no string, a row
    // that is no array and text that is no JSON all end in the same error type.
    for (const char *json : {"{}", "[]", "{\"symbols\": [[\"star\", 3]]}", "{\"symbols\": [\"star\"]}", "not json"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(SymbolCatalog::fromJson(QByteArray(json)), json::JSONError);
    }
}

TEST(SymbolCatalog, FindsByNameFirstThenByKeyword)
{
    const SymbolCatalog catalog({
        {QStringLiteral("bubble.left"), QStringLiteral("chat message")},
        {QStringLiteral("text.bubble"), QStringLiteral("chat bubble")},
        {QStringLiteral("envelope"), QStringLiteral("mail message")},
        {QStringLiteral("star"), QString()},
        {QStringLiteral("Star.Upper"), QString()},
    });
    const struct
    {
        const char *query;
        QStringList found;
    } cases[] = {
        {"bubble", {QStringLiteral("bubble.left"), QStringLiteral("text.bubble")}},
        {"  MESSAGE\n", {QStringLiteral("bubble.left"), QStringLiteral("envelope")}},
        {"chat", {QStringLiteral("bubble.left"), QStringLiteral("text.bubble")}},
        {"star", {QStringLiteral("star")}}, // names compare as stored
        {" \t\n", {}},
        {"", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        // The query is trimmed and lowercased, so "  MESSAGE\n" finds "chat message". Names aren't
        // lowercased, so "star" misses "Star.Upper", and a blank query finds nothing.
        EXPECT_EQ(catalog.search(QString::fromUtf8(c.query)), c.found);
    }
}

TEST(SymbolCatalog, StopsAtTheResultLimit)
{
    const QStringList manyNames = namesThenKeywords(150, 10).search(QStringLiteral("doc"));
    ASSERT_EQ(manyNames.size(), SymbolCatalog::resultLimit);
    EXPECT_EQ(manyNames.last(), QStringLiteral("doc.119"));

    // The 100 names fill indexes 0 to 99, which leaves 20 of the 120 places for keyword rows:
    // page.0 to page.19.
    const QStringList mixed = namesThenKeywords(100, 50).search(QStringLiteral("doc"));
    ASSERT_EQ(mixed.size(), SymbolCatalog::resultLimit);
    EXPECT_EQ(mixed.at(99), QStringLiteral("doc.99"));
    EXPECT_EQ(mixed.at(100), QStringLiteral("page.0"));
    EXPECT_EQ(mixed.last(), QStringLiteral("page.19"));
}

TEST(SymbolCatalog, TheShippedCatalogDecodesWithUniqueNames)
{
    const auto &entries = SymbolCatalog::bundled().entries();
    ASSERT_GT(entries.size(), 100);
    // A repeated name would collapse in the set and leave it smaller than the entry list.
    QSet<QString> names;
    for (const auto &entry : entries) {
        EXPECT_FALSE(entry.keywords.isEmpty()) << entry.name.toStdString();
        names.insert(entry.name);
    }
    EXPECT_EQ(names.size(), entries.size());
    EXPECT_EQ(SymbolCatalog::bundled().search(QStringLiteral("chat")).first(), QStringLiteral("text.bubble"));
}
