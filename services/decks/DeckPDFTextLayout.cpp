/*
 * Breaks a text into measured lines once and then cuts pages from them. The constructor lays out
 * each paragraph and records every line's start and height in m_lines; neededHeight, frame and
 * draw only walk that list. All three add the paragraph spacing by the same rule, before a
 * paragraph's first line unless the walk starts there, and have to stay in step or the drawn text
 * leaves the height that frame measured. fittedDeckPDFTextLayout picks the size, and a frame's end
 * is the location to ask the next frame for.
 */
#include "services/decks/DeckPDFTextLayout.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtGui/QTextOption>

#include <algorithm>
#include <cmath>

namespace quorell {

namespace {

// Lines are compared with room to spare for rounding in their sums.
constexpr double kDeckPDFFitTolerance = 0.001;

QFont deckPDFFont(const DeckPDFTextStyle &style)
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Helvetica")});
    font.setPointSizeF(style.size);
    font.setBold(style.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Where the paragraph that starts at from ends, and where the next one
// starts.
std::pair<qsizetype, qsizetype> deckPDFParagraphEnd(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // CR LF is one break: in "a\r\nb" from 0 the paragraph ends at 1 and the next starts at 3.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            return {i, i + 2};
        if (c == u'\n' || c == u'\r' || c == u'\u0085' || c == u'\u2029')
            return {i, i + 1};
    }
    // The -1 ends the constructor's loop. A text that ends in a break still gets a last, empty
    // paragraph.
    return {text.size(), -1};
}

// Qt scales a tab stop by the font's resolution over the screen's (3/4 for
// the PDF's 72 units an inch against 96): the position to give so that the
// stop lands at x on device, measured rather than assumed, since the
// screen's resolution varies.
double deckPDFTabPosition(double x, const QFont &font, QPaintDevice *device)
{
    constexpr double probe = 1000;
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setTabs({QTextOption::Tab(probe, QTextOption::LeftTab)});
    QTextLayout layout(QStringLiteral("\t"), font, device);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(4 * probe);
    layout.endLayout();
    const double landed = line.cursorToX(1);
    // A probe of 1000 that lands at 750 turns a wanted 30 into 40; with nothing measured, x is
    // used as it is.
    return landed > 0 ? x * probe / landed : x;
}

} // namespace

DeckPDFTextLayout::DeckPDFTextLayout(const QString &text, const DeckPDFTextStyle &style, double width,
    QPaintDevice *device)
    : m_style(style)
    , m_textLength(text.size())
    , m_paragraphSpacing(0.35 * style.size)
{
    const QFont font = deckPDFFont(style);
    const double headIndent = style.bulleted ? 1.1 * style.size : 0;
    QTextOption option;
    option.setAlignment(style.center ? Qt::AlignHCenter : Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    if (style.bulleted)
        option.setTabs({QTextOption::Tab(deckPDFTabPosition(headIndent, font, device), QTextOption::LeftTab)});

    qsizetype start = 0;
    while (start >= 0) {
        const auto [end, next] = deckPDFParagraphEnd(text, start);
        auto layout = std::make_unique<QTextLayout>(text.mid(start, end - start), font, device);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        for (int index = 0;; ++index) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            // The first line starts at the edge with its bullet and tab; later ones are indented
            // to the tab stop and lose that width.
            const double indent = index == 0 ? 0 : headIndent;
            line.setLeadingIncluded(true);
            // The line is laid out here, so its height is read only afterwards; the floor of 1
            // keeps a narrow box from giving a width of zero or less.
            line.setLineWidth(std::max(1.0, width - indent));
            // y stays 0 since draw stacks the lines: a page may start at any of them.
            line.setPosition(QPointF(indent, 0));
            m_lines.append(Line{.paragraph = qsizetype(m_paragraphs.size()),
                .lineInParagraph = index,
                .start = start + line.textStart(),
                .height = line.height()});
        }
        layout->endLayout();
        m_paragraphs.push_back(std::move(layout));
        start = next;
    }
}

DeckPDFTextLayout::~DeckPDFTextLayout() = default;

double DeckPDFTextLayout::neededHeight() const
{
    double height = 0;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (i > 0 && m_lines.at(i).lineInParagraph == 0)
            height += m_paragraphSpacing;
        height += m_lines.at(i).height;
    }
    return height;
}

DeckPDFTextLayout::Frame DeckPDFTextLayout::frame(qsizetype location, double height) const
{
    // Starts rise through m_lines, so this finds the line that begins at location; a location
    // inside a line goes to the next line.
    const auto first = std::lower_bound(m_lines.cbegin(), m_lines.cend(), location,
        [](const Line &line, qsizetype at) { return line.start < at; });
    Frame frame;
    frame.firstLine = first - m_lines.cbegin();
    frame.endLine = frame.firstLine;
    double used = 0;
    for (qsizetype i = frame.firstLine; i < m_lines.size(); ++i) {
        const double spacing = i > frame.firstLine && m_lines.at(i).lineInParagraph == 0 ? m_paragraphSpacing : 0;
        // With 24-unit lines of one paragraph and a height of 50, 48 fits and 72 doesn't, so the
        // frame holds two.
        const bool fits = used + spacing + m_lines.at(i).height <= height + kDeckPDFFitTolerance;
        // The first line is taken even when it is too tall, so a frame with lines left moves on
        // and paging can't stall.
        if (!fits && i > frame.firstLine)
            break;
        used += spacing + m_lines.at(i).height;
        frame.endLine = i + 1;
        if (!fits)
            break;
    }
    frame.end = frame.endLine < m_lines.size() ? m_lines.at(frame.endLine).start : m_textLength;
    return frame;
}

void DeckPDFTextLayout::draw(QPainter &painter, const Frame &frame, QPointF topLeft) const
{
    painter.save();
    painter.setPen(m_style.colour);
    double y = 0;
    for (qsizetype i = frame.firstLine; i < frame.endLine; ++i) {
        const Line &line = m_lines.at(i);
        if (i > frame.firstLine && line.lineInParagraph == 0)
            y += m_paragraphSpacing;
        m_paragraphs.at(size_t(line.paragraph))->lineAt(line.lineInParagraph).draw(&painter, topLeft + QPointF(0, y));
        y += line.height;
    }
    painter.restore();
}

std::shared_ptr<const DeckPDFTextLayout> fittedDeckPDFTextLayout(const QString &text, DeckPDFTextStyle style,
    QSizeF box, QPaintDevice *device)
{
    auto layout = std::make_shared<const DeckPDFTextLayout>(text, style, box.width(), device);
    // A smaller size breaks lines elsewhere, so each step lays the whole text out again: 26, 23.4,
    // 21.06 and so on while above the minimum, where max stops the last step. Text still too tall
    // at the minimum is returned as it is, for frame to spread over pages.
    while (std::ceil(layout->neededHeight()) > box.height() && style.size > kDeckPDFMinimumTextSize) {
        style.size = std::max(0.9 * style.size, kDeckPDFMinimumTextSize);
        layout = std::make_shared<const DeckPDFTextLayout>(text, style, box.width(), device);
    }
    return layout;
}

} // namespace quorell
