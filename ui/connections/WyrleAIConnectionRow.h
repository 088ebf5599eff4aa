#pragma once

#include "models/workspace/ClaudeTools.h"
#include "models/workspace/WyrleProviderAccounts.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QCheckBox;
class QDialog;
class QLabel;
class QMessageBox;
class QPushButton;

namespace quorell {

// One AI connection of a wyrle's Connections page: its logo, name and one
// line on who uses it or what is wrong with its key, a switch that turns it
// on or off here (asking first when agents run on it), a key button while
// the key needs attention, and for a Claude agent connection that is on its
// folders and permissions. The switch shows the stored value: every change
// goes to the page, and the row follows what the page gives it next.
class WyrleAIConnectionRow final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(bool on)> setOn;
        std::function<void()> replaceKey;
        // Opens the Claude tools sheet over the row, returning it.
        std::function<QDialog *(QWidget &over)> openClaudeTools;
    };

    // The row stands for one account (the page keys its rows by id); its
    // provider sets the logo.
    WyrleAIConnectionRow(QString wyrleName, const WyrleProviderAccount &account, Actions actions,
        QWidget *parent = nullptr);

    void update(const WyrleProviderAccount &account, const std::optional<ClaudeToolsAllowance> &claudeTools,
        bool isChanging);
    // Compact rows put the key button under the main line.
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }

    const WyrleProviderAccount &account() const { return m_account; }
    QCheckBox *toggle() const { return m_toggle; }
    QLabel *subtitle() const { return m_subtitle; }
    QPushButton *keyButton() const { return m_keyButton; }
    QPushButton *foldersButton() const { return m_foldersButton; }
    // The turn-off question while it is asked.
    QMessageBox *turnOffConfirmation() const;
    QDialog *claudeToolsSheet() const;

private:
    void toggled(bool on);
    void confirmTurnOff();
    void openClaudeTools();
    void inkSubtitle();

    QString m_wyrleName;
    Actions m_actions;
    WyrleProviderAccount m_account;
    bool m_problem = false;
    bool m_compact = false;
    QBoxLayout *m_layout;
    QWidget *m_keyHolder;
    QWidget *m_identity;
    QLabel *m_name;
    QLabel *m_subtitle;
    QPushButton *m_foldersButton;
    QCheckBox *m_toggle;
    QPushButton *m_keyButton;
    QPointer<QMessageBox> m_confirmation;
    QPointer<QDialog> m_claudeTools;
};

} // namespace quorell
