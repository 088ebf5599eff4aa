#pragma once

#include "base/async/TaskHandle.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <memory>
#include <optional>

namespace quorell {

class Clipboard;
class Clock;
class CodexKeyForm;
class ProviderKeyFormViewModel;

// What the ChatGPT sign-in section shows and does over the form: one
// authorization task at a time (a start replaces the one running; leaving
// the form ends it), the copy of the code, and the texts of each state.
// The task keeps the form alive while it runs. Main thread only.
class CodexSignInModel final : public QObject
{
    Q_OBJECT

public:
    CodexSignInModel(std::shared_ptr<ProviderKeyFormViewModel> form, Clock &clock, Clipboard &clipboard,
        QObject *parent = nullptr);
    // Ends the authorization task.
    ~CodexSignInModel() override;

    const ProviderKeyFormViewModel &form() const { return *m_form; }
    // The Codex part of the form, which the section binds to.
    const CodexKeyForm &codex() const;

    // "Start ChatGPT Authorization" before a code, "Restart Authorization" after.
    QString startButtonText() const;
    bool startEnabled() const;
    // The code group (code, copy, link and status) shows once a code exists.
    bool showsCode() const;
    bool codeCopied() const { return m_codeCopied; }
    QString copyButtonText() const;
    QString copyAccessibleName() const;
    QString copyHint() const;
    // None when the backend's address is not a web page to open.
    std::optional<QUrl> verificationLink() const;
    QString statusText() const;
    bool showsProgress() const;
    // The task that requests the code and polls, while one runs.
    bool authorizing() const { return !m_authorization.isFinished(); }

    // Requests a code (again) and polls until the connection exists.
    void start();
    void copyCode();
    // The form leaves the screen: the authorization ends.
    void leaveForm();

Q_SIGNALS:
    // Anything the section shows may have changed.
    void changed();

private:
    const std::shared_ptr<ProviderKeyFormViewModel> m_form;
    Clock &m_clock;
    Clipboard &m_clipboard;
    bool m_codeCopied = false;
    TaskHandle m_authorization;
};

} // namespace quorell
