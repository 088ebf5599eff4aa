#pragma once

#include "models/workspace/Thread.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AppState;
class Clipboard;
class Clock;
class InfoDictionary;
class QAObservationLog;

// The "Copy QA Diagnostics" command: gathers what the report tells (the
// build, the backend, the thread on screen and what was observed of its
// turn) and puts the report on the clipboard. The root makes one for
// development builds. Main thread only.
class QADiagnosticsCopy
{
public:
    struct Dependencies
    {
        // The thread on screen, the selected thread and the thread list.
        const AppState &appState;
        // The version, the build, "QUORELL_SOURCE_SHA", the environment and
        // the backend's origin.
        const InfoDictionary &info;
        // The copy time.
        const Clock &clock;
        Clipboard &clipboard;
        // The streaming manager's log of the thread, or null.
        std::function<std::shared_ptr<const QAObservationLog>(const QString &threadId)> observationLog;
    };

    explicit QADiagnosticsCopy(Dependencies dependencies);

    // The selected thread when it is that one, else the first listed one.
    std::optional<Thread> threadForDiagnostics(const QString &threadId) const;
    // The report as it stands now.
    QString reportText() const;
    // Empties the clipboard, then puts the report on it as plain text.
    void copyQADiagnostics() const;

private:
    Dependencies m_deps;
};

} // namespace quorell
