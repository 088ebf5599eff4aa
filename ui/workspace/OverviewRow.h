#pragma once

#include "models/workspace/ThreadSearch.h"
#include "viewmodels/sidebar/ConversationActivity.h"

#include <QtCore/QString>
#include <QtWidgets/QAbstractButton>

#include <optional>

class QLabel;

namespace quorell {

class Clock;
class ConversationActivityCaption;
class ConversationActivityGlyph;
class ThreadSearchExcerpt;

// What one row of the overview shows.
struct OverviewRowContent
{
    // Drawn at the leading edge; none leaves the space empty.
    std::optional<ConversationActivity> glyph{};
    // A warning triangle in the glyph's place.
    bool showsTriangle = false;
    QString title{};
    // Right-aligned, in practice a day label.
    std::optional<QString> trailing{};
    std::optional<QString> detail{};
    // The caption under the title, also the row's accessible description.
    std::optional<ConversationActivity> detailActivity{};
    // A search excerpt with the query's terms marked.
    std::optional<HighlightedText> excerpt{};
};

// A row of the overview's lists: a glyph, the title with its trailing label,
// and the captions under it, clickable as a whole (clicked). Every text is
// plain; a title or detail too long for its line ends in "…", the whole
// text in the tooltip.
class OverviewRow final : public QAbstractButton
{
    Q_OBJECT

public:
    OverviewRow(const Clock &clock, OverviewRowContent content, QWidget *parent = nullptr);

    const OverviewRowContent &content() const { return m_content; }
    void setContent(OverviewRowContent content);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();
    // The title and detail, each cut to its line with the whole text in a tooltip.
    void showTexts();
    void applyColors();

    OverviewRowContent m_content;
    ConversationActivityGlyph *m_glyph;
    QLabel *m_triangle;
    QLabel *m_title;
    QLabel *m_trailing;
    QLabel *m_detail;
    ConversationActivityCaption *m_caption;
    ThreadSearchExcerpt *m_excerpt;
    bool m_hovered = false;
};

} // namespace quorell
