/*
 * Shows one of two rows, a spinner or a failure sentence with a retry button, above a Cancel
 * button, and passes clicks and visibility to its model. The model's changed signal leads to
 * refresh, which picks the row from failed(). Showing the page hands the picker its window and
 * then calls shown(); hiding takes the window back and calls hidden().
 */
#include "ui/connectedapps/CloudGooglePickerSheet.h"

#include "ui/design/SmallSpinner.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/connectedapps/CloudGooglePickerSheetModel.h"
#include "viewmodels/connectedapps/GooglePickerSession.h"

#include <QtGui/QShowEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

CloudGooglePickerSheet::CloudGooglePickerSheet(CloudGooglePickerSheetModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_opening(new QWidget)
    , m_failure(new QWidget)
{
    // The model must not be null; as a child it is deleted with the page.
    m_model->setParent(this);
    setObjectName(QStringLiteral("CloudGooglePickerSheet"));
    setWindowTitle(QStringLiteral("Google"));

    auto *form = new SettingsForm(this);
    SettingsFormSection *section = form->addSection();

    m_opening->setObjectName(QStringLiteral("google-picker-opening"));
    auto *opening = new QHBoxLayout(m_opening);
    opening->setContentsMargins(0, 0, 0, 0);
    opening->setSpacing(8);
    opening->addWidget(new SmallSpinner(m_opening));
    auto *openingText = new QLabel(QStringLiteral("Opening Google…"), m_opening);
    openingText->setTextFormat(Qt::PlainText);
    opening->addWidget(openingText, 1);
    m_opening->setAccessibleName(openingText->text());
    section->addRow(m_opening);

    m_failure->setObjectName(QStringLiteral("google-picker-failure"));
    auto *failure = new QVBoxLayout(m_failure);
    failure->setContentsMargins(0, 0, 0, 0);
    failure->setSpacing(8);
    auto *failureText = new QLabel(
        QStringLiteral("Google selection couldn't finish. Sign in with the same Google account, then try again."),
        m_failure);
    failureText->setObjectName(QStringLiteral("google-picker-failure-text"));
    failureText->setTextFormat(Qt::PlainText);
    failureText->setWordWrap(true);
    failureText->setFont(appBody(this));
    failure->addWidget(failureText);
    auto *tryAgain = new QPushButton(QStringLiteral("Try Again"), m_failure);
    tryAgain->setObjectName(QStringLiteral("google-picker-try-again"));
    // Inside a dialog a push button is auto-default, so Enter could press it without this.
    tryAgain->setAutoDefault(false);
    connect(tryAgain, &QPushButton::clicked, this, [this] { m_model->tryAgain(); });
    failure->addWidget(tryAgain, 0, Qt::AlignLeft);
    section->addRow(m_failure);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("google-picker-cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] { m_model->cancel(); });
    section->addRow(cancel);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(form);

    connect(m_model, &CloudGooglePickerSheetModel::changed, this, &CloudGooglePickerSheet::refresh);
    // Comes after both rows are in the form: setVisible(true) on a widget without a parent would
    // open it as a window of its own.
    refresh();
}

CloudGooglePickerSheet::~CloudGooglePickerSheet() = default;

void CloudGooglePickerSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when the window is minimised and
    // restored; they must not start or end a run.
    if (event->spontaneous())
        return;
    // The QWindow isn't there before the native window exists, so it is read here and not in the
    // constructor, and before shown(), so that a run starts with its anchor set.
    m_model->picker().setAnchor(window()->windowHandle());
    m_model->shown();
}

void CloudGooglePickerSheet::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    // Cleared on hiding so that the picker isn't left with a window that may be destroyed next.
    m_model->picker().setAnchor(nullptr);
    m_model->hidden();
}

void CloudGooglePickerSheet::refresh()
{
    m_opening->setVisible(!m_model->failed());
    m_failure->setVisible(m_model->failed());
}

} // namespace quorell
