/*
 * Keeps one credentials text and shows either an editor for it or a summary row in its place.
 * m_text is the value that counts: typing copies the editor into it, while setText() writes it
 * directly and leaves the editor empty. Only typing and Replace emit textEdited.
 */
#include "ui/aiconnections/CredentialJSONEditor.h"

#include "ui/design/Typography.h"
#include "viewmodels/aiconnections/ProviderFormRules.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

CredentialJSONEditor::CredentialJSONEditor(const QString &placeholder, QWidget *parent)
    : QWidget(parent)
    , m_editor(new QPlainTextEdit(this))
    , m_summaryRow(new QWidget(this))
    , m_summary(new QLabel(m_summaryRow))
    , m_replace(new QPushButton(QStringLiteral("Replace"), m_summaryRow))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // QFontInfo gives the resolved pixel size; QFont::pixelSize() is -1 for a font set in points.
    mono.setPixelSize(QFontInfo(appBody(this)).pixelSize());
    m_editor->setObjectName(QStringLiteral("credential-json-editor"));
    m_editor->setFont(mono);
    m_editor->setPlaceholderText(placeholder);
    m_editor->setAccessibleName(QStringLiteral("Credentials JSON"));
    m_editor->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    m_editor->setTabChangesFocus(true);
    m_editor->setMinimumHeight(80);
    column->addWidget(m_editor);

    auto *line = new QHBoxLayout(m_summaryRow);
    line->setContentsMargins(0, 0, 0, 0);
    m_summary->setObjectName(QStringLiteral("credential-json-summary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    line->addWidget(m_summary, 1);
    m_replace->setObjectName(QStringLiteral("credential-json-replace"));
    // Keeps Enter elsewhere in a dialog from pressing Replace and losing the text.
    m_replace->setAutoDefault(false);
    line->addWidget(m_replace);
    column->addWidget(m_summaryRow);
    m_summaryRow->hide();

    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        // m_text is updated before the signal, so an owner that answers with setText() of the same
        // text changes nothing and the editor stays open.
        m_text = m_editor->toPlainText();
        Q_EMIT textEdited(m_text);
    });
    connect(m_replace, &QPushButton::clicked, this, [this] {
        // showConcealed() clears the editor with its signals blocked, so the emptied text has to
        // be announced by hand.
        m_text.clear();
        showConcealed(false);
        m_editor->setFocus();
        Q_EMIT textEdited(m_text);
    });
}

bool CredentialJSONEditor::isConcealed() const
{
    // isHidden() reads the row's own flag; isVisible() would also be false while the window is not
    // yet shown.
    return !m_summaryRow->isHidden();
}

void CredentialJSONEditor::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    showConcealed(!text.isEmpty());
}

void CredentialJSONEditor::showConcealed(bool concealed)
{
    {
        // The editor only ever holds what the person typed in it.
        const QSignalBlocker blocker(m_editor);
        // Unblocked, this would run the textChanged handler and empty m_text before the summary is
        // made from it.
        m_editor->clear();
    }
    if (concealed)
        m_summary->setText(
            providerform::credentialJSONSummary(m_text).value_or(QStringLiteral("Credentials JSON filled in")));
    m_summaryRow->setVisible(concealed);
    m_editor->setVisible(!concealed);
}

} // namespace quorell
