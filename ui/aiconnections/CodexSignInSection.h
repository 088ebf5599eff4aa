#pragma once

#include <QtWidgets/QWidget>

#include <memory>

namespace quorell {

class Clipboard;
class Clock;
class ProviderKeyFormViewModel;

// The ChatGPT sign-in of the add form, shown in place of a key field while
// the provider is "codex": a device code the person enters at ChatGPT, then
// polls until the backend has made the connection. The polling belongs to
// the section; the form ends it through leaveForm when it leaves the screen.
// Object name "CodexSignInSection".
class CodexSignInSection final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        Clock &clock;
        Clipboard &clipboard;
    };

    CodexSignInSection(std::shared_ptr<ProviderKeyFormViewModel> form, Services services, QWidget *parent = nullptr);
    ~CodexSignInSection() override;

    // The form left the screen: polling stops (at most one more poll goes out).
    void leaveForm();
};

} // namespace quorell
