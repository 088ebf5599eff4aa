// Normalising reviewed drafts: titles collapse to single spaces, notes are
// trimmed, and any rule broken by one draft stops the whole list.

#include "models/tasks/CreateTaskDraft.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

using namespace quorell;

namespace {

// Each call makes a fresh id, so drafts with the same text still differ in id.
CreateTaskDraft draft(const QString &title, std::optional<QString> body = std::nullopt)
{
    return CreateTaskDraft{.id = QUuid::createUuid(), .title = title, .body = std::move(body)};
}

QList<CreateTaskDraft> drafts(const QStringList &titles)
{
    QList<CreateTaskDraft> list;
    for (const QString &title : titles)
        list.append(draft(title));
    return list;
}

// The numbers keep the titles distinct, so a list can be refused for its length but not for a
// duplicate.
QStringList numberedTitles(int count)
{
    QStringList titles;
    for (int i = 0; i < count; ++i)
        titles.append(QStringLiteral("Task %1").arg(i));
    return titles;
}

} // namespace

TEST(CreateTaskDraft, CollapsesTitleWhiteSpaceAndKeepsIdsAndOrder)
{
    // The first title mixes spaces, a newline and a tab; the second has an em space, so white
    // space beyond ASCII must collapse as well.
    const QList<CreateTaskDraft> given = {draft(QStringLiteral("  Call   the\nbank\t ")),
        draft(QStringLiteral("Pay\u2003rent"), QStringLiteral("\n  due Friday\n  soon \n"))};
    const auto normalized = CreateTaskDraft::normalizedDrafts(given);
    ASSERT_TRUE(normalized);
    // The indexing below needs both entries, so a wrong size has to stop the test.
    ASSERT_EQ(normalized->size(), 2);
    EXPECT_EQ((*normalized)[0].title, QStringLiteral("Call the bank"));
    EXPECT_EQ((*normalized)[0].id, given[0].id);
    EXPECT_EQ((*normalized)[1].title, QStringLiteral("Pay rent"));
    // Only the ends of a note are trimmed. The line break and the two spaces before "soon" are
    // kept, unlike the spacing inside a title.
    EXPECT_EQ((*normalized)[1].body, QStringLiteral("due Friday\n  soon"));
    EXPECT_EQ((*normalized)[1].id, given[1].id);
}

TEST(CreateTaskDraft, ListsThatMayNotBeSent)
{
    // The longest title accepted. Length is counted in Unicode scalars, not in QString units: 239
    // letters and a rocket take 241 units but are 240 scalars, so the last row passes.
    const QString title240(240, u'x');
    // Duplicates are found on normalised titles without regard to case, and composed and
    // decomposed accents count as the same. Punctuation and the accents themselves still tell
    // titles apart.
    const struct
    {
        const char *name;
        QStringList titles;
        bool accepted;
    } cases[] = {
        {"empty list", {}, false},
        {"twenty drafts", numberedTitles(20), true},
        {"twenty-one drafts", numberedTitles(21), false},
        {"blank title", {QStringLiteral("Fine"), QStringLiteral(" \t\n ")}, false},
        {"same title in another case", {QStringLiteral("Call Bank"), QStringLiteral("call bank")}, false},
        {"same title with more spacing", {QStringLiteral("Call bank"), QStringLiteral("Call   bank")}, false},
        {"titles differing in punctuation", {QStringLiteral("Call bank"), QStringLiteral("Call bank!")}, true},
        {"titles differing in accents", {QStringLiteral("resume"), QStringLiteral("r\u00e9sum\u00e9")}, true},
        {"same accents composed and decomposed",
            {QStringLiteral("R\u00e9sum\u00e9"), QStringLiteral("re\u0301sume\u0301")}, false},
        {"240 scalars", {title240}, true},
        {"241 scalars", {title240 + u'x'}, false},
        // A family emoji is five scalars (three of them surrogate pairs):
        // 236 + 5 is over the limit even though it looks like 237 characters.
        {"emoji counted by scalar", {QString(236, u'x') + QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467")},
            false},
        {"surrogate pair is one scalar", {QString(239, u'x') + QStringLiteral("\U0001F680")}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CreateTaskDraft::normalizedDrafts(drafts(c.titles)).has_value(), c.accepted) << c.name;
}

TEST(CreateTaskDraft, NotesAreTrimmedDroppedWhenBlankAndLimited)
{
    // A note of white space alone becomes absent rather than an empty string, and does not make
    // the draft invalid.
    const auto blank = CreateTaskDraft::normalizedDrafts({draft(QStringLiteral("A"), QStringLiteral(" \n\t "))});
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->first().body, std::nullopt);
    // The exact text also shows that the draft's id is not written.
    EXPECT_EQ(QJsonDocument(blank->first().toJson()).toJson(QJsonDocument::Compact), QByteArray(R"({"title":"A"})"));

    // With two characters of padding at each end this note has 10004, so it passes only if it is
    // trimmed before it is measured.
    const QString padded = QStringLiteral("\n ") + QString(10000, u'n') + QStringLiteral(" \n");
    EXPECT_TRUE(CreateTaskDraft::normalizedDrafts({draft(QStringLiteral("A"), padded)}));
    EXPECT_FALSE(CreateTaskDraft::normalizedDrafts({draft(QStringLiteral("A"), QString(10001, u'n'))}));
}

TEST(CreateTaskDraft, EqualityIgnoresTheLocalId)
{
    // The two calls create different ids, so equality here depends on title and body alone.
    EXPECT_EQ(draft(QStringLiteral("A"), QStringLiteral("b")), draft(QStringLiteral("A"), QStringLiteral("b")));
    EXPECT_EQ(draft(QStringLiteral("A")), draft(QStringLiteral("A")));
    // An absent note and an empty one are different values, though normalising turns a blank note
    // into an absent one.
    EXPECT_NE(draft(QStringLiteral("A")), draft(QStringLiteral("A"), QStringLiteral("")));
    // Equality respects case, unlike the duplicate check on a list.
    EXPECT_NE(draft(QStringLiteral("A")), draft(QStringLiteral("a")));
}
