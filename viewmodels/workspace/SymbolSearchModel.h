#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace quorell {

// The search of an icon picker: the symbols shown for what the person typed.
// Only a change of the trimmed query searches again, a turn of the event
// loop later, so the names of the previous query stay while it runs and an
// answer overtaken by a newer query is dropped. Main thread only.
class SymbolSearchModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { query, results };

    struct Dependencies
    {
        // Catalogue names for a trimmed query, at most a grid's worth.
        std::function<QStringList(const QString &query)> search;
        // Whether this system can draw the symbol; others are left out.
        std::function<bool(const QString &name)> canDraw;
    };

    explicit SymbolSearchModel(Dependencies dependencies, QObject *parent = nullptr);
    ~SymbolSearchModel() override;

    void setQuery(const QString &query);
    const QString &query() const { return m_query; }
    // The query without white space at its ends; searching while not empty.
    QString trimmedQuery() const { return m_query.trimmed(); }
    bool isSearching() const { return !trimmedQuery().isEmpty(); }
    const QStringList &results() const { return m_results; }
    // The grid's names: the results while searching, else the suggestions.
    QStringList shownSymbols(const QStringList &suggested) const;
    // "Results" while searching, else "Suggested".
    QString sectionTitle() const;
    // The line in place of an empty result grid; empty when the grid shows.
    QString noMatchLine() const;
    const TaskHandle &searchTask() const { return m_search; }

Q_SIGNALS:
    void changed(SymbolSearchModel::Field field);

private:
    Dependencies m_deps;
    QString m_query;
    QStringList m_results;
    TaskHandle m_search;
    FieldNotifier<SymbolSearchModel, Field> m_notifier{*this, &SymbolSearchModel::changed};
};

} // namespace quorell
