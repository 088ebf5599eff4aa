/*
 * Shows a symbol, the stop text and an optional Details link in one row. The constructor builds
 * the fixed parts; the symbol is first made by setInputs(), because it depends on the text, so
 * nothing is shown in its place before that call. Later calls reuse the symbol while its name
 * stays the same.
 */
#include "ui/message/StopLine.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/StonePalette.h"
#include "ui/design/TextLinkButton.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "ui/thread/ParticipantChip.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

constexpr int kStopLineSpacing = 12;
constexpr int kStopLineSymbolGap = 6;

} // namespace

StopLine::StopLine(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StopLine"));
    setFont(appFootnote(this));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kStopLineSpacing);

    // Symbol and text share this wrapper, which carries the accessible name for both.
    auto *label = new QWidget;
    label->setObjectName(QStringLiteral("stop-line"));
    m_label = new QHBoxLayout(label);
    m_label->setContentsMargins(0, 0, 0, 0);
    m_label->setSpacing(kStopLineSymbolGap);
    m_text = timelineRowLabel(appFootnote(this), StoneColor::textTertiary);
    m_label->addWidget(m_text, 1, Qt::AlignTop);
    row->addWidget(label, 0, Qt::AlignTop);

    m_details = new TextLinkButton(QStringLiteral("Details"));
    m_details->setObjectName(QStringLiteral("stop-line-details"));
    m_details->setFont(appFootnote(this));
    m_details->setAccessibleDescription(QStringLiteral("Shows the steps before you stopped it"));
    // The handler is read at the time of the click, so this one connection serves whatever
    // setInputs() stored last.
    connect(m_details, &QAbstractButton::clicked, this, [this] {
        if (m_onDetails)
            m_onDetails();
    });
    row->addWidget(m_details, 0, Qt::AlignTop);
    // Takes up the spare width, which keeps the text and the link at the leading edge.
    row->addStretch(1);
}

QString StopLine::symbolName(const QString &text)
{
    // Decided by the exact ending, capitals and full stop included: "Stopped. It may have
    // finished." gives the triangle, while the same text with a space after it gives the circle.
    return text.endsWith(QLatin1String("It may have finished.")) ? QStringLiteral("exclamationmark.triangle")
                                                                 : QStringLiteral("stop.circle");
}

void StopLine::setInputs(const QString &text, std::function<void()> onDetails)
{
    const QString symbol = symbolName(text);
    if (symbol != m_symbolName || !m_symbol) {
        delete m_symbol;
        m_symbol = symbolLabel(symbol, TextStyle::footnote, StoneColor::textTertiary);
        hideFromAccessibility(*m_symbol);
        // Index 0 puts a new symbol before the text, which has been in the layout since
        // construction.
        m_label->insertWidget(0, m_symbol, 0, Qt::AlignTop);
        m_symbolName = symbol;
    }
    m_text->setText(text);
    // The text's parent is the wrapper made in the constructor.
    m_text->parentWidget()->setAccessibleName(text);
    m_onDetails = std::move(onDetails);
    m_details->setVisible(bool(m_onDetails));
}

} // namespace quorell
