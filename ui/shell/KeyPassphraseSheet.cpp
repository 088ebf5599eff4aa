/*
 * Builds the passphrase sheet and decides when its input may be submitted. Each edit runs
 * followInput(), which updates the hint and enables the button by canSubmit(). submit() takes the
 * passphrase, empties the fields and emits submitted; the owner then drives the sheet with
 * setBusy() and setError(), and closes it when satisfied. The repeat field and the hint exist only
 * for an export, so their pointers stay null for an import.
 */
#include "ui/shell/KeyPassphraseSheet.h"

#include "base/text/Graphemes.h"
#include "services/encryption/KeyTransferFile.h"
#include "ui/design/PlainTextLabel.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SheetButtonBar.h"
#include "ui/design/StoneFill.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <utility>

namespace quorell {

namespace {

QString passphraseSheetText(const char *text)
{
    return QCoreApplication::translate("KeyPassphraseSheet", text);
}

// The name serves as placeholder and accessible name, since the field has no label beside it.
QLineEdit *passphraseField(const QString &name, const QString &objectName, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setEchoMode(QLineEdit::Password);
    field->setAccessibleName(name);
    field->setPlaceholderText(name);
    field->setMinimumHeight(32);
    // Nothing typed here goes to an input method's history or suggestions.
    field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    return field;
}

} // namespace

KeyPassphraseSheet::KeyPassphraseSheet(Purpose purpose, const QString &fileName, QWidget *parent)
    : QDialog(parent)
    , m_purpose(purpose)
{
    const bool exporting = purpose == Purpose::exporting;
    setObjectName(QStringLiteral("KeyPassphraseSheet"));
    const QString title =
        exporting ? passphraseSheetText("Export Encryption Key") : passphraseSheetText("Import Encryption Key");
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(460);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *titleBar = new StoneFill(StoneColor::selection, this);
    titleBar->setFixedHeight(44);
    auto *titleLayout = new QHBoxLayout(titleBar);
    QLabel *titleLabel = plainTextLabel(title, appSubheadlineMedium(this), StoneColor::text, titleBar);
    titleLabel->setWordWrap(false);
    titleLayout->addWidget(titleLabel, 0, Qt::AlignCenter);
    column->addWidget(titleBar);
    column->addWidget(new StoneHairline(this));

    auto *section = new QVBoxLayout;
    section->setContentsMargins(16, 16, 16, 16);
    section->setSpacing(8);
    section->addWidget(plainTextLabel(exporting
            ? passphraseSheetText("Choose a passphrase for \u201c%1\u201d. You\u2019ll enter it when you import the "
                                  "key on your other device. Keep the file and the passphrase apart.")
                  .arg(fileName)
            : passphraseSheetText("Enter the passphrase you chose when you exported \u201c%1\u201d.").arg(fileName),
        appFootnote(this), StoneColor::textSecondary, this));
    m_passphrase = passphraseField(passphraseSheetText("Passphrase"), QStringLiteral("keyPassphrase"), this);
    section->addWidget(m_passphrase);
    if (exporting) {
        m_repeat =
            passphraseField(passphraseSheetText("Repeat Passphrase"), QStringLiteral("keyPassphraseRepeat"), this);
        section->addWidget(m_repeat);
        m_note = plainTextLabel(QString(), appCaption(this), StoneColor::textSecondary, this);
        m_note->setObjectName(QStringLiteral("keyPassphraseNote"));
        section->addWidget(m_note);
    }
    m_error = plainTextLabel(QString(), appCaption(this), StoneColor::error, this);
    m_error->setObjectName(QStringLiteral("keyPassphraseError"));
    m_error->hide();
    section->addWidget(m_error);
    column->addLayout(section);

    QHBoxLayout *buttons = addSheetButtonBar(*column, *this);
    QWidget *buttonBar = buttons->parentWidget();
    buttons->addStretch(1);
    auto *cancel = new QPushButton(passphraseSheetText("Cancel"), buttonBar);
    cancel->setObjectName(QStringLiteral("keyPassphraseCancel"));
    // Push buttons in a dialog are auto-default, so with the focus on Cancel, Return would press
    // it instead of the submit button.
    cancel->setAutoDefault(false);
    m_submit =
        new PrimaryButton(exporting ? passphraseSheetText("Export") : passphraseSheetText("Import"), 6, buttonBar);
    m_submit->setObjectName(QStringLiteral("keyPassphraseSubmit"));
    // Return in a field presses this button, and does nothing while it is disabled.
    m_submit->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_submit);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_submit, &QPushButton::clicked, this, &KeyPassphraseSheet::submit);
    connect(m_passphrase, &QLineEdit::textChanged, this, &KeyPassphraseSheet::followInput);
    if (m_repeat)
        connect(m_repeat, &QLineEdit::textChanged, this, &KeyPassphraseSheet::followInput);
    // Both calls come last: followInput() needs the fields and the button to exist, and
    // fitHeight() measures the finished layout with the hint already filled in.
    followInput();
    fitHeight();
}

