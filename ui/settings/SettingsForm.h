#pragma once

#include <QtWidgets/QScrollArea>

class QVBoxLayout;

namespace quorell {

// One group of a settings form: an optional header above its rows, the rows
// on the surface colour with a hairline between them, an optional footer.
class SettingsFormSection final : public QWidget
{
    Q_OBJECT

public:
    SettingsFormSection(const QString &header, const QString &footer, QWidget *parent = nullptr);

    // Takes row over as a child, below the rows before it.
    void addRow(QWidget *row);
    int rowCount() const { return m_rowCount; }

private:
    QWidget *m_rows;
    QVBoxLayout *m_rowLayout;
    int m_rowCount = 0;
};

// The grouped form that settings panes and several sheets lay their
// sections in: sections stacked on the page background, scrolling when
// they are taller than the form, text in the body style unless a row sets
// its own font. It holds no state of its own.
class SettingsForm final : public QScrollArea
{
    Q_OBJECT

public:
    explicit SettingsForm(QWidget *parent = nullptr);

    // A new section below the others; header and footer are left out when empty.
    SettingsFormSection *addSection(const QString &header = {}, const QString &footer = {});
    QList<SettingsFormSection *> sections() const;

private:
    QWidget *m_column;
    QVBoxLayout *m_sections;
};

} // namespace quorell
