/*
 * Shows a FigmaTokenSheetModel as a token field, a list of scopes and an error line under a
 * toolbar with Cancel and a confirm button. Edits go into the model, and each changed signal runs
 * refresh(), which writes the model's state back into the widgets. The confirm button only calls
 * save(); the sheet accepts itself once the model reports saved. However the sheet finishes, the
 * model is told through closed().
 */
#include "ui/connectedapps/FigmaTokenSheet.h"

#include "ui/design/SecureFieldWithPaste.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/ToolbarChrome.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsErrorRow.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/connectedapps/FigmaTokenSheetModel.h"

#include <QtCore/QTimer>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// A scope's row: the scope in small monospaced type, what it allows after it.
QWidget *figmaScopeRow(const FigmaTokenSheetModel::Scope &scope, const QFont &footnote, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("figma-token-scope"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed font comes with a size of its own. QFontInfo gives the pixels really used
    // for the footnote, even if that font was set in points, where QFont::pixelSize() would return
    // -1.
    mono.setPixelSize(QFontInfo(footnote).pixelSize());
    auto *name = new QLabel(scope.scope, row);
    name->setTextFormat(Qt::PlainText);
    name->setFont(mono);
    line->addWidget(name);
    line->addStretch(1);
    auto *allows = new QLabel(scope.allows, row);
    allows->setTextFormat(Qt::PlainText);
    line->addWidget(allows);
    return row;
}

} // namespace

FigmaTokenSheet::FigmaTokenSheet(std::shared_ptr<FigmaTokenSheetModel> model, QWidget *parent)
    : QDialog(parent)
    , m_model(std::move(model))
    , m_token(new SecureFieldWithPaste(QStringLiteral("Token"), QStringLiteral("figd_…")))
{
    setObjectName(QStringLiteral("FigmaTokenSheet"));
    setWindowTitle(m_model->title());
    setWindowModality(Qt::WindowModal);
    setMinimumSize(minimumWidth, minimumHeight);
    fitSheetToWindow(*this, parent ? parent->window() : nullptr, QSize(520, 420), minimumSize());

    auto *chrome = new ToolbarChrome(this);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("figma-token-cancel"));
    // Push buttons in a dialog are auto-default, so Return in the token field could press one of
    // them. Both toolbar buttons turn this off.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    chrome->addItem(cancel, ToolbarPlacement::cancellationAction);
    auto *title = new QLabel(m_model->title());
    title->setObjectName(QStringLiteral("figma-token-title"));
    title->setFont(appHeadline(this));
    chrome->addItem(title, ToolbarPlacement::principal);
    m_confirm = new QPushButton(m_model->confirmTitle());
    m_confirm->setObjectName(QStringLiteral("figma-token-confirm"));
    m_confirm->setAutoDefault(false);
    // Doesn't close the sheet, so that a failed save can show its error here with the token still
    // in the field.
    connect(m_confirm, &QPushButton::clicked, this, [this] { m_model->save(); });
    chrome->addItem(m_confirm, ToolbarPlacement::confirmationAction);

    m_form = new SettingsForm(this);
    SettingsForm *form = m_form;
    form->setObjectName(QStringLiteral("figma-token-form"));
    SettingsFormSection *tokenSection = form->addSection();
    m_token->setObjectName(QStringLiteral("figma-token-field"));
    connect(m_token, &SecureFieldWithPaste::textEdited, this, [this](const QString &text) { m_model->setToken(text); });
    tokenSection->addRow(m_token);
    tokenSection->setFooter(m_model->helpText());
    tokenSection->footerLabel()->setFont(appFootnote(this));

    SettingsFormSection *scopes = form->addSection(QStringLiteral("Give the token these scopes"));
    for (const FigmaTokenSheetModel::Scope &scope : FigmaTokenSheetModel::scopes())
        scopes->addRow(figmaScopeRow(scope, appFootnote(this), scopes));

    m_errorSection = form->addSection();
    m_errorSection->setObjectName(QStringLiteral("figma-token-error"));
    // settingsErrorRow() fills in m_error while it builds the row; the pointer has no value before
    // this call.
    m_errorSection->addRow(settingsErrorRow(m_error, m_errorSection));
    m_error->setObjectName(QStringLiteral("figma-token-error-text"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(chrome);
    column->addWidget(form, 1);

    // The person comes to paste the token.
    m_token->editor()->setFocus();

    connect(m_model.get(), &FigmaTokenSheetModel::changed, this, &FigmaTokenSheet::refresh);
    connect(m_model.get(), &FigmaTokenSheetModel::saved, this, &QDialog::accept);
    // finished follows accept() and reject() alike, so Cancel, Escape and a successful save all
    // reach the model this way.
    connect(this, &QDialog::finished, this, [this] { m_model->closed(); });
    refresh();
}

FigmaTokenSheet::~FigmaTokenSheet() = default;

void FigmaTokenSheet::paintEvent(QPaintEvent *)
{
    paintSheetBackground(*this);
}

void FigmaTokenSheet::refresh()
{
    m_token->setText(m_model->token());
    m_token->setEnabled(!m_model->isSaving());
    m_confirm->setEnabled(m_model->canSave());
    const std::optional<QString> &error = m_model->errorMessage();
    // Catches the moment the error appears, so it must come before setVisible() below; a later
    // refresh with the same error finds the section shown and sets no flag. isVisibleTo() ignores
    // whether the sheet itself is on screen yet.
    if (error && !m_errorSection->isVisibleTo(this))
        m_handsTokenBack = true;
    m_error->setText(error.value_or(QString()));
    m_errorSection->setVisible(error.has_value());
    // A refused token goes back to the person, to correct or paste over,
    // once the field takes input again; the failure, under the scopes, is
    // brought into view once laid out.
    if (m_handsTokenBack && m_token->isEnabled()) {
        // An error can arrive while the model is still saving and the field is disabled, when it
        // can't take focus. The flag then waits: a later refresh that finds the field enabled
        // hands the token back and clears the flag, so further edits don't select the whole text
        // again.
        m_handsTokenBack = false;
        m_token->editor()->setFocus();
        m_token->editor()->selectAll();
        // With the sheet as context object, the call is dropped if the sheet is deleted before the
        // event loop gets to it.
        QTimer::singleShot(0, this, [this] { m_form->ensureWidgetVisible(m_errorSection); });
    }
}

} // namespace quorell
