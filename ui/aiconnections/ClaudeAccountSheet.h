#pragma once

#include "models/workspace/ProviderAccount.h"
#include "ui/aiconnections/ProviderAccountStatus.h"
#include "ui/claude/ClaudeConnectionSection.h"

#include <QtWidgets/QDialog>

#include <functional>
#include <memory>

namespace quorell {

class ClaudeConnectionModel;

// What the Claude account sheet needs of the app.
struct ClaudeAccountSheetServices
{
    // A fresh connection model for the account id, once per sheet.
    std::function<std::shared_ptr<ClaudeConnectionModel>(const QString &accountId)> makeConnection;
    ClaudeConnectionSection::Services section;
    ProviderAccountStatusServices status;
};

// The window-modal sheet of a Claude connection: Claude's state on this
// computer with its actions, the account's name and where it runs, its
// status, and "Done". It changes nothing itself: connecting and signing in
// happen in the section. Deletes itself once closed. Object name
// "ClaudeAccountSheet".
class ClaudeAccountSheet final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 420;
    static constexpr int minimumHeight = 240;

    ClaudeAccountSheet(ProviderAccount account, ClaudeAccountSheetServices services, QWidget *parent = nullptr);
    ~ClaudeAccountSheet() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ProviderAccount m_account;
};

} // namespace quorell
