/*
 * Builds an app's detail page from the binding its WyrleAppDetailModel reports, and redraws it as
 * that model and the apps model signal changes. When a binding appears or goes, rebuildSections()
 * discards the form and builds the sections anew; while one stays, refresh() writes new values
 * into the widgets already there. Clicks go to the model, whose changed signal in turn opens or
 * closes the failure alert and the Drive picker and refreshes the sign-in presenter. Chooser and
 * memory pages are pushed on the enclosing SettingsSheet, so outside a sheet nothing is pushed.
 */
#include "ui/connections/WyrleAppDetailView.h"

#include "ui/connectedapps/ConnectedAppPhaseButton.h"
#include "ui/connectedapps/ConnectedAppSignInProblemPresenter.h"
#include "ui/connections/WyrleAppChooserPages.h"
#include "ui/connections/WyrleAppFigmaSection.h"
#include "ui/connections/WyrleAppListSections.h"
#include "ui/connections/WyrleAppResourceSections.h"
#include "ui/design/ActionPhaseLabel.h"
#include "ui/design/MenuButtonAccessible.h"
#include "ui/design/StonePalette.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"
#include "ui/wyrlesettings/SaveToMemoryView.h"
#include "ui/wyrlesettings/SavedDocumentsSection.h"
#include "ui/design/MenuIndicator.h"
#include "viewmodels/connections/WyrleAppDetailModel.h"
#include "viewmodels/connections/WyrleAppDetailTexts.h"
#include "viewmodels/connections/WyrleConnectionsTexts.h"
#include "viewmodels/connections/WyrleConnectedAppsModel.h"
#include "viewmodels/wyrlesettings/SavedDocumentsServices.h"

#include <QtGui/QActionGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <optional>
#include <utility>

