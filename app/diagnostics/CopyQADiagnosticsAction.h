#pragma once

class QAction;
class QObject;

namespace quorell {

class QADiagnosticsCopy;

// The "Copy QA Diagnostics" item of the "Debug" menu that development builds
// carry; choosing it copies the report. The copy must outlive the action.
QAction *makeCopyQADiagnosticsAction(const QADiagnosticsCopy &copy, QObject *parent);

} // namespace quorell
