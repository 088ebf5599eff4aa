/*
 * Shows code as a rounded panel: a header with an optional language label and a copy button, above
 * a scroll area holding the unwrapped text. The view model is the one source for both halves:
 * setViewModel compares the new model with the old and calls showLanguage or showCode only for
 * what changed, the same methods the constructor fills the widgets with. Copying reads the model
 * too, not the text on show. paintEvent draws the panel behind the child widgets.
 */
#include "ui/markdown/CodeBlockView.h"

#include "base/text/Whitespace.h"
#include "platform/clipboard/SystemClipboard.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/FocusRing.h"
#include "ui/design/FontPixelSize.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/design/TypographyVariant.h"
#include "ui/markdown/MarkdownViewScrollArea.h"
#include "ui/markdown/StyledTextView.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr qreal codeBlockRadius = 8;
constexpr int codeBlockInset = 4;

// The body text size in the system's monospaced design, whatever typeface
// the person chose for prose.
QFont codeBlockFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setFontPixelSize(font, baseSize(TextStyle::body));
    return font;
}

// The symbol on a small rounded fill, its whole rectangle clickable.
class CodeBlockCopyButton final : public QAbstractButton
{
public:
    explicit CodeBlockCopyButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Tab reaches the button, but a click does not take the focus from where it was.
        setFocusPolicy(Qt::TabFocus);
    }

    // A symbol of 12 with 8 of padding on each side makes 28 by 28; paintEvent takes the same 8
    // off each edge to get back to 12.
    QSize sizeHint() const override { return {12 + 2 * 8, 12 + 2 * 8}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isDown() ? 0.6 : 1);
        painter.fillPath(roundedShape(QRectF(rect()), 4), stoneColor(StoneColor::surface, *this));
        const QIcon icon = symbolIcon(u"doc.on.doc", stoneColor(StoneColor::text, *this));
        icon.paint(&painter, rect().adjusted(8, 8, -8, -8));
        // The dimming of a pressed button covers its fill and symbol; the focus ring is drawn at
        // full strength.
        painter.setOpacity(1);
        if (showsKeyboardFocus(*this))
            paintFocusRing(painter, QRectF(rect()), 4, *this, stoneColor(StoneColor::surface, *this));
    }
};

} // namespace

CodeBlockViewModel::CodeBlockViewModel(QString code, const std::optional<QString> &language)
    : code(std::move(code))
    , language(text::trimmedNonEmpty(language))
{
}

