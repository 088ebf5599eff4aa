/*
 * Shows one answered approval as a symbol beside wrapped text, built once from the view model in
 * the constructor. Static functions derive the visible markup, the spoken text and the symbol name
 * from the same view model. Afterwards only the colours change: applyColours() runs at the end of
 * construction and again on every palette change.
 */
#include "ui/cards/ApprovalRecordLine.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

QString approvalRecordVerb(const ApprovalRecordViewModel &viewModel)
{
    return viewModel.approved ? QStringLiteral("approved") : QStringLiteral("denied");
}

} // namespace

QString ApprovalRecordLine::shownMarkup(const ApprovalRecordViewModel &viewModel)
{
    // Tested first: an automatic decline has its own sentence, and verb, subject and device are
    // left out.
    if (viewModel.declinedAutomaticallyAfterDays)
        return ApprovalRecordViewModel::declinedAutomaticallyText(*viewModel.declinedAutomaticallyAfterDays)
            .toHtmlEscaped();
    // The label reads this as rich text, so an unescaped "<" in a subject could be taken for a tag
    // and swallow words.
    QString markup = QStringLiteral("You ") + approvalRecordVerb(viewModel) + QStringLiteral(" <b>")
        + viewModel.subject.toHtmlEscaped() + QStringLiteral("</b>");
    if (viewModel.device)
        markup += QStringLiteral(" · on ") + viewModel.device->toHtmlEscaped();
    return markup;
}

QString ApprovalRecordLine::accessibilityText(const ApprovalRecordViewModel &viewModel)
{
    if (viewModel.declinedAutomaticallyAfterDays)
        return ApprovalRecordViewModel::declinedAutomaticallyText(*viewModel.declinedAutomaticallyAfterDays);
    // Not escaped, since this goes out as plain text where "&amp;" would be read literally.
    QString text = QStringLiteral("You ") + approvalRecordVerb(viewModel) + QStringLiteral(": ") + viewModel.subject;
    if (viewModel.device)
        text += QStringLiteral(", on ") + *viewModel.device;
    return text;
}

QString ApprovalRecordLine::symbolName(const ApprovalRecordViewModel &viewModel)
{
    return viewModel.approved ? QStringLiteral("checkmark.circle") : QStringLiteral("xmark.circle");
}

ApprovalRecordLine::ApprovalRecordLine(ApprovalRecordViewModel viewModel, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(std::move(viewModel))
    , m_symbol(new QLabel(this))
    , m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("ApprovalRecordLine"));
    // The row itself carries the whole sentence; both labels are hidden below so that it is not
    // read twice.
    setAccessibleName(accessibilityText(m_viewModel));
    setMaximumWidth(maximumRowWidth);
    const QFont footnote = appFootnote(this);
    setFont(footnote);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    // The symbol sits on the first line of the text, centred on it.
    const QFontMetrics metrics(footnote);
    // The box is a little wider than a capital letter is high, and as tall as one text line.
    // Centring in it, with the box at the top of the row, keeps the symbol on the first line when
    // the text wraps.
    const int side = metrics.capHeight() + 4;
    m_symbol->setObjectName(QStringLiteral("record-symbol"));
    m_symbol->setFixedSize(side, metrics.height());
    m_symbol->setAlignment(Qt::AlignCenter);
    m_symbol->setProperty("symbol", symbolName(m_viewModel));
    hideFromAccessibility(*m_symbol);
    row->addWidget(m_symbol, 0, Qt::AlignTop);

    m_text->setObjectName(QStringLiteral("record-text"));
    // Markup only for the bold subject; every data text in it is escaped.
    m_text->setTextFormat(Qt::RichText);
    m_text->setText(shownMarkup(m_viewModel));
    m_text->setFont(footnote);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    hideFromAccessibility(*m_text);
    row->addWidget(m_text, 1, Qt::AlignTop);
    // Has to come last, as it reads the symbol label's fixed width and changes the palettes of
    // both the finished labels' contents.
    applyColours();
}

void ApprovalRecordLine::applyColours()
{
    const QColor ink = stoneColor(StoneColor::textTertiary, *this);
    const int side = m_symbol->width();
    // The ink is baked into the pixmap, so a palette change needs a new one; the device pixel
    // ratio keeps it sharp on dense screens.
    m_symbol->setPixmap(symbolIcon(symbolName(m_viewModel), ink).pixmap(QSize(side, side), devicePixelRatioF()));
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::Text, ink);
    m_text->setPalette(palette);
}

void ApprovalRecordLine::changeEvent(QEvent *event)
{
    // Setting the text label's palette in applyColours() sends the event to that child, not to
    // this row, so the handler does not call itself again.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

} // namespace quorell
