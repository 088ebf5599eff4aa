#pragma once

#include <QtWidgets/QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace quorell {

class Clipboard;
class Clock;
class CodexSignInModel;
class DeviceCodeRow;
class ProviderKeyFormViewModel;
class SmallSpinner;
class TextLinkButton;

// The ChatGPT sign-in of the add form, shown in place of a key field while
// the provider is "codex": a device code the person enters at ChatGPT, then
// polls until the backend has made the connection. The polling belongs to
// the section; the form ends it through leaveForm when it leaves the screen
// (and it ends with the section). Object name "CodexSignInSection".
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

    // The form left the screen: polling stops.
    void leaveForm();

private:
    void refresh();

    CodexSignInModel *m_model;
    QWidget *m_codeGroup;
    DeviceCodeRow *m_code;
    QLabel *m_copyHint;
    TextLinkButton *m_openPage;
    SmallSpinner *m_progress;
    QLabel *m_status;
    QPushButton *m_start;
};

} // namespace quorell