// Hidden widgets take no room in the layout, so the sheet grows when the error line appears and
// shrinks again when it goes. Call it after any change to that line's text or visibility.
void KeyPassphraseSheet::fitHeight()
{
    // A window does not ask its wrapped lines how tall they are at its width.
    setFixedHeight(layout()->totalHeightForWidth(width()));
}

// For an import any passphrase that is not empty will do, and the early return also keeps
// m_repeat, null in that case, from being used. An export needs the minimum length and an exact
// repeat. Length is counted in graphemes, so an emoji stored as two UTF-16 units counts once. With
// a minimum of 12, "correct horse" (13) passes if repeated exactly, while "Correct horse" as the
// repeat fails.
bool KeyPassphraseSheet::canSubmit() const
{
    if (m_busy || m_passphrase->text().isEmpty())
        return false;
    if (m_purpose == Purpose::importing)
        return true;
    return text::graphemeCount(m_passphrase->text()) >= keytransfer::minimumPassphraseLength
        && m_repeat->text() == m_passphrase->text();
}

// Runs on every edit and on every change of m_busy, because both feed canSubmit(). m_note and
// m_repeat are created together, so testing one covers the other. An empty repeat does not count
// as a mismatch: the length hint stays until something is typed there.
void KeyPassphraseSheet::followInput()
{
    if (m_note) {
        const bool differs = !m_repeat->text().isEmpty() && m_repeat->text() != m_passphrase->text();
        m_note->setText(differs
                ? passphraseSheetText("The passphrases don\u2019t match.")
                : passphraseSheetText("At least %1 characters.").arg(keytransfer::minimumPassphraseLength));
    }
    m_submit->setEnabled(canSubmit());
}

void KeyPassphraseSheet::setError(const std::optional<QString> &error)
{
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    fitHeight();
}

// m_busy changes before followInput(), which reads it through canSubmit(). The fields are enabled
// before the focus returns, since a disabled widget cannot take it. Only the step from busy to
// idle moves the focus, so a repeated setBusy(false) leaves it where it is.
void KeyPassphraseSheet::setBusy(bool busy)
{
    const bool wasBusy = std::exchange(m_busy, busy);
    m_passphrase->setEnabled(!busy);
    if (m_repeat)
        m_repeat->setEnabled(!busy);
    followInput();
    // Disabled, the field gave the focus to the next control (Cancel, whose
    // space bar would close the sheet): the next try is typed where it began.
    if (wasBusy && !busy)
        m_passphrase->setFocus(Qt::OtherFocusReason);
}

// The order matters. The passphrase is copied before the fields are emptied, and the old error is
// cleared before the signal, so that a refusal set by a receiver during the emit is not wiped out.
// Emptying the fields also disables the button through followInput(), so a second press submits
// nothing.
void KeyPassphraseSheet::submit()
{
    if (!canSubmit())
        return;
    const QString passphrase = m_passphrase->text();
    forgetInput();
    setError(std::nullopt);
    Q_EMIT submitted(passphrase);
}

// Each setText() that changes a field runs followInput(). In an export the hint reports a mismatch
// between the two calls and is back to the length hint after the second.
void KeyPassphraseSheet::forgetInput()
{
    // Setting the text, unlike clearing it, also drops the edit history.
    m_passphrase->setText(QString());
    if (m_repeat)
        m_repeat->setText(QString());
}

// Accepting, rejecting and closing the visible window all end here, so this one override empties
// the fields for Cancel, Escape and the close button alike.
void KeyPassphraseSheet::done(int result)
{
    forgetInput();
    QDialog::done(result);
}

void KeyPassphraseSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_passphrase->setFocus(Qt::OtherFocusReason);
}

// The colour is looked up at each paint, so a change of appearance needs only a repaint.
void KeyPassphraseSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), stoneColor(StoneColor::surface, *this));
}

} // namespace quorell
