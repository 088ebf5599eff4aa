#include "ui/workspace/AutomationDetailSheet.h"

#include "ui/design/PrimaryButton.h"
#include "ui/design/SheetButtonBar.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

QDialog *makeAutomationDetailSheet(const QString &taskId, std::function<void()> done, QWidget *parent)
{
    auto *sheet = new QDialog(parent);
    sheet->setObjectName(QStringLiteral("automation-detail-sheet"));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setWindowTitle(QStringLiteral("Automation"));
    sheet->setMinimumSize(560, 520);
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *detail = new QWidget(sheet);
    detail->setObjectName(QStringLiteral("ScheduledTaskDetailView"));
    detail->setProperty("taskId", taskId);
    column->addWidget(detail, 1);
    QHBoxLayout *buttons = addSheetButtonBar(*column, *sheet);
    buttons->addStretch(1);
    auto *finish = new PrimaryButton(QStringLiteral("Done"), 6, buttons->parentWidget());
    finish->setDefault(true);
    QObject::connect(finish, &QAbstractButton::clicked, sheet, [done = std::move(done)] {
        if (done)
            done();
    });
    buttons->addWidget(finish);
    return sheet;
}

} // namespace quorell