CodeBlockView::CodeBlockView(CodeBlockViewModel viewModel, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(std::move(viewModel))
{
    setObjectName(QStringLiteral("CodeBlockView"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("code-block-header"));
    auto *headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(10, 4, 6, 4);
    headerLayout->setSpacing(8);
    // The stretch pushes the button to the trailing edge. showLanguage later inserts its label at
    // index 0, ahead of the stretch, and so at the leading edge.
    headerLayout->addStretch(1);
    headerLayout->addSpacing(8);
    m_copy = new CodeBlockCopyButton(m_header);
    m_copy->setObjectName(QStringLiteral("code-block-copy"));
    m_copy->setAccessibleDescription(QStringLiteral("Copies the exact code body without Markdown fence markers."));
    connect(m_copy, &QAbstractButton::clicked, this, [this] { copyCode(); });
    headerLayout->addWidget(m_copy);
    layout->addWidget(m_header);

    auto *codeArea = new QWidget(this);
    auto *codeLayout = new QVBoxLayout(codeArea);
    // With the scroll area's inset, 10 points around the code; the inset keeps
    // the scroll bar inside the rounded corners and off the border.
    codeLayout->setContentsMargins(10 - codeBlockInset, 10, 10 - codeBlockInset, 10 - codeBlockInset);
    m_code = new StyledTextView(codeArea);
    m_code->setObjectName(QStringLiteral("code-block-text"));
    // Long lines keep their full width, which the scroll area then scrolls sideways.
    m_code->setWrapping(false);
    m_code->setFont(codeBlockFont());
    showCode();
    codeLayout->addWidget(m_code, 0, Qt::AlignLeading | Qt::AlignTop);
    m_scroll = new MarkdownViewScrollArea(codeArea, this);
    m_scroll->setObjectName(QStringLiteral("code-block-scroll"));
    auto *inset = new QVBoxLayout;
    // There is no inset on top, where the code layout's margin is already the full 10; the other
    // sides add 4 here to the 6 there.
    inset->setContentsMargins(codeBlockInset, 0, codeBlockInset, codeBlockInset);
    inset->addWidget(m_scroll);
    layout->addLayout(inset);
    // Comes last because it names both the copy button and the scroll area, which must exist by
    // then.
    showLanguage();
}

void CodeBlockView::setViewModel(CodeBlockViewModel viewModel)
{
    // Both comparisons must come before the move, which overwrites the old model.
    const bool languageChanged = viewModel.language != m_viewModel.language;
    const bool codeChanged = viewModel.code != m_viewModel.code;
    m_viewModel = std::move(viewModel);
    if (languageChanged)
        showLanguage();
    if (codeChanged)
        showCode();
}

void CodeBlockView::showLanguage()
{
    const std::optional<QString> &language = m_viewModel.language;
    setAccessibleName(language ? QStringLiteral("Code block, ") + *language : QStringLiteral("Code block"));
    // A stop the keyboard scrolls wide code by, told as the block it shows.
    m_scroll->setAccessibleName(accessibleName());
    const QString copyLabel =
        language ? QStringLiteral("Copy ") + *language + QStringLiteral(" code") : QStringLiteral("Copy code");
    m_copy->setAccessibleName(copyLabel);
    m_copy->setToolTip(copyLabel);
    if (!language) {
        if (m_language) {
            // deleteLater waits for the event loop, so the label is hidden at once. With the
            // pointer cleared below, a later language makes a new label.
            m_language->hide();
            m_language->deleteLater();
        }
        m_language = nullptr;
        return;
    }
    if (!m_language) {
        m_language = new QLabel(m_header);
        m_language->setObjectName(QStringLiteral("code-block-language"));
        m_language->setTextFormat(Qt::PlainText);
        m_language->setFont(appFont(this, TextStyle::caption, FontWeight::semibold));
        m_language->setForegroundRole(QPalette::PlaceholderText);
        // The block's accessible name already carries the language, so a screen reader would meet
        // it twice.
        hideFromAccessibility(*m_language);
        // The cast holds because the constructor gives the header a QHBoxLayout.
        static_cast<QHBoxLayout *>(m_header->layout())->insertWidget(0, m_language);
        m_language->show();
    }
    m_language->setText(*language);
}

// The space stands in only on show: the model's code stays empty, and that is what copyCode
// copies.
void CodeBlockView::showCode()
{
    // An empty body still shows one line.
    m_code->setStyledText({.text = m_viewModel.code.isEmpty() ? QStringLiteral(" ") : m_viewModel.code});
}

void CodeBlockView::copyCode() const
{
    // Setting the text replaces every format the clipboard held.
    SystemClipboard().setText(m_viewModel.code, false);
}

void CodeBlockView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor fill = stoneColor(StoneColor::surface, *this);
    QColor border = stoneColor(StoneColor::border, *this);
    border.setAlphaF(0.75F);
    const QRect header = m_header->geometry();
    // The list carries the colors and header rectangle that the lambda paints with. Its fill value
    // is taken before the lambda, which holds fill by reference, changes the alpha.
    m_panel.draw(painter, *this,
        {qreal(fill.rgba()), qreal(border.rgba()), qreal(header.x()), qreal(header.y()), qreal(header.width()),
            qreal(header.height())},
        [&](QPainter &panel) {
            panel.setRenderHint(QPainter::Antialiasing);
            const QRectF bounds(rect());
            panel.save();
            panel.setClipPath(roundedShape(bounds, codeBlockRadius));
            fill.setAlphaF(0.82F);
            panel.fillRect(bounds, fill);
            fill.setAlphaF(1);
            // The header is filled a second time, now opaque, over the body's 0.82, so it stands
            // out from the code below.
            panel.fillRect(QRectF(header), fill);
            // Drops the clip before the border is stroked, so that the clip's edge does not cut
            // into the line.
            panel.restore();
            strokeInsideEdge(panel, bounds, codeBlockRadius, border);
        });
}

} // namespace quorell
