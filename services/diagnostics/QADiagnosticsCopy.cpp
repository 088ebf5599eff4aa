/*
 * Collects the report's input from the app state, build info, clock and observation log, has
 * qaDiagnosticsReport turn it into text, and puts that on the clipboard. No result is kept between
 * calls, so a copy tells the state of its own moment. The services are held by reference and must
 * outlive the object.
 */
#include "services/diagnostics/QADiagnosticsCopy.h"

#include "api/client/AppEnvironment.h"
#include "base/time/Clock.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/info/InfoDictionary.h"
#include "services/appstate/AppState.h"
#include "services/diagnostics/QADiagnosticsReport.h"
#include "services/diagnostics/QAObservationLog.h"

#include <algorithm>

namespace quorell {

namespace {

std::optional<QString> presentInfoText(const QString &text)
{
    // Absent rather than empty, so that the report writes "unknown" for it.
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

QADiagnosticsCopy::QADiagnosticsCopy(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
}

std::optional<Thread> QADiagnosticsCopy::threadForDiagnostics(const QString &threadId) const
{
    // Looked at first, so a selected thread is found even when the list doesn't hold it.
    if (const std::optional<Thread> &selected = m_deps.appState.selectedThread(); selected && selected->id == threadId)
        return selected;
    const QList<Thread> &threads = m_deps.appState.threads();
    const auto listed =
        std::find_if(threads.cbegin(), threads.cend(), [&](const Thread &t) { return t.id == threadId; });
    if (listed == threads.cend())
        return std::nullopt;
    return *listed;
}

QString QADiagnosticsCopy::reportText() const
{
    QADiagnosticsInput input;
    input.threadId = m_deps.appState.visibleThreadId();
    if (input.threadId) {
        // The report uses this agent only when the log names none.
        if (const std::optional<Thread> thread = threadForDiagnostics(*input.threadId))
            input.fallbackAgentId = thread->agentId;
    }
    input.appVersion = presentInfoText(m_deps.info.version());
    input.build = presentInfoText(m_deps.info.buildNumber());
    input.sourceSha = m_deps.info.value(InfoKey::sourceSha);
    input.copiedAt = m_deps.clock.now();
    input.environment = currentAppEnvironment(m_deps.info);
    // Needs the environment, so that has to be set first.
    input.apiBaseUrl = apiBaseURL(input.environment, m_deps.info);
    // Held until the text is written: the report reads it by reference.
    std::shared_ptr<const QAObservationLog> log;
    // Calling an empty std::function would throw, hence the test.
    if (input.threadId && m_deps.observationLog)
        log = m_deps.observationLog(*input.threadId);
    if (log)
        input.log = *log;
    return qaDiagnosticsReport(input);
}

void QADiagnosticsCopy::copyQADiagnostics() const
{
    // Built before the clipboard is emptied, so the old content stays until the new text is ready.
    const QString text = reportText();
    m_deps.clipboard.clear();
    m_deps.clipboard.setText(text, false);
}

} // namespace quorell
