#pragma once

#include <QtWidgets/QPushButton>

namespace quorell {

// A row that opens a page: the caller's content with a chevron after it,
// the whole row one flat button read by its accessible name.
class WorkspaceMCPNavigationRow final : public QPushButton
{
    Q_OBJECT

public:
    // Takes content over as a child.
    WorkspaceMCPNavigationRow(QWidget *content, const QString &accessibleName, QWidget *parent = nullptr);
};

} // namespace quorell
