#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace quorell {

// The geometry of a timeline of any length whose rows exist only in and near
// the viewport: every entry's height, as last measured or else estimated, in
// the order shown, with the spacing between entries. Coordinates run from
// the first entry's top. A height measured at another width stands as the
// estimate until the row is measured again.
class TimelineWindow
{
public:
    // Entries [first, last).
    struct Span
    {
        qsizetype first{0};
        qsizetype last{0};

        bool contains(qsizetype index) const { return index >= first && index < last; }
        friend bool operator==(const Span &, const Span &) = default;
    };

    explicit TimelineWindow(int spacing);

    void setIds(const QStringList &ids);
    const QStringList &ids() const { return m_ids; }
    qsizetype indexOf(const QString &id) const;
    qsizetype count() const { return m_ids.size(); }

    void setWidth(int width);
    void setMeasured(const QString &id, int height);

    int heightAt(qsizetype index) const;
    int topAt(qsizetype index) const;
    // The room entries [first, last) take with the spacing between them.
    int spanHeight(qsizetype first, qsizetype last) const;
    int height() const { return spanHeight(0, count()); }

    // The entries that reach into [top, bottom]; at least one when there is any.
    Span span(int top, int bottom) const;
    // The entry at y, the nearest at either end.
    qsizetype indexAt(int y) const;

private:
    struct Measure
    {
        // -1 until measured.
        int height{-1};
        int width{0};

        bool isMeasured() const { return height >= 0; }
        friend bool operator==(const Measure &, const Measure &) = default;
    };
    // An id's number, which entries put in front or appended leave as it is
    // (an entry's index is its number less the first entry's), and its
    // height as last measured.
    struct Place
    {
        qsizetype number{0};
        Measure measure{};
    };

    void update() const;
    // Numbers the ids [from, to) of m_ids in place, unless one is numbered
    // already; false then, with some numbered.
    bool numberIds(qsizetype from, qsizetype to);
    void numberAllIds();

    int m_spacing;
    int m_width{0};
    QStringList m_ids;
    QHash<QString, Place> m_places;
    qsizetype m_firstNumber{0};
    // tops[i] is entry i's top; tops[count] the end past the last spacing.
    mutable QList<int> m_tops;
    mutable bool m_dirty{true};
};

} // namespace quorell
