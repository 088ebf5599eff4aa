#pragma once

#include "models/workspace/WyrleMCPServer.h"

#include <QtWidgets/QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

namespace quorell {

class SettingsFormSection;

// One server on a wyrle's MCP servers page: whether its agents may use it,
// under its name and status line, and while it is on how far. It tells only
// what the person changed; the page's model decides what it shows.
class WyrleMCPServerSection final : public QWidget
{
    Q_OBJECT

public:
    explicit WyrleMCPServerSection(QWidget *parent = nullptr);

    // Shows the server as the model has it; saving disables the whole section.
    void display(const WyrleMCPServer &server, bool saving);
    // Only the last section has one.
    void setFooter(const QString &text);

    QCheckBox *toggle() const { return m_toggle; }
    QComboBox *accessPicker() const { return m_access; }
    QLabel *statusLine() const { return m_status; }
    SettingsFormSection *section() const { return m_section; }

Q_SIGNALS:
    void onChosen(bool on);
    void accessModeChosen(WyrleAppAccessMode mode);

private:
    SettingsFormSection *m_section;
    QCheckBox *m_toggle;
    QLabel *m_name;
    QLabel *m_status;
    QWidget *m_accessRow;
    QComboBox *m_access;
};

} // namespace quorell
