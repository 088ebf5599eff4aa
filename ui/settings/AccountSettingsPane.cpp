/*
 * Draws an account model as a form of three sections and turns clicks and typing into calls on
 * that model. The constructor builds the widgets once, and redraw then only fills, shows, hides or
 * enables them. Control runs in a circle: fields and buttons call the model, its changed signal
 * calls redraw, and redraw reads the state afresh. The three builders must have run before the
 * first redraw, which uses their widgets without checking for null. Sign-out and deletion reach
 * the model only after a confirmed question.
 */
#include "ui/settings/AccountSettingsPane.h"

#include "ui/design/FormTextField.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/settings/SettingsConfirmation.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsValueRow.h"
#include "viewmodels/settings/AccountSettingsModel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// A destructive action of the pane: its label leading, in the error ink,
// with room after it for a progress indicator.
QPushButton *accountErrorButton(const QString &text, const QString &name)
{
    // The button has no text of its own, because the label inside it carries the words and the
    // ink; hence the accessible name below.
    auto *button = new QPushButton;
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(text);
    auto *label = new QLabel(text, button);
    label->setTextFormat(Qt::PlainText);
    // Lets clicks on the words through to the button underneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    inkSettingsLabel(*label, StoneColor::error);
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(label, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    // A push button works out its size from its own text, which is empty here, so the height comes
    // from the label: one 18 pixels high gives at least 30.
    button->setMinimumHeight(label->sizeHint().height() + 12);
    return button;
}

} // namespace

