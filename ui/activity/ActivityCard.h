#pragma once

#include "viewmodels/activity/ActivityCardContents.h"

#include <QtWidgets/QWidget>

class QBoxLayout;
class QHBoxLayout;

namespace quorell {

class LinkPreviewLineLabel;
class OneLineText;
class WyrleIcon;

// The general card of an Activity item: a 12-wide glyph column (kept empty
// without a glyph, so texts line up), then the one-line title with the
// trailing text at the right, the wyrle line and at most two lines of
// detail. It reacts to nothing: callers wrap it where it opens something.
// Screen readers read it as one element.
class ActivityCard final : public QWidget
{
    Q_OBJECT

public:
    using DetailStyle = ActivityCardDetailStyle;
    static constexpr int glyphColumnWidth = 12;
    static constexpr qreal cornerRadius = 12;

    // Takes the glyph over as a child; null for none.
    ActivityCard(QWidget *glyph, ActivityCardContents contents, QWidget *parent = nullptr);

    const ActivityCardContents &contents() const { return m_contents; }
    void setContents(const ActivityCardContents &contents);
    QWidget *glyph() const { return m_glyph; }
    // Replaces the glyph (the old one is deleted); null for none.
    void setGlyph(QWidget *glyph);

    // The one label screen readers get.
    QString accessibleText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void apply();

    ActivityCardContents m_contents;
    QWidget *m_glyph = nullptr;
    QWidget *m_glyphBox;
    QBoxLayout *m_glyphLayout;
    QBoxLayout *m_outer;
    OneLineText *m_title;
    OneLineText *m_trailing;
    QHBoxLayout *m_wyrleLine;
    WyrleIcon *m_wyrleIcon = nullptr;
    OneLineText *m_wyrleName;
    LinkPreviewLineLabel *m_detail;
};

} // namespace quorell