namespace quorell {

namespace {

QLabel *wyrleAppDetailText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Turns off QLabel's guess at whether a text is rich text, so angle brackets are shown as
    // typed.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A titled row: the title leading, the value trailing.
QWidget *wyrleAppDetailRow(const QString &title, QWidget *value, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(wyrleAppDetailText(title, row));
    layout->addStretch(1);
    // Adding the value to the layout makes the row its parent, whatever parent it was created
    // with, so it is deleted with the row.
    layout->addWidget(value);
    return row;
}

// A name as a button or menu item shows it: "&" stays itself, never a
// shortcut mark.
QString wyrleAppDetailItemText(const QString &name)
{
    // Works on a copy because replace() changes the string in place. "R&D" becomes "R&&D", which a
    // button or menu draws as "R&D".
    QString text = name;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

SavedDocumentsServices savedDocumentsServices(const WyrleAppDetailServices &services)
{
    return {.documents = services.documents,
        .account = services.account,
        .notifications = services.notifications,
        .announcer = services.announcer};
}

} // namespace

WyrleAppDetailView::WyrleAppDetailView(Wyrle wyrle, AppMetadata app, std::shared_ptr<WyrleConnectedAppsModel> model,
    WyrleAppSignInStarter startSignIn, WyrleAppDetailServices services, QWidget *parent)
    : QWidget(parent)
    , m_wyrle(std::move(wyrle))
    , m_app(std::move(app))
    , m_services(std::move(services))
    , m_showingRelay(*this, {.shown = [this] { m_model->shown(); }})
{
    setObjectName(QStringLiteral("WyrleAppDetailView"));
    setWindowTitle(m_app.name);
    // The relay's callback in the initializer list uses m_model, so it must not run before this
    // assignment.
    m_model = new WyrleAppDetailModel(m_wyrle, m_app,
        {.apps = std::move(model),
            .documents = m_services.documents,
            .analytics = m_services.analytics,
            .slackAnswers = m_services.slackAnswers,
            .notifications = m_services.notifications,
            .clock = m_services.clock,
            .accountId = m_services.account.accountId(),
            .startSignIn = std::move(startSignIn)},
        this);
    // Made after the model it refers to and before rebuildSections(), which hands it to the app's
    // own sections.
    m_context = std::make_unique<WyrleAppSectionContext>(WyrleAppSectionContext{.wyrle = m_wyrle,
        .app = m_app,
        .page = *m_model,
        .services = m_services,
        .view = *this,
        .choose = [this](WyrleAppChooser chooser) { push(chooser); },
        .saveToMemory = [this](const SavedDocumentSource &source) { pushSaveToMemory(source); }});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuildSections();

    auto *presenter =
        new ConnectedAppSignInProblemPresenter(m_model->signInProblemBinding(), m_services.makeTokenSheet, *this);
    WyrleConnectedAppsModel &apps = m_model->apps();
    connect(&apps, &WyrleConnectedAppsModel::changed, this, [this](WyrleConnectedAppsModel::Field field) {
        if (field == WyrleConnectedAppsModel::Field::apps) {
            // m_built says whether the present form was made with a binding. If a binding has come
            // or gone since, the form has the wrong sections and is rebuilt; if only its account
            // or access changed, the widgets stay and take the new values.
            if (m_model->binding().has_value() != m_built)
                rebuildSections();
            else
                refresh();
            // The pushed chooser and the Drive picker were opened for one state of the binding, so
            // both are checked again whenever the apps change.
            refreshPushed();
            refreshDrivePick();
        } else if (field == WyrleConnectedAppsModel::Field::changingProviders) {
            // The form is disabled while a change to this app is under way; a change to another
            // app leaves it usable. The message boxes are children of the view, not of the form,
            // so they stay usable.
            m_form->setEnabled(!m_model->apps().changingProviders().contains(m_app.id));
        }
    });
    connect(m_model, &WyrleAppDetailModel::changed, this, [this, presenter](WyrleAppDetailModel::Field field) {
        switch (field) {
        case WyrleAppDetailModel::Field::changeFailed:
            showChangeAlert();
            break;
        case WyrleAppDetailModel::Field::signInProblem:
            presenter->refresh();
            break;
        case WyrleAppDetailModel::Field::stopPhase:
        case WyrleAppDetailModel::Field::savedDocuments:
            refresh();
            break;
        case WyrleAppDetailModel::Field::drivePick:
            refreshDrivePick();
            break;
        }
    });
    connect(m_model, &WyrleAppDetailModel::dismissRequested, this, &WyrleAppDetailView::dismiss);
}

// The model is a child of the view and is deleted by the base class after this body, so it is
// still alive while the sections go and when closed() is called.
WyrleAppDetailView::~WyrleAppDetailView()
{
    // The sections reach the page model: they go first.
    delete m_form;
    m_model->closed();
}

QMessageBox *WyrleAppDetailView::changeAlert() const
{
    return m_changeAlert;
}

QMessageBox *WyrleAppDetailView::stopConfirmation() const
{
    return m_stopConfirmation;
}

SettingsSheet *WyrleAppDetailView::sheet() const
{
    return SettingsSheet::containing(this);
}

// --- The form ---------------------------------------------------------------------

void WyrleAppDetailView::rebuildSections()
{
    // A new form each time the binding comes or goes: the sections live only
    // while it exists.
    delete m_form;
    // These went with the form. They are all cleared, including the ones that may not be made
    // again: m_accessPicker and m_savedDocuments exist for some apps alone, and refresh() tests
    // them before use.
    m_accountButton = nullptr;
    m_accountMenu = nullptr;
    m_accessPicker = nullptr;
    m_accountSection = nullptr;
    m_members = nullptr;
    m_membersValue = nullptr;
    m_stopButton = nullptr;
    m_stopPhase = nullptr;
    m_savedDocuments = nullptr;
    m_form = new SettingsForm(this);
    m_form->setObjectName(QStringLiteral("wyrleAppDetailForm"));
    layout()->addWidget(m_form);
    // Kept for the next apps change to compare with. Without a binding the form stays empty.
    m_built = m_model->binding().has_value();
    if (m_built) {
        buildAccountSection();
        buildAppSections(*m_context);
        buildMembersSection();
        buildStopSection();
    }
    // A new form starts enabled, so a change already under way has to be applied to it here; its
    // signal may have come before this form existed.
    m_form->setEnabled(!m_model->apps().changingProviders().contains(m_app.id));
    refresh();
}

void WyrleAppDetailView::buildAccountSection()
{
    m_accountSection = m_form->addSection();
    m_accountSection->setObjectName(QStringLiteral("wyrleAppAccountSection"));
    m_accountButton = new QToolButton(m_accountSection);
    m_accountButton->setObjectName(QStringLiteral("wyrleAppAccount"));
    opensMenuOnPress(*m_accountButton);
    m_accountButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    hideMenuIndicator(*m_accountButton);
    m_accountMenu = new QMenu(m_accountButton);
    m_accountMenu->setObjectName(QStringLiteral("wyrleAppAccountMenu"));
    m_accountButton->setMenu(m_accountMenu);
    // Filled at each opening, so the accounts and the check mark are those of that moment, and
    // refresh() need not touch the menu.
    connect(m_accountMenu, &QMenu::aboutToShow, this, &WyrleAppDetailView::fillAccountMenu);
    m_accountSection->addRow(wyrleAppDetailRow(QStringLiteral("Account"), m_accountButton, m_accountSection));

    if (offersWyrleAppAccessChoice(m_app.id)) {
        m_accessPicker = new QComboBox(m_accountSection);
        m_accessPicker->setObjectName(QStringLiteral("wyrleAppAccess"));
        // The mode travels as item data, so reading and selecting go by value and not by the
        // position in the list.
        for (const WyrleAppAccessMode mode : {WyrleAppAccessMode::readOnly, WyrleAppAccessMode::readWrite})
            m_accessPicker->addItem(wyrleAppAccessModeLabel(mode), static_cast<int>(mode));
        // activated comes from the user's choice and not from setCurrentIndex, so refresh()
        // setting the picker cannot start another change.
        connect(m_accessPicker, &QComboBox::activated, this, [this](int index) {
            m_model->chooseAccessMode(static_cast<WyrleAppAccessMode>(m_accessPicker->itemData(index).toInt()));
            // The picker shows what is stored until the model reloads.
            refresh();
        });
        m_accountSection->addRow(wyrleAppDetailRow(QStringLiteral("Agents can"), m_accessPicker, m_accountSection));
    }
}

void WyrleAppDetailView::fillAccountMenu()
{
    // Without this, each opening would add the accounts and sign-in items once more.
    m_accountMenu->clear();
    const std::optional<WyrleAppBinding> binding = m_model->binding();
    auto *group = new QActionGroup(m_accountMenu);
    group->setExclusive(true);
    for (const ConnectedAccountChoice &account : m_model->apps().accounts(m_app.id)) {
        QAction *action = m_accountMenu->addAction(wyrleAppDetailItemText(wyrleAppAccountName(account)));
        action->setCheckable(true);
        action->setData(account.id);
        // The mark follows the stored binding, not the last click: a choice the model did not take
        // is unmarked at the next opening.
        action->setChecked(binding && binding->connectedAccountId == account.id);
        group->addAction(action);
        // Picking the account that is already checked triggers the action too, so chooseAccount()
        // can be given the present account.
        connect(action, &QAction::triggered, m_model, [model = m_model, id = account.id] { model->chooseAccount(id); });
    }
    m_accountMenu->addSeparator();
    QAction *signIn = m_accountMenu->addAction(wyrleAppSignInItemTitle(m_app.id));
    signIn->setObjectName(QStringLiteral("wyrleAppSignIn"));
    // The argument says whether to sign in with a token: false here, true from the Figma item
    // below.
    connect(signIn, &QAction::triggered, m_model, [model = m_model] { model->signIn(false); });
    if (m_app.id == QLatin1String("figma")) {
        QAction *token = m_accountMenu->addAction(QStringLiteral("Use a Personal Access Token…"));
        token->setObjectName(QStringLiteral("wyrleAppUseToken"));
        connect(token, &QAction::triggered, m_model, [model = m_model] { model->signIn(true); });
    }
}

void WyrleAppDetailView::buildAppSections(const WyrleAppSectionContext &context)
{
    // Shared by the two apps with saved documents. Google Drive adds the section right after its
    // own, while Notion is given the function to place the section among its sections. Storing the
    // pointer is what lets refresh() fill it.
    const auto addSavedDocuments = [this](SettingsForm &form) {
        m_savedDocuments = new SavedDocumentsSection(
            m_wyrle.id, {},
            [model = QPointer(m_model)](const SavedDocument &document) {
                if (model)
                    model->savedDocumentRemoved(document);
            },
            savedDocumentsServices(m_services));
        form.addPart(m_savedDocuments);
    };
    // An app with another id gets nothing here and keeps the account, members and stop sections.
    const QString &id = m_app.id;
    if (id == QLatin1String("github")) {
        addGitHubSection(*m_form, context);
    } else if (id == QLatin1String("linear")) {
        addLinearTeamsSection(*m_form, context);
    } else if (id == QLatin1String("slack")) {
        addSlackChannelsSection(*m_form, context);
        addSlackAnswerSections(*m_form, context);
    } else if (id == QLatin1String("notion")) {
        addNotionSections(*m_form, context, addSavedDocuments);
    } else if (id == QLatin1String("google_drive")) {
        addGoogleDriveSection(*m_form, context);
        addSavedDocuments(*m_form);
    } else if (id == QLatin1String("figma")) {
        addFigmaSection(*m_form, context);
    }
}

void WyrleAppDetailView::buildMembersSection()
{
    m_members = m_form->addSection({}, QStringLiteral("You see how many, not who or which account."));
    m_members->setObjectName(QStringLiteral("wyrleAppMembers"));
    // Starts empty; refresh() writes the count, or hides the whole section when there is none.
    m_membersValue = wyrleAppDetailText({}, m_members);
    m_membersValue->setObjectName(QStringLiteral("wyrleAppMembersValue"));
    m_members->addRow(wyrleAppDetailRow(QStringLiteral("Members with an account"), m_membersValue, m_members));
}

void WyrleAppDetailView::buildStopSection()
{
    SettingsFormSection *section = m_form->addSection();
    section->setObjectName(QStringLiteral("wyrleAppStopSection"));
    const ConnectedAppPhaseButton stop = ConnectedAppPhaseButton::make(wyrleAppStopButtonTitle(m_wyrle.name),
        ConnectedAppPhaseButton::Look::destructive, section);
    // The button and its label are kept separately, and refresh() joins them again to show the
    // stop phase.
    m_stopButton = stop.button;
    m_stopPhase = stop.label;
    m_stopButton->setObjectName(QStringLiteral("wyrleAppStop"));
    connect(m_stopButton, &QAbstractButton::clicked, this, [this] {
        // The model hears of the request before the question is shown, so it is already waiting
        // when the box reports confirmStop() or cancelStop().
        m_model->requestStop();
        showStopConfirmation();
    });
    section->addRow(m_stopButton);
}

void WyrleAppDetailView::refresh()
{
    const std::optional<WyrleAppBinding> binding = m_model->binding();
    // Changes of the stop phase or the saved documents lead here even without a binding, when
    // there are no widgets to write to. The second test covers a binding that has arrived before
    // its sections were built.
    if (!binding || !m_accountSection)
        return;
    m_accountButton->setText(wyrleAppDetailItemText(wyrleAppAccountName(*binding)));
    if (m_accessPicker) {
        // Puts the stored mode back without announcing it as a change. findData() gives -1 for a
        // mode that is not in the list, which leaves the picker blank.
        const QSignalBlocker blocker(m_accessPicker);
        m_accessPicker->setCurrentIndex(m_accessPicker->findData(static_cast<int>(binding->accessMode)));
    }
    m_accountSection->setFooter(
        wyrleAppAccessExplanation(m_app, m_model->apps().isConnectedWithToken(*binding)).join(QLatin1Char('\n')));
    // Until the apps are loaded there is no count, and the section is hidden instead of showing a
    // misleading figure.
    const std::optional<QString> members =
        m_model->apps().apps() ? wyrleAppMembersCount(*m_model->apps().apps(), m_app.id) : std::nullopt;
    m_members->setVisible(members.has_value());
    m_membersValue->setText(members.value_or(QString()));
    ConnectedAppPhaseButton{.button = m_stopButton, .label = m_stopPhase}.setPhase(m_model->stopPhase());
    if (m_savedDocuments) {
        // Documents not loaded yet and a loaded empty list are treated alike: both hide the
        // section.
        const QList<SavedDocument> documents = m_model->savedDocuments().value_or(QList<SavedDocument>{});
        m_savedDocuments->setDocuments(documents);
        m_savedDocuments->setVisible(!documents.isEmpty());
    }
}

// --- Alerts -----------------------------------------------------------------------

void WyrleAppDetailView::showChangeAlert()
{
    if (!m_model->changeFailed()) {
        // A change that went through since clears the failure still shown.
        if (m_changeAlert)
            m_changeAlert->done(QDialog::Rejected);
        return;
    }
    // A further failure while the alert is open keeps the one already shown.
    if (m_changeAlert)
        return;
    auto *box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("wyrleAppChangeFailed"));
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(QStringLiteral("That couldn't be changed"));
    box->setText(QStringLiteral("That couldn't be changed"));
    box->setInformativeText(QStringLiteral("Try again later."));
    box->setDefaultButton(box->addButton(QStringLiteral("OK"), QMessageBox::RejectRole));
    // Runs however the alert closes, including through done() above. The box is still emitting
    // finished at this point, so it is deleted later and not at once.
    connect(box, &QDialog::finished, m_model, [model = m_model, box] {
        box->deleteLater();
        model->dismissChangeAlert();
    });
    m_changeAlert = box;
    box->open();
}

void WyrleAppDetailView::showStopConfirmation()
{
    // One question at a time; the pointer to an earlier box is what blocks a second.
    if (m_stopConfirmation)
        return;
    auto *box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("wyrleAppStopConfirmation"));
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    const QString title = wyrleAppStopConfirmationTitle(m_app.name, m_wyrle.name);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(wyrleAppStopConfirmationMessage());
    QPushButton *confirm = box->addButton(QStringLiteral("Stop Using"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("wyrleAppStopConfirm"));
    // Cancel is the default button, so pressing Return keeps the app in use.
    box->setDefaultButton(box->addButton(QMessageBox::Cancel));
    // The box reports the click before it closes: confirmed first, so
    // closing reports no cancel.
    connect(box, &QMessageBox::buttonClicked, m_model, [model = m_model, confirm](QAbstractButton *button) {
        if (button == confirm)
            model->confirmStop();
    });
    // finished follows every way of closing, so after a confirmed stop cancelStop() is called as
    // well, second. Swapping that order would cancel the stop before it is confirmed.
    connect(box, &QDialog::finished, m_model, [model = m_model, box] {
        box->deleteLater();
        model->cancelStop();
    });
    m_stopConfirmation = box;
    box->open();
}

// --- Pushed pages -----------------------------------------------------------------

void WyrleAppDetailView::push(WyrleAppChooser chooser)
{
    SettingsSheet *host = sheet();
    if (!host)
        return;
    QWidget *page = makeWyrleAppChooserPage(chooser, *m_model, m_services);
    // Remembers the page, its chooser and the identity it was built from, so refreshPushed() can
    // later tell whether it still fits the binding.
    m_pushed = page;
    m_pushedChooser = chooser;
    m_pushedIdentity = m_model->chooserIdentity(chooser);
    host->push(page);
}

void WyrleAppDetailView::refreshPushed()
{
    SettingsSheet *host = sheet();
    // Acts only while the chooser is the sheet's current page, because pop() would otherwise take
    // off a different one. A memory page has no chooser and is left alone.
    if (!host || !m_pushed || !m_pushedChooser || host->currentPage() != m_pushed)
        return;
    // An unchanged identity keeps the page and whatever the user has picked on it so far; without
    // this test each publish would reset it.
    if (m_model->chooserIdentity(*m_pushedChooser) == m_pushedIdentity)
        return;
    // Built for another account or other channels: built anew.
    host->pop();
    push(*m_pushedChooser);
}

void WyrleAppDetailView::pushSaveToMemory(const SavedDocumentSource &source)
{
    SettingsSheet *host = sheet();
    if (!host)
        return;
    // Closing it returns to this page.
    auto shown = std::make_shared<QPointer<QWidget>>();
    // The closing callback is made before the page exists, so both share a holder that is filled
    // right after. While it is empty, or once the page is gone, nothing is popped.
    auto *page =
        new SaveToMemoryView(m_wyrle.id, source, savedDocumentsServices(m_services), [host = QPointer(host), shown] {
            if (host && *shown && host->currentPage() == *shown)
                host->pop();
        });
    *shown = page;
    m_pushed = page;
    // Clears the chooser of an earlier push; otherwise refreshPushed() could replace this page
    // with that chooser.
    m_pushedChooser.reset();
    host->push(page);
}

void WyrleAppDetailView::refreshDrivePick()
{
    const std::optional<QString> account = m_model->drivePickAccount();
    const std::optional<WyrleAppBinding> binding = m_model->binding();
    // A picker belongs to one account. If the pick is for one account and the binding has moved to
    // another, this is false and an open picker is closed below. It is also false when the
    // services bring no picker to make.
    const bool shows = account && binding && binding->connectedAccountId == *account && m_services.makeDrivePicker;
    if (!shows) {
        if (m_drivePicker)
            m_drivePicker->done(QDialog::Rejected);
        return;
    }
    // This runs on each apps change too, so a picker that is already open is left as it is.
    if (m_drivePicker)
        return;
    const QPointer<WyrleAppDetailModel> model(m_model);
    const QString accountId = *account;
    CloudGooglePickerSheetModel::Callbacks callbacks{.onFilesPicked =
                                                         [model, accountId](const QList<GooglePickerFile> &) {
                                                             // The file list is not passed on; the model is told
                                                             // the account the files were picked under.
                                                             if (model)
                                                                 model->filesPicked(accountId);
                                                         },
        .onCancel =
            [model] {
                if (model)
                    model->drivePickCancelled();
            }};
    // The functions hold copies of the ids and a QPointer to the model, because they can run after
    // this call has returned.
    m_drivePicker = openSettingsSheet(
        *this,
        [make = m_services.makeDrivePicker, accountId, wyrleId = m_wyrle.id, callbacks] {
            return make(accountId, wyrleId, callbacks);
        },
        [model, accountId] {
            // Reports a cancel only if this account's pick is still pending. Once the pick is over
            // the optional is empty and equals no id, and a pick for another account is not
            // cancelled by this sheet.
            if (model && model->drivePickAccount() == accountId)
                model->drivePickCancelled();
        });
    m_drivePicker->setObjectName(QStringLiteral("wyrleAppDrivePicker"));
}

// Ends the whole sheet, with any pages pushed on it, instead of taking off this page alone.
// Outside a sheet it does nothing.
void WyrleAppDetailView::dismiss()
{
    if (SettingsSheet *host = sheet())
        host->done(QDialog::Accepted);
}

} // namespace quorell