// The relay is set up from *m_model, so model must not be null. m_model is declared before the
// relay and is therefore initialized first.
AccountSettingsPane::AccountSettingsPane(AccountSettingsModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_form(new SettingsForm(this))
    , m_formProgress(new SmallSpinner(this))
    , m_showingRelay(*this, ShowingRelay::shownHidden(*m_model))
{
    setObjectName(QStringLiteral("AccountSettingsPane"));
    m_model->setParent(this);
    m_formProgress->setObjectName(QStringLiteral("account-loading"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // redraw shows at most one of these two: the spinner while loading without a user, the form
    // once there is one.
    layout->addWidget(m_formProgress, 0, Qt::AlignCenter);
    layout->addWidget(m_form, 1);
    buildProfile();
    buildUsage();
    buildActions();
    connect(m_model, &AccountSettingsModel::changed, this, &AccountSettingsPane::redraw);
    // Brings the new widgets to the model's present state, as changed tells only of what comes
    // later.
    redraw();
}

// Gives name, organization and role two widgets each, a row to read and a field to edit, and
// redraw shows one of the pair. The email has a row only, so it can't be edited here.
void AccountSettingsPane::buildProfile()
{
    m_profile = m_form->addSection(tr("Profile"));
    m_nameRow = new SettingsValueRow(tr("Name"), QStringLiteral("account-name"));
    m_nameField = new FormTextField(tr("Name"), QString(), FormTextField::Axis::horizontal);
    m_nameField->setObjectName(QStringLiteral("account-name-field"));
    m_emailRow = new SettingsValueRow(tr("Email"), QStringLiteral("account-email"));
    m_organizationRow = new SettingsValueRow(tr("Organization"), QStringLiteral("account-organization"));
    m_organizationField = new FormTextField(tr("Organization"), QString(), FormTextField::Axis::horizontal);
    m_organizationField->setObjectName(QStringLiteral("account-organization-field"));
    m_roleRow = new SettingsValueRow(tr("Role"), QStringLiteral("account-role"));
    m_roleField = new FormTextField(tr("Role"), QString(), FormTextField::Axis::horizontal);
    m_roleField->setObjectName(QStringLiteral("account-role-field"));
    m_edit = new QPushButton(tr("Edit Profile"));
    m_edit->setObjectName(QStringLiteral("account-edit"));
    m_editorButtons = new QWidget;
    auto *cancel = new QPushButton(tr("Cancel"), m_editorButtons);
    cancel->setObjectName(QStringLiteral("account-cancel"));
    m_save = new PrimaryButton(tr("Save"), 8, m_editorButtons);
    m_save->setObjectName(QStringLiteral("account-save"));
    auto *buttons = new QHBoxLayout(m_editorButtons);
    buttons->setContentsMargins(0, 4, 0, 4);
    buttons->addWidget(cancel, 0, Qt::AlignVCenter);
    buttons->addStretch(1);
    buttons->addWidget(m_save, 0, Qt::AlignVCenter);
    // Each field follows its own row, so that it takes the row's place when editing starts. The
    // casts give the list one element type.
    for (QWidget *row : {static_cast<QWidget *>(m_nameRow), static_cast<QWidget *>(m_nameField),
             static_cast<QWidget *>(m_emailRow), static_cast<QWidget *>(m_organizationRow),
             static_cast<QWidget *>(m_organizationField), static_cast<QWidget *>(m_roleRow),
             static_cast<QWidget *>(m_roleField), static_cast<QWidget *>(m_edit), m_editorButtons})
        m_profile->addRow(row);

    // Edits are handed to the model as they happen; Save passes no text along with its click.
    connect(m_nameField, &FormTextField::textEdited, m_model, &AccountSettingsModel::setEditedName);
    connect(m_organizationField, &FormTextField::textEdited, m_model, &AccountSettingsModel::setEditedOrganization);
    connect(m_roleField, &FormTextField::textEdited, m_model, &AccountSettingsModel::setEditedRole);
    connect(m_edit, &QPushButton::clicked, m_model, &AccountSettingsModel::startEditing);
    connect(cancel, &QPushButton::clicked, m_model, &AccountSettingsModel::cancelEditing);
    connect(m_save, &QPushButton::clicked, m_model, &AccountSettingsModel::saveProfile);
}

// The section's possible contents are all rows from the start: the figures, a spinner and a
// sentence, of which redraw shows one kind at a time.
void AccountSettingsPane::buildUsage()
{
    m_usage = m_form->addSection(tr("Lifetime usage"));
    m_spent = new SettingsValueRow(tr("Spent"), QStringLiteral("account-spent"));
    m_messages = new SettingsValueRow(tr("Messages"), QStringLiteral("account-messages"));
    m_wyrles = new SettingsValueRow(tr("Wyrles"), QStringLiteral("account-wyrles"));
    m_usageProgress = new SmallSpinner;
    m_usageProgress->setObjectName(QStringLiteral("account-usage-loading"));
    m_usageUnavailable = new QLabel(tr("Usage is unavailable right now."));
    m_usageUnavailable->setObjectName(QStringLiteral("account-usage-unavailable"));
    m_usageUnavailable->setTextFormat(Qt::PlainText);
    inkSettingsLabel(*m_usageUnavailable, StoneColor::textSecondary);
    for (QWidget *row :
        {static_cast<QWidget *>(m_spent), static_cast<QWidget *>(m_messages), static_cast<QWidget *>(m_wyrles),
            static_cast<QWidget *>(m_usageProgress), static_cast<QWidget *>(m_usageUnavailable)})
        m_usage->addRow(row);
}

void AccountSettingsPane::buildActions()
{
    m_actions = m_form->addSection();
    QPushButton *signOut = accountErrorButton(tr("Sign Out"), QStringLiteral("account-sign-out"));
    m_delete = accountErrorButton(tr("Delete Account…"), QStringLiteral("account-delete"));
    m_deleteProgress = new SmallSpinner(m_delete);
    // accountErrorButton gives the button a QHBoxLayout, which makes the cast valid. The stretch
    // already in it pushes the spinner to the far end.
    static_cast<QHBoxLayout *>(m_delete->layout())->addWidget(m_deleteProgress, 0, Qt::AlignVCenter);
    m_actions->addRow(signOut);
    m_actions->addRow(m_delete);
    connect(signOut, &QPushButton::clicked, this, &AccountSettingsPane::askToSignOut);
    connect(m_delete, &QPushButton::clicked, this, &AccountSettingsPane::askToDelete);
}

// Takes everything from the model at each change, so no caller has to say what changed.
void AccountSettingsPane::redraw()
{
    const AccountSettingsModel &model = *m_model;
    const bool hasUser = model.userInfo().has_value();
    m_formProgress->setVisible(!hasUser && model.isLoading());
    m_form->setVisible(hasUser);
    // The rest dereferences the user. With no user and no load running, form and spinner are both
    // hidden.
    if (!hasUser)
        return;
    const User &user = *model.userInfo();
    const bool editing = model.isEditing();
    const std::optional<UserProfile> &profile = user.profile;
    m_nameRow->setValue(accountProfileValue(user.name));
    m_emailRow->setValue(user.email);
    m_organizationRow->setValue(accountProfileValue(profile ? profile->organization : std::nullopt));
    m_roleRow->setValue(accountProfileValue(profile ? profile->role : std::nullopt));
    for (QWidget *viewing : {static_cast<QWidget *>(m_nameRow), static_cast<QWidget *>(m_organizationRow),
             static_cast<QWidget *>(m_roleRow), static_cast<QWidget *>(m_edit)})
        viewing->setVisible(!editing);
    for (QWidget *editor : {static_cast<QWidget *>(m_nameField), static_cast<QWidget *>(m_organizationField),
             static_cast<QWidget *>(m_roleField), m_editorButtons})
        editor->setVisible(editing);
    // Outside editing the fields are simply refilled. While editing, a field is set only if its
    // text differs: once the model holds the "Ann" just typed, the field is left alone, and typing
    // is not disturbed.
    if (!editing || m_nameField->text() != model.editedName())
        m_nameField->setText(model.editedName());
    if (!editing || m_organizationField->text() != model.editedOrganization())
        m_organizationField->setText(model.editedOrganization());
    if (!editing || m_roleField->text() != model.editedRole())
        m_roleField->setText(model.editedRole());
    m_save->setEnabled(!model.isSaving());

    const std::optional<UserStats> &stats = model.stats();
    for (SettingsValueRow *figure : {m_spent, m_messages, m_wyrles})
        figure->setVisible(stats.has_value());
    // There are three cases: with stats the figures show, even during a reload; without them the
    // spinner shows while loading and the sentence otherwise. The wyrle count comes from the model
    // itself, not from the stats, but waits for them too.
    if (stats) {
        m_spent->setValue(accountSpentText(stats->totalCost));
        m_messages->setValue(QString::number(stats->messagesCount));
        m_wyrles->setValue(QString::number(model.wyrleCount()));
    }
    m_usageProgress->setVisible(!stats && model.isLoading());
    m_usageUnavailable->setVisible(!stats && !model.isLoading());

    m_delete->setEnabled(!model.isDeleting());
    m_deleteProgress->setVisible(model.isDeleting());
    // No error gives an empty footer, which also takes away the message of an earlier failed
    // attempt.
    m_actions->setFooter(model.deleteError().value_or(QString()), StoneColor::error);
}

void AccountSettingsPane::askToSignOut()
{
    askSettingsConfirmation(*this,
        {.objectName = QStringLiteral("account-sign-out-confirmation"),
            .title = tr("Sign out of Quorell?"),
            .message = QString(),
            .confirm = tr("Sign Out")},
        [model = QPointer<AccountSettingsModel>(m_model)] {
            // The answer may come after the pane and its model are gone; the pointer is null then
            // and nothing happens.
            if (model)
                model->signOut();
        });
}

// Asks twice: confirming the first question opens the second, and deleteAccount is called only
// when that one is confirmed too.
void AccountSettingsPane::askToDelete()
{
    askSettingsConfirmation(*this,
        {.objectName = QStringLiteral("account-delete-confirmation"),
            .title = tr("Delete Account?"),
            .message = tr("This will permanently delete your account and all your data including threads, memories, "
                          "and settings. This action cannot be undone."),
            .confirm = tr("Continue")},
        [self = QPointer<AccountSettingsPane>(this)] {
            if (!self)
                return;
            // Opened on the pane itself, which is why the pane, and not just the model, must still
            // exist at this point.
            askSettingsConfirmation(*self,
                {.objectName = QStringLiteral("account-final-delete-confirmation"),
                    .title = tr("Are you absolutely sure?"),
                    .message = tr("Your account will be permanently deleted. You will be signed out immediately."),
                    .confirm = tr("Delete My Account")},
                [model = QPointer<AccountSettingsModel>(&self->model())] {
                    if (model)
                        model->deleteAccount();
                });
        });
}

} // namespace quorell
