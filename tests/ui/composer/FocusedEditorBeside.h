#pragma once

#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace quorell::test {

// A shown window with a text field that has the keyboard and the control
// beside it, as the composer's editor sits beside its buttons: clicking the
// control must leave the keyboard in the field.
struct FocusedEditorBeside
{
    void place(QWidget *control)
    {
        auto *row = new QHBoxLayout(&window);
        row->addWidget(editor);
        row->addWidget(control);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        editor->setFocus();
    }

    QWidget window;
    QLineEdit *editor = new QLineEdit;
};

} // namespace quorell::test
