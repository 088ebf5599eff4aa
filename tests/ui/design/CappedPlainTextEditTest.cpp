/*
 * Checks what a text box with a length limit keeps of a paste and how it tells that the rest was
 * dropped. Both tests go through the system clipboard and overwrite what it held. The first
 * listens to pasteCut and reads the message from the signal; the second connects nothing and
 * expects a tool tip.
 */
#include "ui/design/CappedPlainTextEdit.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextCursor>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QToolTip>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using namespace Qt::StringLiterals;

TEST(CappedPlainTextEdit, APasteKeepsWhatFitsBesideTheTextAndReplacesTheSelection)
{
    const QString pair = u"\U0001F600"_s; // two UTF-16 units
    // The limit is 6 UTF-16 units. With 6 held and 4 selected, 4 of the 6 pasted units fit, "wxyz"
    // between "a" and "f". With 5 held, one unit is free, too few for the pair, so nothing goes
    // in.
    const struct
    {
        const char *name;
        QString held;
        int selectFrom;
        int selectTo;
        QString pasted;
        QString result;
        bool cut;
    } cases[] = {
        {"fits exactly", u"ab"_s, 2, 2, u"cdef"_s, u"abcdef"_s, false},
        {"cut after what is held", u"ab"_s, 2, 2, u"cdefgh"_s, u"abcdef"_s, true},
        {"a selection makes room", u"abcdef"_s, 1, 5, u"wxyzuv"_s, u"awxyzf"_s, true},
        {"a pair is never split", u"abcde"_s, 5, 5, pair, u"abcde"_s, true},
        {"a full box takes nothing", u"abcdef"_s, 6, 6, u"g"_s, u"abcdef"_s, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CappedPlainTextEdit box(6);
        QSignalSpy told(&box, &CappedPlainTextEdit::pasteCut);
        box.setPlainText(c.held);
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(c.selectFrom);
        cursor.setPosition(c.selectTo, QTextCursor::KeepAnchor);
        box.setTextCursor(cursor);
        QGuiApplication::clipboard()->setText(c.pasted);
        box.paste();
        EXPECT_EQ(box.toPlainText(), c.result);
        ASSERT_EQ(told.size(), c.cut ? 1 : 0);
        if (c.cut)
            EXPECT_EQ(told.first().first().toString(), CappedPlainTextEdit::cutText(6));
    }
}

TEST(CappedPlainTextEdit, ACutIsToldAtTheCursorWhenNoOwnerTellsIt)
{
    CappedPlainTextEdit box(4);
    box.show();
    QGuiApplication::clipboard()->setText(u"abcdefgh"_s);
    box.paste();
    EXPECT_EQ(box.toPlainText(), u"abcd"_s);
    EXPECT_EQ(QToolTip::text(), u"The pasted text was cut: this field takes up to 4 characters."_s);
    // The tool tip belongs to the whole application and would otherwise outlast this test.
    QToolTip::hideText();
}

} // namespace
} // namespace quorell
