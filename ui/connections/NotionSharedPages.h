#pragma once

#include "ui/design/ShowingRelay.h"

#include <QtWidgets/QWidget>
#include <QCoro/QCoroTask>

#include <functional>

class QVBoxLayout;

namespace quorell {

class NotionSharedPagesModel;
class WyrleResourcePickers;
struct NotionPageChoice;

// The pages a wyrle's Notion account shares, as an indented tree, for a
// caller to place among its own rows; each row ends in the caller's
// accessory. It loads when shown and again when the account changes, so the
// caller keeps one across its own redraws.
class NotionSharedPages final : public QWidget
{
    Q_OBJECT

public:
    // Awaited after a failed load has been recorded.
    using LoadFailed = std::function<QCoro::Task<void>()>;
    // The trailing view of a page's row, taken over by the row.
    using Accessory = std::function<QWidget *(const NotionPageChoice &page)>;

    NotionSharedPages(QString wyrleId, QString accountId, LoadFailed onLoadFailed, Accessory accessory,
        WyrleResourcePickers &pickers, QWidget *parent = nullptr);
    ~NotionSharedPages() override;

    // Drops the list shown and loads the new account's.
    void setAccountId(const QString &accountId);

private:
    void rebuild();

    Accessory m_accessory;
    NotionSharedPagesModel *m_model;
    QVBoxLayout *m_rows;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
