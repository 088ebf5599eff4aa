/*
 * Checks through Qt's accessibility tree that a marked label reads as a heading named by its
 * current text. Names are compared through headingName, which folds the role into its answer, so a
 * label that lost its heading role fails the same comparison as one with a wrong name. The tests
 * differ in when the label is marked: before its text is set, or after an interface for it already
 * exists.
 */
#include "ui/design/AccessibleHeading.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// A missing interface or another role gives a marker that matches none of the expected names, so
// callers need no role check.
QString headingName(QLabel &label)
{
    QAccessibleInterface *heading = QAccessible::queryAccessibleInterface(&label);
    if (!heading || heading->role() != QAccessible::Heading)
        return QStringLiteral("<not a heading>");
    return heading->text(QAccessible::Name);
}

TEST(AccessibleHeading, IsNamedByWhatTheLabelShowsNow)
{
    const struct
    {
        const char *what;
        Qt::TextFormat format;
        QString text;
        QString accessibleName;
        QString name;
    } cases[] = {
        {"plain text", Qt::PlainText, QStringLiteral("Budgets"), {}, QStringLiteral("Budgets")},
        {"plain text that looks like markup", Qt::PlainText, QStringLiteral("<b>a</b> & b"), {},
            QStringLiteral("<b>a</b> & b")},
        {"rich text read as its words", Qt::RichText, QStringLiteral("<b>Who</b> approves"), {},
            QStringLiteral("Who approves")},
        {"a name of its own", Qt::PlainText, QStringLiteral("ASSETS"), QStringLiteral("Assets"),
            QStringLiteral("Assets")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QLabel label;
        // Marked while still empty; format, name and text come afterwards, so the heading's name
        // cannot be fixed at this point.
        markAsAccessibleHeading(label);
        label.setTextFormat(c.format);
        label.setAccessibleName(c.accessibleName);
        label.setText(c.text);
        EXPECT_EQ(headingName(label), c.name);
    }
}

TEST(AccessibleHeading, FollowsANewText)
{
    QLabel label;
    markAsAccessibleHeading(label);
    label.setText(QStringLiteral("Today"));
    // This reading also makes the interface exist before the text changes, so a name kept from
    // here would show below.
    ASSERT_EQ(headingName(label), QStringLiteral("Today"));
    label.setText(QStringLiteral("This week"));
    EXPECT_EQ(headingName(label), QStringLiteral("This week"));
}

// A label given its text while a screen reader listens has its interface
// made there and then; marked after, it is read as a heading all the same.
TEST(AccessibleHeading, IsAHeadingWhenMarkedAfterItsTextWasRead)
{
    QLabel label(QStringLiteral("About me"));
    ASSERT_EQ(QAccessible::queryAccessibleInterface(&label)->role(), QAccessible::StaticText);
    markAsAccessibleHeading(label);
    EXPECT_EQ(headingName(label), QStringLiteral("About me"));
}

} // namespace
} // namespace quorell
