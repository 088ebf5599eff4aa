/*
 * Keeps the ids in order and a hash from each id to its number and last measured height, and
 * derives from them a list of tops that answers the geometry questions. Changes to ids, width or
 * heights only mark that list dirty; the next question that needs it rebuilds it once in update.
 * Finding an entry by position is then a binary search.
 */
#include "ui/thread/TimelineWindow.h"

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

// Until a row of the thread was measured: about a two-line message.
constexpr int defaultEstimate = 96;

} // namespace

TimelineWindow::TimelineWindow(int spacing)
    : m_spacing(spacing)
{
}

void TimelineWindow::setIds(const QStringList &ids)
{
    if (ids == m_ids)
        return;
    m_dirty = true;
    // A page of older entries put in front, or entries appended, number only
    // themselves: a long timeline's ids are not all hashed again at each.
    const qsizetype kept = m_ids.size();
    const qsizetype added = ids.size() - kept;
    if (kept > 0 && added > 0) {
        if (std::equal(m_ids.cbegin(), m_ids.cend(), ids.cbegin() + added)) {
            m_ids = ids;
            // With 3 ids numbered from 0 and 2 put in front, the first number becomes -2 and the
            // new ids get -2 and -1; the old first id keeps 0 and is found at index 0 - (-2) = 2.
            m_firstNumber -= added;
            // A repeated id stops the short way, and everything is numbered afresh below.
            if (numberIds(0, added))
                return;
        } else if (std::equal(m_ids.cbegin(), m_ids.cend(), ids.cbegin())) {
            m_ids = ids;
            if (numberIds(kept, ids.size()))
                return;
        }
    }
    m_ids = ids;
    numberAllIds();
}

bool TimelineWindow::numberIds(qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        const QString &id = m_ids.at(i);
        if (m_places.contains(id))
            return false;
        m_places.insert(id, Place{.number = m_firstNumber + i});
    }
    return true;
}

void TimelineWindow::numberAllIds()
{
    // Heights of entries that went are of no more use; an id twice is found
    // at its last place.
    QHash<QString, Place> places;
    places.reserve(m_ids.size());
    m_firstNumber = 0;
    for (qsizetype i = 0; i < m_ids.size(); ++i) {
        const QString &id = m_ids.at(i);
        Place &place = places[id];
        place.number = i;
        // Measured heights are carried over, so a reordering or removal does not send known rows
        // back to the estimate.
        if (const auto kept = m_places.constFind(id); kept != m_places.cend())
            place.measure = kept->measure;
    }
    m_places = std::move(places);
}

qsizetype TimelineWindow::indexOf(const QString &id) const
{
    const auto found = m_places.constFind(id);
    return found == m_places.cend() ? -1 : found->number - m_firstNumber;
}

void TimelineWindow::setWidth(int width)
{
    if (std::exchange(m_width, width) != width)
        m_dirty = true;
}

void TimelineWindow::setMeasured(const QString &id, int height)
{
    const auto place = m_places.find(id);
    const Measure measure{.height = height, .width = m_width};
    if (place == m_places.end() || place->measure == measure)
        return;
    place->measure = measure;
    m_dirty = true;
}

void TimelineWindow::update() const
{
    if (!m_dirty)
        return;
    m_dirty = false;
    qint64 sum = 0;
    qsizetype measuredHere = 0;
    for (const Place &place : m_places) {
        // Only heights measured at the current width count towards the mean, while those from
        // another width still serve their own entry below.
        if (place.measure.isMeasured() && place.measure.width == m_width) {
            sum += place.measure.height;
            ++measuredHere;
        }
    }
    const int estimate = measuredHere > 0 ? int(sum / measuredHere) : defaultEstimate;
    m_tops.resize(m_ids.size() + 1);
    int top = 0;
    for (qsizetype i = 0; i < m_ids.size(); ++i) {
        // With a spacing of 8 and heights 50 and 70 the tops are 0, 58 and, as the end, 136.
        m_tops[i] = top;
        const auto place = m_places.constFind(m_ids.at(i));
        top += (place != m_places.cend() && place->measure.isMeasured() ? place->measure.height : estimate) + m_spacing;
    }
    m_tops[m_ids.size()] = top;
}

int TimelineWindow::heightAt(qsizetype index) const
{
    update();
    // Unlike topAt, this does not clamp: index must be that of an existing entry.
    return m_tops.at(index + 1) - m_tops.at(index) - m_spacing;
}

int TimelineWindow::topAt(qsizetype index) const
{
    update();
    return m_tops.at(std::clamp<qsizetype>(index, 0, count()));
}

int TimelineWindow::spanHeight(qsizetype first, qsizetype last) const
{
    if (last <= first)
        return 0;
    // The end top includes the spacing after the last entry, which is taken off: 136 - 0 - 8 = 128
    // in the example of two entries.
    return topAt(last) - topAt(first) - m_spacing;
}

qsizetype TimelineWindow::indexAt(int y) const
{
    if (m_ids.isEmpty())
        return -1;
    update();
    // The last entry whose top is at or above y.
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cbegin() + count(), y);
    // With tops 0 and 58, y = 57 gives entry 0, so the spacing belongs to the entry above it; y =
    // 58 gives entry 1, and a negative y is held at 0.
    return std::max<qsizetype>(0, (after - m_tops.cbegin()) - 1);
}

TimelineWindow::Span TimelineWindow::span(int top, int bottom) const
{
    if (m_ids.isEmpty())
        return {};
    const qsizetype first = indexAt(top);
    const qsizetype last = std::max(first, indexAt(bottom)) + 1;
    return {.first = first, .last = last};
}

} // namespace quorell
