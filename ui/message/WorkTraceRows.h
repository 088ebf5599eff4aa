#pragma once

#include "models/chat/AgentTask.h"
#include "models/turn/WorkTrace.h"

#include <QtWidgets/QWidget>

#include <map>

class QLabel;
class QVBoxLayout;

namespace quorell {

// A plain-text label of the trace, its text at the top leading corner.
QLabel *workTraceLabel(const QFont &font, const QString &name, QWidget *parent);
// The label's text colour (also while selected text is drawn).
void setWorkTraceInk(QLabel &label, const QColor &ink);

// One titled section of the work trace's list.
class WorkTraceSection final : public QWidget
{
    Q_OBJECT

public:
    WorkTraceSection(const QString &title, QWidget *parent);

    // Puts exactly these rows, children of the section, in this order; rows
    // already in place are not moved.
    void arrange(const QList<QWidget *> &rows);

private:
    QVBoxLayout *m_rows;
};

// A row of the list: one element for screen readers (its accessible name),
// recoloured whenever the appearance changes.
class WorkTraceRow : public QWidget
{
    Q_OBJECT

public:
    WorkTraceRow(const QString &name, QWidget *parent);

protected:
    // Sets the labels' colours for the row's appearance now.
    virtual void applyColours() = 0;
    void changeEvent(QEvent *event) override;
};

// A step: its offset from the turn's start beside its label and its text,
// one element for screen readers. Named "step-<id>".
class WorkTraceStepRow final : public WorkTraceRow
{
    Q_OBJECT

public:
    WorkTraceStepRow(qint64 id, QWidget *parent);

    void setItem(const WorkTrace::Step &step);

private:
    void applyColours() override;

    QLabel *m_offset;
    QLabel *m_label;
    QLabel *m_text;
    bool m_failed{false};
};

// One line of the agent's reasoning. Named "reasoning-<position>".
class WorkTraceReasoningRow final : public WorkTraceRow
{
    Q_OBJECT

public:
    WorkTraceReasoningRow(qsizetype position, QWidget *parent);

    void setItem(const QString &reasoning);

private:
    void applyColours() override;

    QLabel *m_text;
};

// A task of the agent's list with its done mark. Named "task-<id>".
class WorkTraceTaskRow final : public WorkTraceRow
{
    Q_OBJECT

public:
    WorkTraceTaskRow(const QString &id, QWidget *parent);

    void setItem(const AgentTask &task);
    // "checkmark.circle" or "circle".
    QString symbol() const { return m_symbolName; }

private:
    void applyColours() override;

    QLabel *m_symbol;
    QLabel *m_title;
    QString m_symbolName;
};

// The rows of one section, kept by key: a key seen again keeps its row and
// only its content changes; a new key gets a new row, a key gone loses it.
// Repeated keys each keep a row of their own, in order.
template <typename Key, typename Row>
class WorkTraceKeyedRows
{
public:
    explicit WorkTraceKeyedRows(WorkTraceSection &section)
        : m_section(section)
    {
    }

    // keyOf(item, position) gives an item's key.
    template <typename Item, typename KeyOf>
    void show(const QList<Item> &items, KeyOf keyOf)
    {
        std::multimap<Key, Row *> kept;
        QList<QWidget *> ordered;
        for (qsizetype position = 0; position < items.size(); ++position) {
            const Key key = keyOf(items[position], position);
            Row *row = nullptr;
            if (const auto found = m_rows.find(key); found != m_rows.end()) {
                row = found->second;
                m_rows.erase(found);
            } else {
                row = new Row(key, &m_section);
            }
            row->setItem(items[position]);
            kept.emplace(key, row);
            ordered.append(row);
        }
        for (const auto &gone : m_rows)
            delete gone.second;
        m_rows = std::move(kept);
        m_section.arrange(ordered);
        m_section.setVisible(!items.isEmpty());
    }

private:
    WorkTraceSection &m_section;
    std::multimap<Key, Row *> m_rows;
};

} // namespace quorell
