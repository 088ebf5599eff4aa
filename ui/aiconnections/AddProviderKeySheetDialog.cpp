/*
 * Wraps the flow's widget in a window-modal QDialog that paints the sheet background and deletes
 * itself on close. The dialog comes back unopened, so the caller has to show it, and as the flow's
 * parent it takes the flow with it.
 */
#include "ui/aiconnections/AddProviderKeySheetDialog.h"

#include "ui/aiconnections/AddProviderKeySheet.h"
#include "ui/design/SheetWindow.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

class AddProviderKeySheetDialog final : public QDialog
{
public:
    using QDialog::QDialog;

protected:
    void paintEvent(QPaintEvent *) override { paintSheetBackground(*this); }
};

} // namespace

QDialog *makeAddProviderKeySheetDialog(const MakeAddProviderKeySheet &make, AddProviderKeySheetArguments arguments,
    QWidget *over)
{
    auto *sheet = new AddProviderKeySheetDialog(over);
    sheet->setObjectName(QStringLiteral("AddProviderKeySheet"));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(make(std::move(arguments), sheet));
    // Without a widget to cover there is no window to fit to, and the layout decides the size.
    if (over)
        fitSheetToWindow(*sheet, over->window(), AddProviderKeySheet::idealSheetSize,
            AddProviderKeySheet::minimumSheetSize);
    return sheet;
}

} // namespace quorell
