// Normalization and the standard order, in time linear in the text even when
// it holds long runs of combining marks.

#include "base/text/Normalization.h"
#include "base/text/StringOrder.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Marks of two combining classes, alternating: Qt sorts such a run slowly.
QString mixedMarks(qsizetype pairs)
{
    QString marks;
    for (qsizetype i = 0; i < pairs; ++i)
        marks.append(QChar(0x0301)).append(QChar(0x0316));
    return marks;
}

} // namespace

TEST(Normalization, OrdinaryTextNormalizesAsQtDoes)
{
    for (const QString &text :
        {QStringLiteral("caf\u00e9"), QStringLiteral("cafe\u0301"), QStringLiteral("a\u0301\u0316x"),
            QStringLiteral("\u0f73\u0f73"), QString() + QChar(0xD800) + QStringLiteral("x")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(text::boundedNormalized(text, QString::NormalizationForm_C),
            text.normalized(QString::NormalizationForm_C));
        EXPECT_EQ(text::boundedNormalized(text, QString::NormalizationForm_D),
            text.normalized(QString::NormalizationForm_D));
    }
}

TEST(Normalization, LongRunsOfMarksAreBrokenUpEveryThirty)
{
    const QString decomposed =
        text::boundedNormalized(QStringLiteral("a") + mixedMarks(20), QString::NormalizationForm_D);
    ASSERT_EQ(decomposed.size(), 1 + 40 + 1);
    EXPECT_EQ(decomposed[31], QChar(0x034F));
    // Each piece is in canonical order: the lower class first.
    EXPECT_EQ(decomposed[1], QChar(0x0316));
    EXPECT_EQ(decomposed[32], QChar(0x0316));

    // Marks that only come out of a decomposition count too.
    const QString tibetan = text::boundedNormalized(QString(40, QChar(0x0F73)), QString::NormalizationForm_D);
    EXPECT_TRUE(tibetan.contains(QChar(0x034F)));
}

TEST(Normalization, StandardOrderOfTextsFullOfMarks)
{
    const QString marked = QStringLiteral("x") + mixedMarks(125000);
    EXPECT_TRUE(text::standardLess(marked, QStringLiteral("y")));
    EXPECT_FALSE(text::standardLess(QStringLiteral("y"), marked));
    EXPECT_EQ(text::sortedStandard({QStringLiteral("y"), marked, QStringLiteral("\u00e9"), QStringLiteral("e\u0301")}),
        (QStringList{marked, QStringLiteral("y"), QStringLiteral("\u00e9"), QStringLiteral("e\u0301")}));
}
