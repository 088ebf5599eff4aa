#pragma once

#include "tests/support/Async.h"

#include <QtCore/QFileInfo>
#include <QtTest/QTest>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace quorell::test {

// Waits for Qt's own file dialog named objectName over window, expects it
// window-modal, goes to path's folder, types the file's name into its name
// field as a person does and accepts it: QFileDialog's own accept checks
// what was typed, as its button does (the offscreen platform leaves the main
// window active, so the dialog's default button never sees a Return).
inline void typeIntoFileDialog(QWidget &window, const QString &objectName, const QString &path)
{
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        dialog = window.findChild<QFileDialog *>(objectName);
        return dialog && dialog->isVisible();
    }));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    dialog->setDirectory(QFileInfo(path).absolutePath());
    name->clear();
    QTest::keyClicks(name, QFileInfo(path).fileName());
    EXPECT_EQ(dialog->selectedFiles(), QStringList{path});
    static_cast<QDialog &>(*dialog).accept();
}

} // namespace quorell::test
