#pragma once

#include "models/connectedapps/AppMetadata.h"
#include "models/workspace/Wyrle.h"
#include "ui/connections/WyrleAppDetailServices.h"
#include "ui/design/ShowingRelay.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QMenu;
class QMessageBox;
class QToolButton;

namespace quorell {

class ActionPhaseLabel;
class SavedDocumentsSection;
class SettingsForm;
class SettingsFormSection;
class SettingsSheet;
class WyrleAppDetailModel;
class WyrleConnectedAppsModel;
struct SavedDocumentSource;
struct WyrleAppSectionContext;
enum class WyrleAppChooser : int;

// The page of one connected app in one wyrle, the root of its own
// SettingsSheet: which account the wyrle uses, how far its agents may act,
// the app's resource sections, how many members have an account and Stop
// Using. Every change goes to the connections page's model, which it shares;
// the sections exist only while the app is bound, and keep their rows across
// the model's publishes. Once the app stopped being used the sheet closes.
class WyrleAppDetailView final : public QWidget
{
    Q_OBJECT

public:
    WyrleAppDetailView(Wyrle wyrle, AppMetadata app, std::shared_ptr<WyrleConnectedAppsModel> model,
        WyrleAppSignInStarter startSignIn, WyrleAppDetailServices services, QWidget *parent = nullptr);
    ~WyrleAppDetailView() override;

    WyrleAppDetailModel &model() const { return *m_model; }
    SettingsForm &form() const { return *m_form; }
    // The Account row's menu button and its menu, filled when it shows.
    QToolButton *accountButton() const { return m_accountButton; }
    QMenu *accountMenu() const { return m_accountMenu; }
    // "Agents can"; none for the apps agents can only read.
    QComboBox *accessPicker() const { return m_accessPicker; }
    QAbstractButton *stopButton() const { return m_stopButton; }
    QMessageBox *changeAlert() const;
    QMessageBox *stopConfirmation() const;

private:
    void rebuildSections();
    void buildAccountSection();
    void buildAppSections(const WyrleAppSectionContext &context);
    void buildMembersSection();
    void buildStopSection();
    void refresh();
    void fillAccountMenu();
    void showChangeAlert();
    void showStopConfirmation();
    void push(WyrleAppChooser chooser);
    void pushSaveToMemory(const SavedDocumentSource &source);
    void refreshPushed();
    void refreshDrivePick();
    void dismiss();
    SettingsSheet *sheet() const;

    Wyrle m_wyrle;
    AppMetadata m_app;
    WyrleAppDetailServices m_services;
    WyrleAppDetailModel *m_model;
    SettingsForm *m_form = nullptr;
    std::unique_ptr<WyrleAppSectionContext> m_context;
    bool m_built = false;

    QToolButton *m_accountButton = nullptr;
    QMenu *m_accountMenu = nullptr;
    QComboBox *m_accessPicker = nullptr;
    SettingsFormSection *m_accountSection = nullptr;
    SettingsFormSection *m_members = nullptr;
    QLabel *m_membersValue = nullptr;
    SavedDocumentsSection *m_savedDocuments = nullptr;
    QAbstractButton *m_stopButton = nullptr;
    ActionPhaseLabel *m_stopPhase = nullptr;
    QPointer<QMessageBox> m_changeAlert;
    QPointer<QMessageBox> m_stopConfirmation;

    // The chooser on the sheet's stack and what it was built for; another
    // identity while it shows builds it anew.
    QPointer<QWidget> m_pushed;
    std::optional<WyrleAppChooser> m_pushedChooser;
    QString m_pushedIdentity;
    QPointer<SettingsSheet> m_drivePicker;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
