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
    m_ids = ids;
    m_index.clear();
    m_index.reserve(m_ids.size());
    for (qsizetype i = 0; i < m_ids.size(); ++i)
        m_index.insert(m_ids.at(i), i);
    // Heights of entries that went are of no more use.
    for (auto it = m_measured.begin(); it != m_measured.end();)
        it = m_index.contains(it.key()) ? std::next(it) : m_measured.erase(it);
    m_dirty = true;
}

qsizetype TimelineWindow::indexOf(const QString &id) const
{
    return m_index.value(id, -1);
}

void TimelineWindow::setWidth(int width)
{
    if (std::exchange(m_width, width) != width)
        m_dirty = true;
}

void TimelineWindow::setMeasured(const QString &id, int height)
{
    if (!m_index.contains(id))
        return;
    const Measure measure{.height = height, .width = m_width};
    auto it = m_measured.find(id);
    if (it != m_measured.end() && it->height == measure.height && it->width == measure.width)
        return;
    m_measured.insert(id, measure);
    m_dirty = true;
}

void TimelineWindow::update() const
{
    if (!m_dirty)
        return;
    m_dirty = false;
    qint64 sum = 0;
    qsizetype measuredHere = 0;
    for (const Measure &measure : m_measured) {
        if (measure.width == m_width) {
            sum += measure.height;
            ++measuredHere;
        }
    }
    const int estimate = measuredHere > 0 ? int(sum / measuredHere) : defaultEstimate;
    m_tops.resize(m_ids.size() + 1);
    int top = 0;
    for (qsizetype i = 0; i < m_ids.size(); ++i) {
        m_tops[i] = top;
        const auto it = m_measured.constFind(m_ids.at(i));
        top += (it == m_measured.cend() ? estimate : it->height) + m_spacing;
    }
    m_tops[m_ids.size()] = top;
}

int TimelineWindow::heightAt(qsizetype index) const
{
    update();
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
    return topAt(last) - topAt(first) - m_spacing;
}

qsizetype TimelineWindow::indexAt(int y) const
{
    if (m_ids.isEmpty())
        return -1;
    update();
    // The last entry whose top is at or above y.
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cbegin() + count(), y);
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
