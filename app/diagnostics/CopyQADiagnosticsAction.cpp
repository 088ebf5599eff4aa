#include "app/diagnostics/CopyQADiagnosticsAction.h"

#include "base/async/Guarded.h"
#include "services/diagnostics/QADiagnosticsCopy.h"

#include <QtGui/QAction>

namespace quorell {

QAction *makeCopyQADiagnosticsAction(const QADiagnosticsCopy &copy, QObject *parent)
{
    auto *action = new QAction(QStringLiteral("Copy QA Diagnostics"), parent);
    QObject::connect(action, &QAction::triggered, action, guarded([&copy] { copy.copyQADiagnostics(); }));
    return action;
}

} // namespace quorell
