#include "viewmodels/composer/ClaudeUsage.h"

#include "viewmodels/composer/ComposerClaudeChoice.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <cmath>

namespace quorell {

namespace {

constexpr int claudeUsageHotPercent = 80;

// NaN reads as nothing used.
double claudeUsageClamped(double value)
{
    if (!(value > 0))
        return 0;
    return std::min(value, 1.0);
}

int claudeUsagePriority(ClaudeUsage::Reading::Kind kind)
{
    switch (kind) {
    case ClaudeUsage::Reading::Kind::fiveHour:
        return 2;
    case ClaudeUsage::Reading::Kind::week:
        return 1;
    case ClaudeUsage::Reading::Kind::context:
        return 0;
    }
    return 0;
}

QString claudeUsagePercentText(int percent)
{
    return QString::number(percent) + QLatin1Char('%');
}

} // namespace

int ClaudeUsage::Reading::percent() const
{
    return static_cast<int>(std::lround(claudeUsageClamped(fraction) * 100.0));
}

bool ClaudeUsage::Reading::isHot() const
{
    return percent() >= claudeUsageHotPercent;
}

QString ClaudeUsage::Reading::detail(const ClaudeUsage &in) const
{
    if (!resetsAt)
        return claudeUsagePercentText(percent()) + QStringLiteral(" used");
    return claudeUsagePercentText(percent()) + QStringLiteral(" · resets ") + in.resetText(*resetsAt);
}

ClaudeUsage ClaudeUsage::of(const ComposerClaudeChoice &choice, const std::optional<ClaudeContext> &context,
    const QDateTime &now)
{
    ClaudeUsage usage{.now = now};
    if (!choice.isActive() || !choice.runsOnThisMac())
        return usage;
    if (context && context->maxTokens > 0) {
        usage.readings.append(Reading{.kind = Reading::Kind::context,
            .fraction = claudeUsageClamped(static_cast<double>(context->usedTokens)
                / static_cast<double>(context->maxTokens))});
    }
    const std::optional<ClaudeUsageLimits> limits = choice.claudeAccount()->usageLimits;
    if (!limits)
        return usage;
    const auto addWindow = [&](const std::optional<ClaudeLimitWindow> &window, Reading::Kind kind) {
        if (window && window->resetsAt > now) {
            usage.readings.append(Reading{.kind = kind,
                .fraction = claudeUsageClamped(window->utilization),
                .resetsAt = window->resetsAt});
        }
    };
    addWindow(limits->fiveHour, Reading::Kind::fiveHour);
    addWindow(limits->sevenDay, Reading::Kind::week);
    return usage;
}

ClaudeUsage ClaudeUsage::atTime(const QDateTime &moment) const
{
    ClaudeUsage later{.now = moment};
    for (const Reading &reading : readings) {
        if (!reading.resetsAt || *reading.resetsAt > moment)
            later.readings.append(reading);
    }
    return later;
}

std::optional<QDateTime> ClaudeUsage::nextReset() const
{
    std::optional<QDateTime> earliest;
    for (const Reading &reading : readings) {
        if (reading.resetsAt && (!earliest || *reading.resetsAt < *earliest))
            earliest = reading.resetsAt;
    }
    return earliest;
}

QString ClaudeUsage::resetText(const QDateTime &date) const
{
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    if (local.date() == now.toLocalTime().date())
        return locale.toString(local.time(), QLocale::ShortFormat);
    return locale.dayName(local.date().dayOfWeek(), QLocale::LongFormat);
}

std::optional<ClaudeUsage::Reading> ClaudeUsage::chipReading() const
{
    std::optional<Reading> best;
    for (const Reading &reading : readings) {
        if (!reading.isHot())
            continue;
        if (!best || reading.percent() > best->percent()
            || (reading.percent() == best->percent()
                && claudeUsagePriority(reading.kind) > claudeUsagePriority(best->kind))) {
            best = reading;
        }
    }
    if (best)
        return best;
    const auto context = std::find_if(readings.cbegin(), readings.cend(),
        [](const Reading &reading) { return reading.kind == Reading::Kind::context; });
    return context != readings.cend() ? std::optional<Reading>(*context) : std::nullopt;
}

std::optional<ClaudeUsage::Chip> ClaudeUsage::chip() const
{
    const std::optional<Reading> reading = chipReading();
    if (!reading)
        return std::nullopt;
    const int percent = reading->percent();
    const QString percentText = claudeUsagePercentText(percent);
    if (reading->kind == Reading::Kind::context) {
        return Chip{.fraction = reading->fraction,
            .text = percentText,
            .shortText = percentText,
            .isHot = reading->isHot(),
            .accessibilityValue = QStringLiteral("context ") + QString::number(percent) + QStringLiteral(" percent")};
    }
    const QString label = reading->title();
    QString spoken = label + QLatin1Char(' ') + QString::number(percent) + QStringLiteral(" percent");
    if (reading->resetsAt)
        spoken += QStringLiteral(", resets ") + resetText(*reading->resetsAt);
    return Chip{.fraction = reading->fraction,
        .text = label + QLatin1Char(' ') + reading->detail(*this),
        .shortText = percentText,
        .isHot = reading->isHot(),
        .accessibilityValue = spoken};
}

QString ClaudeUsage::footnote() const
{
    const bool contextHot = std::any_of(readings.cbegin(), readings.cend(),
        [](const Reading &reading) { return reading.kind == Reading::Kind::context && reading.isHot(); });
    if (contextHot)
        return QStringLiteral("From your Claude subscription. When the context fills, Claude summarises the "
                              "earlier conversation and carries on.");
    return QStringLiteral("From your Claude subscription.");
}

QString ClaudeUsage::Reading::title() const
{
    switch (kind) {
    case Kind::context:
        return QStringLiteral("This thread’s context");
    case Kind::fiveHour:
        return QStringLiteral("5-hour limit");
    case Kind::week:
        return QStringLiteral("This week");
    }
    return {};
}

} // namespace quorell
