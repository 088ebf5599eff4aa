#pragma once

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QTextLayout;

namespace quorell {

// How one text block of a PDF slide is set.
struct DeckPDFTextStyle
{
    double size = 0; // points
    bool bold = false;
    QColor colour{};
    bool center = false;
    // A hanging indent of 1.1 × size for every line but a paragraph's first,
    // with the one tab stop there, so the text after "•\t" lines up.
    bool bulleted = false;
};

// The text of a block set into lines at one size and one width, once; the
// pages it runs over show consecutive runs of these lines. Paragraphs end
// at a line feed, carriage return (CR LF counts as one), U+0085 or U+2029
// and are followed by 0.35 × size of space; U+2028 breaks a line inside its
// paragraph. The type is the bundled DejaVu Sans (Helvetica where it is
// missing), unhinted, so measures are the same on every machine.
class DeckPDFTextLayout
{
public:
    // What a frame shows: lines [firstLine, endLine), and where in the text
    // (UTF-16 units) the next frame starts: the text's length when the frame
    // reaches its end.
    struct Frame
    {
        qsizetype firstLine = 0;
        qsizetype endLine = 0;
        qsizetype end = 0;
    };

    // Measured for device (the PDF's 72 units an inch).
    DeckPDFTextLayout(const QString &text, const DeckPDFTextStyle &style, double width, QPaintDevice *device);
    ~DeckPDFTextLayout();
    DeckPDFTextLayout(const DeckPDFTextLayout &) = delete;
    DeckPDFTextLayout &operator=(const DeckPDFTextLayout &) = delete;

    const DeckPDFTextStyle &style() const { return m_style; }
    qsizetype textLength() const { return m_textLength; }
    qsizetype lineCount() const { return m_lines.size(); }
    // The height the whole text takes, in points.
    double neededHeight() const;

    // The lines from location (the start of a line) that fit height from the
    // top down. A frame too small for even one line still shows that line, so
    // every frame moves the text on and a block always comes to an end.
    Frame frame(qsizetype location, double height) const;

    // Draws the frame's lines with the frame's top-left corner at topLeft
    // (the painter's coordinates, y down) in the style's colour.
    void draw(QPainter &painter, const Frame &frame, QPointF topLeft) const;

private:
    struct Line
    {
        qsizetype paragraph = 0;
        int lineInParagraph = 0;
        qsizetype start = 0;
        double height = 0;
    };

    DeckPDFTextStyle m_style;
    qsizetype m_textLength = 0;
    double m_paragraphSpacing = 0;
    std::vector<std::unique_ptr<QTextLayout>> m_paragraphs;
    QList<Line> m_lines;
};

// The smallest type that a block no longer needs to shrink from: text that
// does not fit at this size runs over further pages instead.
inline constexpr double kDeckPDFMinimumTextSize = 12;

// The text set at style's size, or, while it needs more than boxHeight
// (rounded up to whole points), at 0.9 times the size before, never below
// kDeckPDFMinimumTextSize.
std::shared_ptr<const DeckPDFTextLayout> fittedDeckPDFTextLayout(const QString &text, DeckPDFTextStyle style,
    QSizeF box, QPaintDevice *device);

} // namespace quorell
