/*
 * Checks the two steps that turn installed font names into what a picker lists: dropping hidden
 * names and sorting the rest, then narrowing a list by a typed query. Both tests are tables of
 * plain string lists compared element by element, so the order of the result counts as much as its
 * contents.
 */
#include "ui/design/FontFamilies.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Keeps the names in the order given, as that order is itself the input to the sorting cases.
QStringList fontNames(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list.append(QString::fromUtf8(name));
    return list;
}

TEST(FontFamilies, DropsHiddenNamesAndSortsIgnoringCase)
{
    const struct
    {
        const char *name;
        QStringList installed;
        QStringList usable;
    } cases[] = {
        {"hidden system faces go", fontNames({".SF NS", "Helvetica", ".AppleSystemUIFont"}), fontNames({"Helvetica"})},
        {"lower case sorts among capitals", fontNames({"Zapfino", "courier prime", "Baskerville", "avenir"}),
            fontNames({"avenir", "Baskerville", "courier prime", "Zapfino"})},
        {"equal names keep their installed order", fontNames({"Mono", "MONO", "mono", "Arial"}),
            fontNames({"Arial", "Mono", "MONO", "mono"})},
        {"a dot inside a name is kept", fontNames({"Font.Awesome", "A"}), fontNames({"A", "Font.Awesome"})},
        {"nothing installed", {}, {}},
    };
    for (const auto &c : cases) {
        // The expected order has to come out the same under the C locale and under US English, so
        // a comparison that lets capitals go first in either one fails.
        for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)})
            EXPECT_EQ(usableFontFamilies(c.installed, locale), c.usable)
                << c.name << " in " << locale.name().toStdString();
    }
}

TEST(FontFamilies, FiltersBySubstringIgnoringCaseWithTheQueryAsTyped)
{
    const QStringList families =
        fontNames({"Avenir Next", "Baskerville", "DejaVu Sans", "DejaVu Sans Mono", "Menlo", "Noto Serif"});
    // Spaces in the query count. A single space finds the four names that contain one, "sans "
    // finds only "DejaVu Sans Mono" because "DejaVu Sans" ends before the space, and "menlo "
    // finds nothing. An empty query keeps the whole list.
    const struct
    {
        const char *query;
        QStringList matches;
    } cases[] = {
        {"", families},
        {"DEJ", fontNames({"DejaVu Sans", "DejaVu Sans Mono"})},
        {"sans mono", fontNames({"DejaVu Sans Mono"})},
        {" ", fontNames({"Avenir Next", "DejaVu Sans", "DejaVu Sans Mono", "Noto Serif"})},
        {"sans ", fontNames({"DejaVu Sans Mono"})},
        {"menlo ", {}},
        {" menlo", {}},
        {"xyz", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(filterFontFamilies(families, QString::fromUtf8(c.query), QLocale::c()), c.matches)
            << "query \"" << c.query << "\"";
}

} // namespace
} // namespace quorell
