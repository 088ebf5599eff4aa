/*
 * Runs the ChatGPT device-code authorization over a shared form. start() replaces the task in
 * m_authorization with a coroutine that requests a code and then polls through the form, which
 * holds the phase, the code and the link. Form changes return as one changed() signal, and the
 * getters then derive texts and visibility afresh. The copied mark is kept here because it
 * concerns only the button.
 */
#include "viewmodels/aiconnections/CodexSignInModel.h"

#include "base/time/Clock.h"
#include "platform/clipboard/Clipboard.h"
#include "viewmodels/aiconnections/DeviceCodePage.h"
#include "viewmodels/settings/CodexKeyForm.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <algorithm>
#include <chrono>

namespace quorell {

namespace {

using CodexCase = CodexKeyForm::CodexAuthCase;
using CodexField = ProviderKeyFormViewModel::Field;

// Requests the code, then polls one wait apart until a poll finishes the
// flow. The wait is read anew each time; a wait cut short by the token
// still ends the loop before another poll, so leaving sends none.
QCoro::Task<void> authorizeWithCodex(std::shared_ptr<ProviderKeyFormViewModel> form, Clock &clock,
    CancellationToken token)
{
    co_await form->codex()->startCodexAuthorization();
    while (!token.isCancelled()) {
        // Waits at least three seconds whatever the form asks for: 1 becomes 3, while 5 stays 5.
        const std::chrono::seconds wait{std::max(3, form->codex()->codexPollIntervalSeconds())};
        try {
            co_await clock.sleep(wait, token);
        } catch (...) {
            // A failed or interrupted wait is only a shorter one.
        }
        if (token.isCancelled())
            co_return;
        const bool finished = co_await form->codex()->pollCodexAuthorizationOnce();
        if (finished)
            co_return;
    }
}

} // namespace

CodexSignInModel::CodexSignInModel(std::shared_ptr<ProviderKeyFormViewModel> form, Clock &clock, Clipboard &clipboard,
    QObject *parent)
    : QObject(parent)
    , m_form(std::move(form))
    , m_clock(clock)
    , m_clipboard(clipboard)
{
    // Only the fields the getters read are passed on; a newly read one must join this list. With
    // this as context the connection ends with the model, even if a task still holds the form.
    connect(m_form.get(), &ProviderKeyFormViewModel::changed, this, [this](CodexField field) {
        switch (field) {
        case CodexField::codexAuthPhase:
        case CodexField::codexUserCode:
        case CodexField::codexVerificationUrl:
        case CodexField::codexWaiting:
        case CodexField::saving:
            Q_EMIT changed();
            return;
        default:
            return;
        }
    });
}

CodexSignInModel::~CodexSignInModel()
{
    m_authorization.cancel();
}

const CodexKeyForm &CodexSignInModel::codex() const
{
    return *m_form->codex();
}

QString CodexSignInModel::startButtonText() const
{
    return codex().codexUserCode().isEmpty() ? QStringLiteral("Start ChatGPT Authorization")
                                             : QStringLiteral("Restart Authorization");
}

bool CodexSignInModel::startEnabled() const
{
    // Stays enabled while an authorization runs, since start() replaces it; only a save blocks it.
    return !m_form->saving();
}

bool CodexSignInModel::showsCode() const
{
    return !codex().codexUserCode().isEmpty();
}

QString CodexSignInModel::copyButtonText() const
{
    return m_codeCopied ? QStringLiteral("Copied") : QStringLiteral("Copy");
}

QString CodexSignInModel::copyAccessibleName() const
{
    return m_codeCopied ? QStringLiteral("Copied auth code") : QStringLiteral("Copy auth code");
}

QString CodexSignInModel::copyHint() const
{
    return m_codeCopied ? QStringLiteral("Auth code copied to clipboard.")
                        : QStringLiteral("Copy the code if ChatGPT does not prefill it.");
}

std::optional<QUrl> CodexSignInModel::verificationLink() const
{
    return deviceCodePageLink(codex().codexVerificationUrl());
}

QString CodexSignInModel::statusText() const
{
    const CodexKeyForm::CodexAuthPhase &phase = codex().codexAuthPhase();
    switch (phase.value()) {
    case CodexCase::idle:
        return QStringLiteral("Start authorization to get a device code.");
    case CodexCase::showingCode:
        return QStringLiteral("Waiting for ChatGPT authorization…");
    case CodexCase::polling:
        return QStringLiteral("Checking authorization status…");
    case CodexCase::success:
        return QStringLiteral("Connected. Choose Add to finish.");
    case CodexCase::expired:
        return QStringLiteral("The code expired. Start again.");
    case CodexCase::error:
        // The one text that comes from the phase value itself, which carries the message of its
        // failure.
        return phase.errorMessage();
    }
    return {};
}

bool CodexSignInModel::showsProgress() const
{
    // Either sign is enough, so progress also shows while the form is waiting between polls in
    // another phase.
    return codex().codexWaiting() || codex().codexAuthPhase() == CodexCase::polling;
}

void CodexSignInModel::start()
{
    // The old loop is cancelled first so that two do not keep polling one form.
    m_authorization.cancel();
    // A restart brings a new code, which has not been copied yet.
    if (m_codeCopied) {
        m_codeCopied = false;
        Q_EMIT changed();
    }
    // Holds the form and the clock instead of this, so the task can outlast the model; the clock,
    // a plain reference, must outlive the task.
    m_authorization = startTaskLater([form = m_form, &clock = m_clock](CancellationToken token) {
        return authorizeWithCodex(form, clock, std::move(token));
    });
}

void CodexSignInModel::copyCode()
{
    const QString code = codex().codexUserCode();
    // Without a code the clipboard keeps its content and the button its text.
    if (code.isEmpty())
        return;
    m_clipboard.setText(code, false);
    // No timer clears the mark; it lasts until the next start().
    m_codeCopied = true;
    Q_EMIT changed();
}

void CodexSignInModel::leaveForm()
{
    // Only the local task is cancelled here; no step is started to end the flow through the form.
    m_authorization.cancel();
}

} // namespace quorell
