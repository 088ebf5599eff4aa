// The display order of wyrles and the order after the user drags one.

#include "services/place/WyrleOrder.h"

#include "models/workspace/Wyrle.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Wyrles named by one letter each; upper case marks a default wyrle.
QList<Wyrle> letteredWyrles(QLatin1StringView letters)
{
    QList<Wyrle> wyrles;
    for (const char letter : letters) {
        Wyrle wyrle;
        wyrle.id = QChar::fromLatin1(letter).toLower();
        wyrle.isDefault = QChar::fromLatin1(letter).isUpper();
        wyrles.append(wyrle);
    }
    return wyrles;
}

QString wyrleLetters(const QList<Wyrle> &wyrles)
{
    QString text;
    for (const Wyrle &wyrle : wyrles)
        text += wyrle.isDefault ? wyrle.id.toUpper() : wyrle.id;
    return text;
}

QStringList letterIds(QLatin1StringView text)
{
    QStringList list;
    for (const char letter : text)
        list.append(QChar::fromLatin1(letter));
    return list;
}

} // namespace

TEST(WyrleOrder, SortsByFirstPositionThenInputOrderWithDefaultsFirst)
{
    const struct
    {
        const char *wyrles;
        const char *order;
        const char *expected;
    } cases[] = {
        {"abcD", "", "Dabc"},  // no order: defaults lead, the rest as given
        {"abc", "cxa", "cab"}, // an unknown id changes nothing; unlisted ones follow
        {"abc", "bab", "bac"}, // an id listed twice keeps its first position
        {"Abc", "cba", "Acb"}, // a default listed last still leads
    };
    for (const auto &c : cases) {
        const QList<Wyrle> sorted =
            sortWyrlesByOrder(letteredWyrles(QLatin1StringView(c.wyrles)), letterIds(QLatin1StringView(c.order)));
        EXPECT_EQ(wyrleLetters(sorted), QLatin1StringView(c.expected)) << c.wyrles << " " << c.order;
    }
}

TEST(WyrleOrder, MoveKeepsDefaultsInPlaceAndClampsTheIndex)
{
    const struct
    {
        const char *wyrles;
        const char *moved;
        qsizetype index;
        const char *expected;
    } cases[] = {
        {"Abcd", "d", 0, "adbc"},  // to the front: right after the default
        {"Abcd", "b", 99, "acdb"}, // beyond the end: last
        {"Abcd", "b", 2, "acbd"},
        {"Abcd", "a", 3, "abcd"}, // a default does not move
        {"Abcd", "x", 0, "abcd"}, // nor does a wyrle not shown
        {"ABc", "c", -5, "abc"},
    };
    for (const auto &c : cases) {
        const QList<Wyrle> shown = letteredWyrles(QLatin1StringView(c.wyrles));
        EXPECT_EQ(reorderWyrleIds(QString::fromLatin1(c.moved), c.index, shown),
            letterIds(QLatin1StringView(c.expected)))
            << c.wyrles << " " << c.moved << " " << c.index;
    }
}
