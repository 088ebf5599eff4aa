/*
 * Offers one account's Slack channels for ticking and builds the answer from two sources: the
 * fetched list and the channels chosen before. Ticks are kept as ids alone, so names come from the
 * list or, for a channel it lacks, from the earlier choice. fetchList() replaces the list without
 * touching ticks or filter. filtered() and unlisted() give the page its rows, and answer() joins
 * both sources regardless of the filter.
 */
#include "viewmodels/connections/SlackChannelChooserModel.h"

#include "services/wyrles/WyrleResourcePickers.h"
#include "base/async/GuardedAwait.h"

namespace quorell {

namespace {

bool isSlackFilterBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Line breaks are kept: only what a person types beside a name goes.
QString slackFilterNeedle(const QString &filter)
{
    // For a space, Gen and a space, start stops at 1 and end at 4, which leaves gen. With blanks
    // alone start reaches end, the needle is empty and filtered() returns the whole list.
    qsizetype start = 0;
    qsizetype end = filter.size();
    while (start < end && isSlackFilterBlank(filter.at(start)))
        ++start;
    while (end > start && isSlackFilterBlank(filter.at(end - 1)))
        --end;
    return filter.mid(start, end - start).toLower();
}

} // namespace

SlackChannelChooserModel::SlackChannelChooserModel(QString wyrleId, QString accountId,
    QList<WyrleAppResources::SlackChannel> chosen, WyrleResourcePickers &pickers, QObject *parent)
    : ResourceChooserModel(parent)
    , m_wyrleId(std::move(wyrleId))
    , m_accountId(std::move(accountId))
    , m_pickers(pickers)
    , m_previouslyChosen(std::move(chosen))
{
    // Reads the member, as the parameter was moved from above.
    for (const WyrleAppResources::SlackChannel &channel : m_previouslyChosen)
        m_chosen.insert(channel.id);
}

QList<SlackChannelList::Channel> SlackChannelChooserModel::filtered() const
{
    if (!m_list)
        return {};
    const QString needle = slackFilterNeedle(m_filter);
    if (needle.isEmpty())
        return m_list->channels;
    QList<SlackChannelList::Channel> shown;
    for (const SlackChannelList::Channel &channel : m_list->channels) {
        if (channel.name.toLower().contains(needle))
            shown.append(channel);
    }
    return shown;
}

QList<WyrleAppResources::SlackChannel> SlackChannelChooserModel::unlisted() const
{
    // With a whole list, a channel that is missing is gone from Slack, so there is nothing to
    // keep.
    if (!m_list || !m_list->more)
        return {};
    QSet<QString> listed;
    for (const SlackChannelList::Channel &channel : m_list->channels)
        listed.insert(channel.id);
    QList<WyrleAppResources::SlackChannel> missing;
    // Goes through the earlier choice, not the ticks: a row the user unticks stays and can be
    // ticked again.
    for (const WyrleAppResources::SlackChannel &channel : m_previouslyChosen) {
        if (!listed.contains(channel.id))
            missing.append(channel);
    }
    return missing;
}

QString SlackChannelChooserModel::channelsFooter() const
{
    if (!m_list)
        return {};
    // Asked before the partial case, so an empty list gets this sentence even when more is set.
    if (m_list->channels.isEmpty())
        return QStringLiteral("This account can't see any channels.");
    if (m_list->more) {
        return QStringLiteral("Slack has more channels than the %1 listed here, and the rest can't be chosen here yet.")
            .arg(m_list->channels.size());
    }
    return {};
}

void SlackChannelChooserModel::setFilter(QString filter)
{
    m_notifier.assign(m_filter, std::move(filter), Field::filter);
}

void SlackChannelChooserModel::toggle(const QString &channelId)
{
    if (!m_chosen.remove(channelId))
        m_chosen.insert(channelId);
    m_notifier.notify(Field::chosen);
}

QList<WyrleAppResources::SlackChannel> SlackChannelChooserModel::answer() const
{
    // Empty here means not loaded, not that nothing is ticked; isLoaded() tells the two apart.
    if (!m_list)
        return {};
    QList<WyrleAppResources::SlackChannel> kept;
    for (const SlackChannelList::Channel &channel : m_list->channels) {
        if (m_chosen.contains(channel.id))
            kept.append({.id = channel.id, .name = channel.name});
    }
    // Say C1 and C9 were chosen and are still ticked, and Slack lists C2 and C1. A partial list
    // gives C1, C9; a whole one gives C1 alone. C1 takes its name from the list, C9 keeps the
    // stored one.
    for (const WyrleAppResources::SlackChannel &channel : unlisted()) {
        if (m_chosen.contains(channel.id))
            kept.append(channel);
    }
    return kept;
}

QCoro::Task<void> SlackChannelChooserModel::fetchList(CancellationToken token)
{
    QCoro::Task<SlackChannelList> fetch = m_pickers.slackChannels(m_wyrleId, m_accountId, token);
    SlackChannelList list = co_await guarded(this, std::move(fetch));
    m_notifier.assign(m_list, std::move(list), Field::list);
}

} // namespace quorell
