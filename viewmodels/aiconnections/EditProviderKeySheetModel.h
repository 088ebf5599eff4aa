#pragma once

#include <QtCore/QObject>

#include <memory>

namespace quorell {

class AccessibilityAnnouncer;
class ProviderKeyFormViewModel;

// What the edit sheet does beyond binding its form: the save and the
// server-type switch, which run to their end even when the sheet closed,
// the form's announcements, and the logging of a save failure it shows.
// The Microsoft sign-in runs in its own section. Main thread only; one per
// sheet.
class EditProviderKeySheetModel final : public QObject
{
    Q_OBJECT

public:
    // form: in edit mode; shared with the saves and switches still running.
    EditProviderKeySheetModel(std::shared_ptr<ProviderKeyFormViewModel> form, AccessibilityAnnouncer &announcer,
        QObject *parent = nullptr);
    ~EditProviderKeySheetModel() override;

    ProviderKeyFormViewModel &form() const { return *m_form; }
    const std::shared_ptr<ProviderKeyFormViewModel> &sharedForm() const { return m_form; }

    // Any of the three stops the sheet's buttons: the form refuses to
    // overlap them.
    bool saveEnabled() const;
    bool cancelEnabled() const;
    bool switchEnabled() const;

    // --- intents

    // Saves; completed() follows once the form took it.
    void save();
    // Checks the server and switches its type, once the user confirmed.
    void checkAndSwitch();
    // The switch's result alert closed, whichever way: the sheet is done.
    void serverTypeSwitchShown();

Q_SIGNALS:
    // The sheet should run its completion and close.
    void completed();

private:
    void formChanged(int field);
    bool switchingServerType() const;

    const std::shared_ptr<ProviderKeyFormViewModel> m_form;
    AccessibilityAnnouncer &m_announcer;
};

} // namespace quorell
