#pragma once

#include "ui/aiconnections/ProviderAccountStatus.h"
#include "ui/shell/PresentedDialog.h"
#include "ui/signin/AddProviderKeySheetFactory.h"
#include "viewmodels/settings/ProviderKeysViewModel.h"

#include <QtCore/QHash>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QDialog;
class QVBoxLayout;

namespace quorell {

class NotificationBus;
class ProviderAccountRow;
struct ProviderAccountRowState;
class SettingsForm;
class SettingsFormSection;

// What the AI connections page is made with.
struct ProviderKeysViewServices
{
    ProviderKeysViewModel::Dependencies model;
    // The person's wyrles in the order they arranged them, for the "Used
    // in" column and deletes; and a watch of their changes while context lives.
    std::function<QList<Wyrle>()> orderedWyrles;
    std::function<void(const QObject *context, std::function<void()> onChange)> observeWyrles;
    // Changes of the connections and of where they are used.
    NotificationBus &notifications;
    ProviderAccountStatusServices status;
    // The sheets, each a window-modal dialog over parent that the page opens.
    std::function<QDialog *(AddProviderKeySheetArguments arguments, QWidget *parent)> makeAddSheet;
    std::function<QDialog *(const ProviderAccount &account, std::function<void()> onComplete, QWidget *parent)>
        makeEditSheet;
    std::function<QDialog *(const ProviderAccount &account, QWidget *parent)> makeClaudeSheet;
    // Passed on to the add sheet.
    std::function<void()> onProviderKeyAdded{};
};

// The person's AI connections: an add button, then each connection as a
// row with its status and test, or a word that there are none. A row opens
// the edit sheet (the Claude account sheet for Claude on this computer);
// deleting asks first, naming who would lose the connection. Loads whenever
// it is shown, after a sheet saved and when connections change elsewhere.
class ProviderKeysView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds testResultDisplayDuration{2};

    explicit ProviderKeysView(ProviderKeysViewServices services, QWidget *parent = nullptr);
    ~ProviderKeysView() override;

    const ProviderKeysViewModel &model() const { return *m_model; }
    // The row of an account, if listed.
    ProviderAccountRow *row(const QString &accountId) const { return m_rows.value(accountId); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void follow(ProviderKeysViewModel::Field field);
    void showList();
    void refreshRows();
    ProviderAccountRowState rowState(const ProviderAccount &account) const;
    void presentAddSheet();
    void presentEditSheet();
    void presentDeleteConfirmation();
    void reload();

    ProviderKeysViewServices m_services;
    std::shared_ptr<ProviderKeysViewModel> m_model;
    SettingsForm *m_form;
    QWidget *m_progress;
    QWidget *m_accounts;
    QVBoxLayout *m_accountsLayout;
    SettingsFormSection *m_rowsSection = nullptr;
    SettingsFormSection *m_empty;
    QHash<QString, ProviderAccountRow *> m_rows;
    QStringList m_rowIds;
    PresentedDialog m_addSheet;
    PresentedDialog m_editSheet;
    PresentedDialog m_deleteConfirmation;
};

} // namespace quorell
