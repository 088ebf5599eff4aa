/*
 * Checks the MIME data built for copied text, plain and concealed, and how the clipboard object
 * answers with no GUI application behind it.
 */
#include "platform/clipboard/SystemClipboard.h"

#include <QtCore/QMimeData>

#include <gtest/gtest.h>

using namespace quorell;

TEST(SystemClipboard, ConcealedTextCarriesThePasswordManagerHint)
{
    const auto plain = clipboardMimeData(QStringLiteral("hello"), false);
    EXPECT_EQ(plain->text(), QStringLiteral("hello"));
    // The whole list is compared, so a concealment hint on ordinary text would fail here.
    EXPECT_EQ(plain->formats(), QStringList{QStringLiteral("text/plain")});

    const auto concealed = clipboardMimeData(QStringLiteral("wk_secret"), true);
    EXPECT_EQ(concealed->text(), QStringLiteral("wk_secret"));
    EXPECT_EQ(concealed->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArrayLiteral("secret"));
    // Asked separately because data() gives an empty array for an absent format too.
    EXPECT_TRUE(concealed->hasFormat(QStringLiteral("org.nspasteboard.ConcealedType")));
    EXPECT_EQ(concealed->data(QStringLiteral("org.nspasteboard.ConcealedType")), QByteArray());
}

TEST(SystemClipboard, WithoutAGuiApplicationNothingIsTaken)
{
    // The platform tests run under a QCoreApplication, which has no clipboard.
    SystemClipboard clipboard;
    EXPECT_FALSE(clipboard.setText(QStringLiteral("x"), false));
    EXPECT_EQ(clipboard.text(), QString());
    clipboard.clear();
    // Neither the refused setText nor the clear counts as a change.
    EXPECT_EQ(clipboard.changeCount(), 0);
}
