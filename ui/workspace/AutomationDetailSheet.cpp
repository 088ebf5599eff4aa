/*
 * Puts the page made by the caller's factory into a settings sheet and leads acceptance and the
 * page's deletion callback to the same function.
 */
#include "ui/workspace/AutomationDetailSheet.h"

#include "ui/settings/SettingsSheet.h"

#include <QtWidgets/QDialog>

#include <utility>

namespace quorell {

QDialog *makeAutomationDetailSheet(const QString &taskId, MakeAutomationDetail make, std::function<void()> done,
    QWidget *parent)
{
    // Shared because both callbacks keep it after this function returns. They test it before the
    // call, since calling an empty std::function throws.
    auto finish = std::make_shared<std::function<void()>>(std::move(done));
    auto *sheet = new SettingsSheet(
        [taskId, make = std::move(make), finish]() -> QWidget * {
            return make(taskId, [finish] {
                if (*finish)
                    (*finish)();
            });
        },
        parent);
    sheet->setObjectName(QStringLiteral("automation-detail-sheet"));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setWindowTitle(QStringLiteral("Automation"));
    sheet->setMinimumSize(SettingsSheet::minimumWidth, 520);
    QObject::connect(sheet, &QDialog::accepted, sheet, [finish] {
        if (*finish)
            (*finish)();
    });
    return sheet;
}

} // namespace quorell
