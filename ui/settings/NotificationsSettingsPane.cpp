/*
 * Builds the pane's form once and then keeps its widgets in step with two models, one for the
 * account's settings and one for the notification permission. A person's change is written into
 * m_model and followed by save(); the model's changed signal leads back to follow(), which
 * rewrites the widgets from the model. The permission section runs apart from this, with
 * followPermission() reading m_permission. The models hold the truth, so a new control needs both
 * a write into its model and a line in the matching follow method.
 */
#include "ui/settings/NotificationsSettingsPane.h"

#include "platform/defaults/UserDefaults.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/settings/NotificationPermissionModel.h"
#include "viewmodels/settings/SettingsViewModel.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

// m_services has to be set before the two models, which are built from it; the order of the
// members in the class ensures that. The models are children of the pane and go with it, while
// saves, defaults and push are held by reference and must outlive it.
NotificationsSettingsPane::NotificationsSettingsPane(Services services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_model(new SettingsViewModel(m_services.saves, m_services.adoptUser, this))
    , m_permission(new NotificationPermissionModel(
          {.push = m_services.push, .notificationServiceAnswers = m_services.notificationServiceAnswers}, this))
{
    setObjectName(QStringLiteral("NotificationsSettingsPane"));
    auto *form = new SettingsForm(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    // Made without a header or footer: followPermission() writes the footer and hides the whole
    // section when the model names no section to show.
    m_permissionSection = form->addSection();
    m_permissionSection->footerLabel()->setFont(appFootnote(this));
    m_turnOn = new QPushButton(tr("Turn on notifications"));
    m_turnOn->setObjectName(QStringLiteral("notifications.turnOn"));
    auto *turnOnRow = new QWidget;
    auto *turnOnLayout = new QHBoxLayout(turnOnRow);
    turnOnLayout->setContentsMargins(0, 0, 0, 0);
    turnOnLayout->addWidget(m_turnOn, 0, Qt::AlignLeft);
    m_permissionSection->addRow(turnOnRow);
    connect(m_turnOn, &QPushButton::clicked, m_permission, &NotificationPermissionModel::turnOn);
    connect(m_permission, &NotificationPermissionModel::changed, this, &NotificationsSettingsPane::followPermission);
    // Back from the desktop's own settings, the answer may have changed.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && isVisible())
            m_permission->refresh();
    });

    // The switch is the account's: this computer is never registered for
    // pushes, and its own notifications come only while the app runs.
    SettingsFormSection *push = form->addSection({},
        tr("Push notifications tell your other devices about new messages. This computer shows notifications "
           "while Quorell is running."));
    m_push = new QCheckBox(tr("Push notifications"));
    m_push->setObjectName(QStringLiteral("notifications.push"));
    auto *pushRow = new QWidget;
    auto *pushLayout = new QHBoxLayout(pushRow);
    pushLayout->setContentsMargins(0, 0, 0, 0);
    pushLayout->addWidget(m_push, 0, Qt::AlignLeft);
    push->addRow(pushRow);
    m_loading = new SmallSpinner;
    push->addRow(m_loading);
    // Goes into the section's own layout instead of through addRow(), so it stands below the rows'
    // box and the footer, with no hairline above it.
    m_saveError = new QLabel(tr("Couldn't save your notification settings. Try again."), push);
    m_saveError->setObjectName(QStringLiteral("notifications.saveError"));
    m_saveError->setTextFormat(Qt::PlainText);
    m_saveError->setWordWrap(true);
    m_saveError->setFont(appFootnote(this));
    setStoneRole(*m_saveError, QPalette::WindowText, StoneColor::error);
    m_saveError->setContentsMargins(12, 0, 12, 0);
    push->layout()->addWidget(m_saveError);
    // clicked is not sent by setChecked(), so follow() can fill the checkbox without starting a
    // save.
    connect(m_push, &QCheckBox::clicked, this, [this](bool on) {
        m_model->setNotificationsEnabled(on);
        save();
    });

    m_approvals = form->addSection({}, tr("An approval that waits reminds you once after a day."));
    m_expiry = new QComboBox;
    m_expiry->setObjectName(QStringLiteral("notifications.approvalExpiry"));
    // Each item carries its enum value as data. The handler and follow() go by that value and not
    // by the index, so items can be reordered freely.
    m_expiry->addItem(tr("Wait for me"), static_cast<int>(ApprovalExpiry::wait));
    m_expiry->addItem(tr("Decline after 3 days"), static_cast<int>(ApprovalExpiry::threeDays));
    m_expiry->addItem(tr("Decline after a week"), static_cast<int>(ApprovalExpiry::sevenDays));
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(tr("Unanswered approvals"), row);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(m_expiry);
    rowLayout->addWidget(label, 1);
    rowLayout->addWidget(m_expiry);
    m_approvals->addRow(row);
    // activated comes from the person's choice and not from setCurrentIndex(). The value and its
    // touched mark are both set before save(), so the save finds them in the model.
    connect(m_expiry, &QComboBox::activated, this, [this](int index) {
        m_model->setApprovalExpiry(static_cast<ApprovalExpiry>(m_expiry->itemData(index).toInt()));
        m_model->setApprovalExpiryTouched(true);
        save();
    });

    connect(m_model, &SettingsViewModel::changed, this, &NotificationsSettingsPane::follow);
    // Filled before anything can be changed, so the load saves nothing.
    m_model->loadFromUser(m_services.user);
    // Called directly, so the widgets are right from the start even if loading reported no change.
    follow();
    followPermission();
}

void NotificationsSettingsPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_permission->refresh();
}

void NotificationsSettingsPane::followPermission()
{
    using Section = NotificationPermissionModel::Section;
    const Section section = m_permission->section();
    m_permissionSection->setVisible(section != Section::none);
    // Hides the button's row and not just the button, because the section watches its rows: once
    // the row is hidden the empty box goes too, and the footer can stand alone.
    m_turnOn->parentWidget()->setVisible(section == Section::turnOn);
    m_permissionSection->setFooter(m_permission->footer());
}

void NotificationsSettingsPane::follow()
{
    const bool loading = m_model->loading();
    m_loading->setVisible(loading);
    m_push->setVisible(!loading);
    m_approvals->setVisible(!loading);
    {
        const QSignalBlocker blocker(m_push);
        m_push->setChecked(m_model->notificationsEnabled());
    }
    {
        const QSignalBlocker blocker(m_expiry);
        // findData() gives -1 for a value without an item, which leaves the combo box blank
        // instead of showing another choice.
        m_expiry->setCurrentIndex(m_expiry->findData(static_cast<int>(m_model->approvalExpiry())));
    }
    // The label's text is fixed; the model's message only decides whether it shows.
    m_saveError->setVisible(m_model->lastErrorMessage().has_value());
}

void NotificationsSettingsPane::save()
{
    // The pane has no control for this setting, but saveChoices() takes it, so the stored value is
    // passed along. With nothing stored it counts as on.
    const bool animatedBackgrounds = m_services.defaults.boolean(animatedBackgroundsKey).value_or(true);
    m_model->saveChoices(animatedBackgrounds);
}

} // namespace quorell
