#pragma once

class QAction;
class QObject;
class QWidget;

namespace quorell {

class QADiagnosticsCopy;

// The "Copy QA Diagnostics" item of the "Debug" menu that development builds
// carry; choosing it copies the report and says so over the window. The copy
// must outlive the action.
QAction *makeCopyQADiagnosticsAction(const QADiagnosticsCopy &copy, QWidget &window, QObject *parent);

} // namespace quorell
