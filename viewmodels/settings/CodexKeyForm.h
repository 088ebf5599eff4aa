#pragma once

#include "viewmodels/settings/ProviderKeyFormPhase.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class ProviderKeyFormViewModel;

// The OpenAI Codex part of the AI connection form: the device code a
// person confirms in ChatGPT, after which the backend makes the connection.
// Its fields are told through the form's changed(Field). Lives inside its
// form; main thread only.
class CodexKeyForm final
{
public:
    enum class CodexAuthCase { idle, showingCode, polling, success, expired, error };
    using CodexAuthPhase = ProviderKeyFormPhase<CodexAuthCase>;

    explicit CodexKeyForm(ProviderKeyFormViewModel &form);

    const CodexAuthPhase &codexAuthPhase() const { return m_codexAuthPhase; }
    void setCodexAuthPhase(CodexAuthPhase phase);
    const QString &codexUserCode() const { return m_codexUserCode; }
    void setCodexUserCode(QString code);
    const QString &codexVerificationUrl() const { return m_codexVerificationUrl; }
    bool codexWaiting() const { return m_codexWaiting; }

    // A start is taken in every phase and replaces the code, the flow and
    // the interval.
    QCoro::Task<void> startCodexAuthorization();
    // One poll; true once the connection exists and polling should stop.
    QCoro::Task<bool> pollCodexAuthorizationOnce();
    // The seconds the add flow waits before each poll; never under 3.
    int codexPollIntervalSeconds() const { return m_codexPollIntervalSeconds; }

private:
    void setCodexVerificationUrl(QString url);
    void setCodexWaiting(bool waiting);

    ProviderKeyFormViewModel &m_form;
    CodexAuthPhase m_codexAuthPhase;
    QString m_codexUserCode;
    QString m_codexVerificationUrl;
    bool m_codexWaiting = false;
    std::optional<QString> m_codexDeviceAuthId;
    int m_codexPollIntervalSeconds = 5;
};

} // namespace quorell
