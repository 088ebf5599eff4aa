#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QScrollArea>

class QLabel;
class QVBoxLayout;

namespace quorell {

// One group of a settings form: an optional header above its rows, the rows
// on the surface colour with a hairline between those shown, an optional
// footer. Hiding a row hides the hairline beside it; when no row is shown the
// box goes too. The section itself hides like any widget.
class SettingsFormSection final : public QWidget
{
    Q_OBJECT

public:
    SettingsFormSection(const QString &header, const QString &footer, QWidget *parent = nullptr);

    // Takes row over as a child, below the rows before it.
    void addRow(QWidget *row);
    int rowCount() const { return static_cast<int>(m_rowWidgets.size()); }

    // The footer is hidden while its text is empty; ink follows the appearance.
    void setFooter(const QString &text, StoneColor ink = StoneColor::textTertiary);
    // The footer's label, for a screen that names it.
    QLabel *footerLabel() const { return m_footer; }
    // The header's label, for a screen whose header follows its rows; none
    // when made without a header.
    QLabel *headerLabel() const { return m_header; }
    // Takes a control over at the header's trailing end (an add button); for
    // a section made with a header.
    void setHeaderAccessory(QWidget *accessory);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showHairlinesBetweenShownRows();
    void inkFooter(ColorScheme scheme);

    QWidget *m_rows;
    QVBoxLayout *m_rowLayout;
    QLabel *m_footer;
    QLabel *m_header = nullptr;
    StoneColor m_footerInk = StoneColor::textTertiary;
    // m_hairlines[i] lies above m_rowWidgets[i + 1].
    QList<QWidget *> m_rowWidgets;
    QList<QWidget *> m_hairlines;
};

// The grouped form that settings panes and several sheets lay their
// sections in: sections stacked on the page background, scrolling when
// they are taller than the form, text in the body style unless a row sets
// its own font. It holds no state of its own.
class SettingsForm final : public QScrollArea
{
    Q_OBJECT

public:
    // Between two sections, and what a part spaces its own sections by.
    static constexpr int sectionSpacing = 20;

    explicit SettingsForm(QWidget *parent = nullptr);

    // A new section below the others; header and footer are left out when empty.
    SettingsFormSection *addSection(const QString &header = {}, const QString &footer = {});
    // A widget that lays out sections of its own (a column of them, spaced by
    // sectionSpacing), taken over below the others.
    void addPart(QWidget *part);
    QList<SettingsFormSection *> sections() const;

private:
    QWidget *m_column;
    QVBoxLayout *m_sections;
};

} // namespace quorell
