/*
 * Builds a menu action that copies the diagnostics report and then confirms it with a message box
 * over the window.
 */
#include "app/diagnostics/CopyQADiagnosticsAction.h"

#include "base/async/Guarded.h"
#include "services/diagnostics/QADiagnosticsCopy.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QMessageBox>

namespace quorell {

namespace {

// A copy leaves nothing to see on screen: the tester is told it went.
void tellCopied(QWidget &window)
{
    auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("QA Diagnostics Copied"),
        QStringLiteral("The QA diagnostics report is on the clipboard, ready to paste."), QMessageBox::Ok, &window);
    box->setObjectName(QStringLiteral("qaDiagnosticsCopiedAlert"));
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Unlike exec, open returns at once without a nested event loop. The box deletes itself on
    // closing, or goes with its parent window if that is destroyed first.
    box->open();
}

} // namespace

QAction *makeCopyQADiagnosticsAction(const QADiagnosticsCopy &copy, QWidget &window, QObject *parent)
{
    auto *action = new QAction(QStringLiteral("Copy QA Diagnostics"), parent);
    // The copy object is held by plain reference, the window by QPointer: once the window is gone,
    // the report is still copied and only the message is left out.
    QObject::connect(action, &QAction::triggered, action, guarded([&copy, window = QPointer(&window)] {
        copy.copyQADiagnostics();
        if (window)
            tellCopied(*window);
    }));
    return action;
}

} // namespace quorell
