#pragma once

#include "ui/design/StonePalette.h"
#include "ui/markdown/InlineAttributedText.h"
#include "ui/markdown/InlineAttributedTextColors.h"

#include <QtCore/QHash>
#include <QtCore/QSizeF>
#include <QtWidgets/QTextBrowser>

#include <memory>
class QMimeData;
class QTextCharFormat;
class QUrl;

namespace quorell {

// A char format that sets the font's families, size and weight and nothing
// else, so italics, decorations and colours of the text stay.
QTextCharFormat fontFormat(const QFont &font);

// Only https and mailto links leave the app, whatever the text's formats say.
bool isOpenableLink(const QUrl &url);
// Opens url with the system opener when it is openable: the formats it came
// from came from outside, so the scheme is checked again on every click.
void openLink(const QUrl &url);

// Read-only, frameless, selectable styled text that takes its whole height
// for the width it gets. The document is built from the characters and
// formats with a cursor, never from markup. Stone colours of the formats are
// resolved for the view's own appearance. Links are drawn in the accent
// colour and opened, after a second check, with the system opener.
class StyledTextView : public QTextBrowser
{
    Q_OBJECT

public:
    explicit StyledTextView(QWidget *parent = nullptr);
    ~StyledTextView() override;

    void setStyledText(const AttributedText &text);
    const AttributedText &styledText() const { return m_text; }

    // Off: lines never wrap and the view is as wide as its longest line (a
    // scroll area around it scrolls sideways).
    void setWrapping(bool wraps);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void rebuildDocument();
    // The text's size at a width (-1: unwrapped), laid out once per width.
    QSizeF documentSize(int width) const;

    AttributedText m_text;
    bool m_wraps = true;
    // A copy of the document for measuring heights at widths other than the
    // one shown, made when first needed.
    mutable std::unique_ptr<QTextDocument> m_measure;
    // Sizes measured since the text or font last changed: layouts ask
    // again and again, and laying out a long text is what costs.
    mutable QHash<int, QSizeF> m_sizeByWidth;
    mutable qreal m_idealWidth = 0;
};

} // namespace quorell
