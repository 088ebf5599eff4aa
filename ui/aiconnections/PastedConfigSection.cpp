/*
 * Hands a pasted block of text to pastedcredentials::fill together with the form and shows what
 * came of it. The parse button follows the text and is enabled while the box holds more than blank
 * text. One label serves both the result of a parse and the box's notice of a cut paste, so the
 * later message replaces the earlier.
 */
#include "ui/aiconnections/PastedConfigSection.h"

#include "base/text/Whitespace.h"
#include "ui/design/CappedPlainTextEdit.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/aiconnections/PastedCredentialFill.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

PastedConfigSection::PastedConfigSection(ProviderKeyFormViewModel &form, QWidget *parent)
    : QWidget(parent)
    , m_form(form)
{
    setObjectName(QStringLiteral("PastedConfigSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *section = new SettingsFormSection(QStringLiteral("Paste config to autofill"),
        QStringLiteral("Azure’s “Keys and Endpoint” block, AWS credentials, or GCP service account JSON. "
                       "Nothing is sent until you click Add."),
        this);
    section->footerLabel()->setFont(appFootnote(this));
    column->addWidget(section);

    // Parse reads no more than this, so the box takes no more.
    auto *text = new CappedPlainTextEdit(pastedcredentials::maximumPastedCharacters, section);
    m_text = text;
    m_text->setObjectName(QStringLiteral("pasted-config-text"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // QFontInfo gives the size in pixels even where the body font was set in points, for which
    // QFont::pixelSize() returns -1.
    mono.setPixelSize(QFontInfo(appBody(this)).pixelSize());
    m_text->setFont(mono);
    m_text->setAccessibleName(QStringLiteral("Pasted config"));
    m_text->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    m_text->setTabChangesFocus(true);
    m_text->setMinimumHeight(60);
    m_text->setMaximumHeight(120);
    section->addRow(m_text);

    // Qt shows "&&" as one ampersand; a single one would mark a keyboard shortcut.
    m_parse = new QPushButton(QStringLiteral("Parse && Autofill"), section);
    m_parse->setObjectName(QStringLiteral("pasted-config-parse"));
    // Push buttons in a dialog are auto-default, so Enter could otherwise trigger a parse.
    m_parse->setAutoDefault(false);
    m_parse->setEnabled(false);
    m_parse->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    section->addRow(m_parse);

    m_message = screenLabel(QString(), appBody(this), StoneColor::textSecondary, Qt::AlignLeft | Qt::AlignTop, section);
    m_message->setObjectName(QStringLiteral("pasted-config-message"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->hide();
    section->addRow(m_message);

    // Name lookup before "::" skips variables, so text::isBlank finds the namespace despite the
    // local pointer called text.
    connect(m_text, &QPlainTextEdit::textChanged, this,
        [this] { m_parse->setEnabled(!text::isBlank(m_text->toPlainText())); });
    connect(m_parse, &QPushButton::clicked, this, &PastedConfigSection::parse);
    connect(text, &CappedPlainTextEdit::pasteCut, this, [this](const QString &told) {
        m_message->setText(told);
        m_message->show();
    });
}

void PastedConfigSection::parse()
{
    m_message->hide();
    const pastedcredentials::Outcome outcome = pastedcredentials::fill(m_form, m_text->toPlainText());
    // Clearing the box sends textChanged, which disables the button again. When nothing was filled
    // the text stays, so it can be corrected and parsed once more. The message is handled
    // separately because it doesn't depend on filled.
    if (outcome.filled)
        m_text->clear();
    if (outcome.message) {
        m_message->setText(*outcome.message);
        m_message->show();
    }
}

} // namespace quorell
