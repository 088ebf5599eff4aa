#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

// The one row a Notion list shows after a failed load: which list Notion did
// not give, and "Try Again". The error itself is not shown.
class NotionLoadFailureRow final : public QWidget
{
    Q_OBJECT

public:
    explicit NotionLoadFailureRow(const QString &sentence, QWidget *parent = nullptr);

Q_SIGNALS:
    void retryClicked();
};

// A row holding a bare progress indicator, centred.
QWidget *notionLoadingRow(QWidget *parent = nullptr);

} // namespace quorell
