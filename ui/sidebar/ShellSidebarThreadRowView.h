#pragma once

#include "models/workspace/Thread.h"
#include "models/workspace/ThreadSearch.h"
#include "ui/sidebar/SidebarButton.h"
#include "viewmodels/sidebar/ConversationActivity.h"

#include <optional>

namespace quorell {

class Clock;
class ConversationActivityCaption;
class ConversationActivityGlyph;
class ShellSidebarThreadTitleLine;
class ThreadSearchExcerpt;

// One row of the sidebar's thread list: the activity's glyph beside a column
// of the title line (the title, cut to fit, and the row's date at the far
// end, on one baseline), the activity's caption and, while searching, the
// excerpt of a summary hit. Screen readers see one element named by the
// title, described by the date and excerpt, whose value is the activity's
// label. A selected row is filled as the sidebar's place rows are; its
// marks and texts take the emphasised colours while the window is key.
// Clicks and Return press it; the context menu is asked for by signal.
class ShellSidebarThreadRowView final : public SidebarButton
{
    Q_OBJECT

public:
    struct Values
    {
        Thread thread;
        QString title;
        QString date;
        std::optional<ConversationActivity> activity;
        std::optional<HighlightedText> excerpt;
    };

    // clock outlives the row; the glyph's ring turns by it.
    explicit ShellSidebarThreadRowView(const Clock &clock, QWidget *parent = nullptr);

    const Values &values() const { return m_values; }
    const Thread &thread() const { return m_values.thread; }
    void setValues(Values values);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // Selected in a key window: the fill is the accent.
    bool isProminent() const;

    const ConversationActivityGlyph &glyph() const { return *m_glyph; }
    const ConversationActivityCaption &caption() const { return *m_caption; }
    const ThreadSearchExcerpt &excerpt() const { return *m_excerpt; }

    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The context menu was asked for, by mouse or keyboard, at a global point.
    void menuRequested(const QPoint &globalPosition);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void applyProminence();
    void placeGlyph();

    Values m_values;
    bool m_selected = false;
    ConversationActivityGlyph *m_glyph;
    ShellSidebarThreadTitleLine *m_titleLine;
    ConversationActivityCaption *m_caption;
    ThreadSearchExcerpt *m_excerpt;
    QWidget *m_glyphSpacer;
};

// The title and the date of a thread row on one baseline: the title in the
// subheadline's medium weight, cut with an ellipsis, then at least 8 pixels
// and the date in the caption font at the trailing end.
class ShellSidebarThreadTitleLine final : public QWidget
{
    Q_OBJECT

public:
    explicit ShellSidebarThreadTitleLine(QWidget *parent = nullptr);

    void setTexts(const QString &title, const QString &date);
    // On the accent fill of a selected row in a key window.
    void setProminent(bool prominent);
    // The title as drawn at the current width.
    QString shownTitle() const;
    // Distance from the top to the shared baseline.
    int baseline() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont m_titleFont;
    QFont m_dateFont;
    QString m_title;
    QString m_date;
    bool m_prominent = false;
};

} // namespace quorell
