/*
 * Places a work trace view under a toolbar with a title and a "Done" button in a window-modal
 * dialog; the model is passed straight on to the view, which owns it from then on.
 */
#include "ui/message/WorkTraceSheet.h"

#include "ui/design/ToolbarChrome.h"
#include "ui/design/Typography.h"
#include "ui/message/WorkTraceView.h"
#include "viewmodels/message/WorkTraceModel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

WorkTraceSheet::WorkTraceSheet(std::unique_ptr<WorkTraceModel> model, QWidget *parent)
    : QDialog(parent)
    , m_view(new WorkTraceView(std::move(model)))
{
    setObjectName(QStringLiteral("WorkTraceSheet"));
    setWindowTitle(QStringLiteral("Details"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(minimumWidth, minimumHeight);
    // Between the two heights a sheet may take: room for a long trace.
    resize(440, 560);

    auto *chrome = new ToolbarChrome(this);
    auto *title = new QLabel(QStringLiteral("Details"));
    title->setObjectName(QStringLiteral("work-trace-sheet-title"));
    title->setFont(appHeadline(this));
    chrome->addItem(title, ToolbarPlacement::principal);
    auto *done = new QPushButton(QStringLiteral("Done"));
    done->setObjectName(QStringLiteral("work-trace-sheet-done"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Return could then close
    // the sheet.
    done->setAutoDefault(false);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    chrome->addItem(done, ToolbarPlacement::confirmationAction);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(chrome);
    // The stretch gives the view all the height the toolbar leaves, so resizing the sheet
    // lengthens the visible trace.
    column->addWidget(m_view, 1);
}

} // namespace quorell
