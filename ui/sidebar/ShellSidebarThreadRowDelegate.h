#pragma once

#include <QtCore/QHash>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QTimeZone>
#include <QtGui/QFont>
#include <QtGui/QStaticText>
#include <QtWidgets/QAbstractItemDelegate>

#include <optional>
#include <utility>

namespace quorell {

class Clock;
struct ShellSidebarThreadRowValues;

// Paints one row of the sidebar's thread list (ShellSidebarThreadListModel):
// the activity's mark beside a column of the title line (the title in the
// subheadline's medium weight, cut with an ellipsis, and the day label in
// the caption font at the trailing end, on one baseline), the activity's
// caption and, while searching, the excerpt of a summary hit. A selected row
// is filled as the sidebar's place rows are; while the window is key the
// fill is the accent and the marks and texts take its ink. The focus ring
// shows on the current row while the keyboard moved the focus to the list.
// A moving activity's ring turns by the clock; the view repaints it.
class ShellSidebarThreadRowDelegate final : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    // Where a row's parts go inside the row's rectangle.
    struct Geometry
    {
        QRect glyph;
        QRect titleLine;
        // Of the title and the day label.
        int baseline = 0;
        // Empty without an activity, or without an excerpt.
        QRect caption;
        QRect excerpt;
    };

    // clock outlives the delegate; the fonts are the view's until updateFonts().
    ShellSidebarThreadRowDelegate(const Clock &clock, QWidget &view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    Geometry geometry(const ShellSidebarThreadRowValues &values, const QRect &row, Qt::LayoutDirection direction) const;
    int rowHeight(const ShellSidebarThreadRowValues &values, int width) const;
    // The view's font changed.
    void updateFonts();
    // The system's time zone for the rows of the view's paint under way, or
    // none outside one, where each row looks it up.
    void setPaintZone(std::optional<QTimeZone> zone) { m_paintZone = std::move(zone); }

private:
    // A row's title line as last painted: shaping and eliding the texts is
    // most of a row's paint, and rows are painted again unchanged on every
    // scroll, keystroke and turn of a moving ring.
    struct TitleLine
    {
        QString title;
        QString date;
        int width = 0;
        int dateWidth = 0;
        QStaticText titleText;
        QStaticText dateText;
    };
    const TitleLine &titleLine(const QString &threadId, const QString &title, const QString &date, int width) const;
    // An activity's caption cut to width in font: a few labels repeat over
    // many rows, and eliding shapes the whole label.
    struct ElidedCaption
    {
        int width = 0;
        QFont::Weight weight = QFont::Normal;
        QString text;
    };
    const QString &elidedCaption(const QString &label, const QFont &font, int width) const;
    int contentHeight(const ShellSidebarThreadRowValues &values, int width) const;

    const Clock &m_clock;
    QWidget &m_view;
    QFont m_titleFont;
    QFont m_captionFont;
    // Measured with the fonts, as every row's height and layout reads them.
    int m_titleLineHeight = 0;
    int m_titleBaseline = 0;
    int m_captionHeight = 0;
    int m_leastRowHeight = 0;
    qreal m_titleAscent = 0;
    qreal m_captionAscent = 0;
    // By thread id; made with the fonts above.
    mutable QHash<QString, TitleLine> m_titleLines;
    // By label; made with the caption font.
    mutable QHash<QString, ElidedCaption> m_captions;
    std::optional<QTimeZone> m_paintZone;
};

} // namespace quorell
