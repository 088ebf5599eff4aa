/*
 * Shows which message is being answered, with a button to stop. setInputs stores the inputs,
 * writes the preview line and shows the banner only if there is a preview. The cancel button calls
 * the stored callback and changes nothing here, so the banner stays until the owner passes inputs
 * without a preview.
 */
#include "ui/composer/ComposerReplyBanner.h"

#include "ui/design/PlainSymbolButton.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/OneLineText.h"
#include "ui/sidebar/SymbolMark.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QHBoxLayout>

namespace quorell {

// The button's symbol size asks for the footnote font directly, because the banner's own font is
// set only in the body, after the children exist.
ComposerReplyBanner::ComposerReplyBanner(QWidget *parent)
    : QWidget(parent)
    , m_text(new OneLineText(this))
    , m_cancel(new PlainSymbolButton(QStringLiteral("xmark.circle.fill"), QFontMetrics(appFootnote(this)).ascent(),
          StoneColor::textSecondary, QStringLiteral("Cancel reply"), this))
{
    setObjectName(QStringLiteral("ComposerReplyBanner"));
    setFont(appFootnote(this));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(8);

    const int glyph = QFontMetrics(font()).ascent();
    row->addWidget(new SymbolMark(QStringLiteral("arrowshape.turn.up.left"), StoneColor::textTertiary, glyph, this), 0,
        Qt::AlignVCenter);

    m_text->setObjectName(QStringLiteral("replyPreview"));
    m_text->setFont(appFootnote(this));
    m_text->setColor(StoneColor::textTertiary);
    // Takes what the button leaves, never more: a long preview is cut.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(m_text, 1, Qt::AlignVCenter);

    m_cancel->setObjectName(QStringLiteral("composer-cancel-reply"));
    m_cancel->setAccessibleDescription(QStringLiteral("Stops replying to the selected message"));
    m_cancel->setFocusPolicy(Qt::TabFocus);
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        // Called from a copy: ending the reply may lead straight back to setInputs, which replaces
        // the stored function.
        const std::function<void()> cancel = m_inputs.onCancelReply;
        if (cancel)
            cancel();
    });
    setInputs({});
}

void ComposerReplyBanner::setInputs(const ComposerReplyInputs &inputs)
{
    m_inputs = inputs;
    // A preview of "Hi" reads "Replying to: Hi". An empty but present preview leaves the prefix
    // alone, and the banner still shows.
    m_text->setText(inputs.replyingToPreview ? QStringLiteral("Replying to: ") + *inputs.replyingToPreview : QString());
    setVisible(inputs.replyingToPreview.has_value());
}

QString ComposerReplyBanner::text() const
{
    return m_text->text();
}

} // namespace quorell
