#include "ui/aiconnections/AddProviderKeySheetDialog.h"

#include "ui/design/SheetWindow.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

constexpr QSize addProviderKeySheetMinimum{480, 360};
constexpr QSize addProviderKeySheetIdeal{520, 420};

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
    sheet->setMinimumSize(addProviderKeySheetMinimum);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    if (make)
        layout->addWidget(make(std::move(arguments), sheet));
    if (over)
        fitSheetToWindow(*sheet, over->window(), addProviderKeySheetIdeal, addProviderKeySheetMinimum);
    return sheet;
}

} // namespace quorell
