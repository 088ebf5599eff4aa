// Task drafts from the open items of a reply's lists.

#include "models/timeline/TaskDrafts.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Keeps the order of the drafts, so the tests below check order as well as content.
QStringList titles(const QList<CreateTaskDraft> &drafts)
{
    QStringList result;
    for (const CreateTaskDraft &draft : drafts)
        result.append(draft.title);
    return result;
}

QStringList titlesOf(const QString &content)
{
    return titles(taskDrafts(content));
}

} // namespace

// An item needs a marker (a dash, star, plus, or digits with a period or parenthesis) and a blank
// after it. A ticked box followed by text yields no draft.
TEST(TaskDrafts, WhichLinesAreOpenItems)
{
    struct Case
    {
        const char16_t *line;
        QStringList titles;
    };
    // A box counts even with no blank after it, as in "[X]Ship it", but "[y]" is plain text. Bold
    // marks are taken off as a pair: four stars enclose nothing and give no draft, while three are
    // no pair and stay as the title.
    const Case cases[] = {
        {u"- [ ] Buy milk", {QStringLiteral("Buy milk")}},
        {u"- Buy milk", {QStringLiteral("Buy milk")}},
        {u"- [x] Ship it", {}},
        {u"* [X] Ship it", {}},
        {u"+ [X]Ship it", {}},
        {u"1. First", {QStringLiteral("First")}},
        {u"2) Second", {QStringLiteral("Second")}},
        {u"12. Twelfth  ", {QStringLiteral("Twelfth")}},
        {u"   + indented", {QStringLiteral("indented")}},
        {u"\t* tabbed", {QStringLiteral("tabbed")}},
        {u"1.First", {}},
        {u"-Buy", {}},
        {u"[ ] task", {}},
        {u"Plain text", {}},
        {u"- ", {}},
        {u"- [y] odd box", {QStringLiteral("[y] odd box")}},
        // Nothing after the checkbox: the brackets are the title.
        {u"- [ ]", {QStringLiteral("[ ]")}},
        {u"- [x]", {QStringLiteral("[x]")}},
        {u"- **Write the brief**", {QStringLiteral("Write the brief")}},
        {u"- ** Spaced **", {QStringLiteral("Spaced")}},
        {u"- ****", {}},
        {u"- ***", {QStringLiteral("***")}},
        {u"- Fix   the\u00a0\u00a0build", {QStringLiteral("Fix the build")}},
        // Unicode digits and spaces count.
        {u"\u0663. Arabic-indic three", {QStringLiteral("Arabic-indic three")}},
        {u"-\u2003em space", {QStringLiteral("em space")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.line).toStdString());
        EXPECT_EQ(titlesOf(QString::fromUtf16(c.line)), c.titles);
    }
}

TEST(TaskDrafts, KeepsLinesWithBrokenCharactersOrLongBlankRuns)
{
    // A high surrogate without its partner is not valid UTF-16. A matcher that insists on valid
    // text would lose the whole line; here it must come back unchanged after the marker.
    const QString broken = QStringLiteral("- Fix ") + QChar(0xD800) + QStringLiteral(" soon");
    EXPECT_EQ(titlesOf(broken), QStringList{broken.sliced(2)});
    // The 50000 blanks shrink to one. A matcher that backtracks over such a run could give up, so
    // the item on the next line is checked too.
    EXPECT_EQ(titlesOf(QStringLiteral("- a") + QString(50000, u' ') + QStringLiteral("b\n- c")),
        (QStringList{QStringLiteral("a b"), QStringLiteral("c")}));
}

TEST(TaskDrafts, ReadsEveryKindOfLineBreakAndAnyContext)
{
    // Each item ends with a different break: U+2028, CR, U+2029, U+0085, vertical tab, form feed,
    // then line feed. The last item stands inside a code fence and still counts.
    const QString content = QStringLiteral("Next steps:\r\n- One\u2028- Two\r- Three\u2029- Four\u0085- Five\x0b- Six"
                                           "\x0c- Seven\n\n```\n- Eight\n```\nDone.");
    EXPECT_EQ(titlesOf(content),
        (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"), QStringLiteral("Four"),
            QStringLiteral("Five"), QStringLiteral("Six"), QStringLiteral("Seven"), QStringLiteral("Eight")}));
}

TEST(TaskDrafts, DropsRepeatsKeepingTheFirstSpelling)
{
    // Titles are compared after blanks are collapsed and case is ignored. That needs full case
    // mapping, since sharp s has to match "SS"; comparing letter by letter would keep both
    // spellings.
    EXPECT_EQ(titlesOf(QStringLiteral("- Buy    milk\n- buy MILK\n* [ ] BUY MILK\n- Stra\u00dfe\n- STRASSE")),
        (QStringList{QStringLiteral("Buy milk"), QStringLiteral("Stra\u00dfe")}));
}

TEST(TaskDrafts, ReturnsAtMostTwenty)
{
    QString content;
    for (int i = 1; i <= 25; ++i)
        content += QStringLiteral("- Task %1\n").arg(i);
    const QStringList result = titlesOf(content);
    // Stops here on a wrong count, before first and last read a list that may be empty.
    ASSERT_EQ(result.size(), 20);
    EXPECT_EQ(result.first(), QStringLiteral("Task 1"));
    EXPECT_EQ(result.last(), QStringLiteral("Task 20"));
}

TEST(TaskDrafts, CutsLongTitlesAtTwoHundredFortyScalars)
{
    EXPECT_EQ(titlesOf(QStringLiteral("- ") + QString(300, QLatin1Char('a'))),
        QStringList{QString(240, QLatin1Char('a'))});

    // A cut just after a blank keeps the blank; the key ignores it.
    const QString spaced = QString(239, QLatin1Char('b')) + QStringLiteral(" tail");
    // The first title is cut to 239 letters and a blank, 240 in all. The second is 239 capitals
    // without a blank. Their keys agree once case and the closing blank are ignored, so one draft
    // is left.
    const QStringList cut =
        titlesOf(QStringLiteral("- ") + spaced + QStringLiteral("\n- ") + QString(239, QLatin1Char('B')));
    EXPECT_EQ(cut, QStringList{QString(239, QLatin1Char('b')) + QLatin1Char(' ')});

    // A surrogate pair is one scalar and is never split.
    const QString emoji = QStringLiteral("\U0001F680");
    QString rockets;
    // One more than the limit, so that a cut has to happen.
    for (int i = 0; i < 241; ++i)
        rockets += emoji;
    const QStringList rocketTitle = titlesOf(QStringLiteral("- ") + rockets);
    ASSERT_EQ(rocketTitle.size(), 1);
    // 240 scalars of two code units each make 480. A limit counted in code units would have kept
    // 120 rockets.
    EXPECT_EQ(rocketTitle.first().size(), 480);
}

// Ids are new on each call, even for the same content, so they cannot be used to match drafts from
// two readings of one reply.
TEST(TaskDrafts, DraftsHaveFreshIdsAndNoBody)
{
    const QString content = QStringLiteral("- One\n- Two");
    const QList<CreateTaskDraft> first = taskDrafts(content);
    const QList<CreateTaskDraft> second = taskDrafts(content);
    // Guards the indexing below; a shorter list would be read past its end.
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(titles(first), titles(second));
    EXPECT_NE(first[0].id, second[0].id);
    EXPECT_NE(first[0].id, first[1].id);
    EXPECT_FALSE(first[0].id.isNull());
    EXPECT_EQ(first[0].body, std::nullopt);
}
