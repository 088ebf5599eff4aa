#pragma once

#include "ui/design/ShowingRelay.h"

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace quorell {

class AccessibilityAnnouncer;
class ApplicationActivity;
class ClaudeConnectionModel;
class ClaudeConnectionSectionModel;
class SmallSpinner;
class TextLinkButton;

// The addresses the section's hints and links name: configuration.
struct ClaudeConnectionLinks
{
    // The product web site's download page of the helper, and its domain name.
    QUrl helperDownloadPage{};
    QString productDomain{};
    // Anthropic's setup page of the Claude command-line tool.
    QUrl claudeSetupPage{};
};

// The settings section of Claude on this computer: its one row shows the
// state and the one action that fits it (connect, sign in, check again, use
// this computer, or a download or install page). Loads when shown; while the
// helper is not installed, coming back to the app checks again. Object name
// "ClaudeConnectionSection".
class ClaudeConnectionSection final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        AccessibilityAnnouncer &announcer;
        ApplicationActivity &activity;
        ClaudeConnectionLinks links;
    };

    // onConnected: the new account's id after a connect that made one.
    ClaudeConnectionSection(std::shared_ptr<ClaudeConnectionModel> connection, Services services,
        std::function<void(QString)> onConnected, QWidget *parent = nullptr);
    ~ClaudeConnectionSection() override;

private:
    QPushButton *addButton(const QString &text, const QString &name, void (ClaudeConnectionSectionModel::*intent)());
    void refresh();

    ClaudeConnectionSectionModel *m_model;
    const ClaudeConnectionLinks m_links;
    QWidget *m_row;
    QLabel *m_status = nullptr;
    QLabel *m_readyHint = nullptr;
    QLabel *m_installHint = nullptr;
    QPushButton *m_connect = nullptr;
    QPushButton *m_checkAgain = nullptr;
    QPushButton *m_useThisComputer = nullptr;
    QPushButton *m_signIn = nullptr;
    TextLinkButton *m_downloadHelper = nullptr;
    TextLinkButton *m_installClaude = nullptr;
    QLabel *m_connected = nullptr;
    SmallSpinner *m_spinner = nullptr;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
