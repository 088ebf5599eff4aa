#include "ui/design/DesktopShortcuts.h"

#include <QtCore/QList>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Whether a text field with the focus takes the keys for itself.
bool editsText(const QKeySequence &keys)
{
    for (const QKeySequence::StandardKey editing : {QKeySequence::Deselect, QKeySequence::Redo}) {
        if (QKeySequence::keyBindings(editing).contains(keys))
            return true;
    }
    return false;
}

TEST(DesktopShortcuts, ControlCommandNeverNeedsTheSuperKeyNorEditsText)
{
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_P, Qt::Key_S, Qt::Key_Z}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        const QKeySequence keys = controlCommandShortcut(key);
        ASSERT_EQ(keys.count(), 1);
        const Qt::KeyboardModifiers modifiers = keys[0].keyboardModifiers();
        EXPECT_EQ(keys[0].key(), key);
        EXPECT_TRUE(modifiers.testFlags(Qt::ControlModifier | Qt::ShiftModifier));
        EXPECT_FALSE(modifiers & Qt::MetaModifier);
        EXPECT_FALSE(editsText(keys));
    }
    // Ctrl+Shift alone where nothing else wants it.
    EXPECT_EQ(controlCommandShortcut(Qt::Key_P), QKeySequence(QStringLiteral("Ctrl+Shift+P")));
}

} // namespace
} // namespace quorell
