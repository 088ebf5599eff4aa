/*
 * Shows the usage model as a column of form sections in one of three states: a spinner, an error
 * line, or a summary followed by recent activity. There is no partial update: a relevant change
 * discards the sections and builds the column again. The add methods append to m_sections, and
 * rebuild() then puts that list into the layout in order.
 */
#include "ui/settings/UsageTabSections.h"

#include "models/workspace/Usage.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsValueRow.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/settings/UsageEntryTexts.h"
#include "viewmodels/settings/UsageViewModel.h"

#include <QtCore/QLocale>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

QLabel *usageLine(const QString &text, const QFont &font, StoneColor ink, QWidget *parent)
{
    QLabel *label = timelineRowLabel(font, ink, parent);
    label->setText(text);
    return label;
}

} // namespace

UsageTabSections::UsageTabSections(UsageViewModel &model, QTimeZone zone, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_zone(std::move(zone))
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(SettingsForm::sectionSpacing);
    // The two dates left out appear nowhere in these sections; UsageSettingsView shows them in its
    // footer. A change to either therefore costs no rebuild here.
    connect(&m_model, &UsageViewModel::changed, this, [this](UsageViewModel::Field field) {
        if (field != UsageViewModel::Field::lastUpdated && field != UsageViewModel::Field::nextResetDate)
            rebuild();
    });
    rebuild();
}

// Loading is tested first, then the error, so during a reload neither an earlier error nor earlier
// figures stay on screen.
void UsageTabSections::rebuild()
{
    for (QWidget *section : std::as_const(m_sections)) {
        // deleteLater() acts only once control is back in the event loop. Hiding first takes the
        // old section out of view and out of the layout's space, so old and new are not seen
        // together.
        section->hide();
        section->deleteLater();
    }
    m_sections.clear();
    if (m_model.isLoading()) {
        auto *section = new SettingsFormSection({}, {}, this);
        section->setObjectName(QStringLiteral("usage-loading"));
        section->addRow(new SmallSpinner(section));
        m_sections.append(section);
    } else if (m_model.error()) {
        auto *section = new SettingsFormSection({}, {}, this);
        // Only the prefix is translated; the message is shown as the model gives it.
        section->addRow(usageLine(tr("Error: ") + *m_model.error(), appBody(this), StoneColor::error, section));
        m_sections.append(section);
    } else {
        addSummary();
        addRecentActivity();
    }
    for (QWidget *section : std::as_const(m_sections))
        m_column->addWidget(section);
}

// The cost row is there even without a summary. The token count and the notes need one.
void UsageTabSections::addSummary()
{
    auto *section = new SettingsFormSection({}, {}, this);
    section->setObjectName(QStringLiteral("usage-summary"));
    section->addRow(settingsTextRow(tr("Known cost"), m_model.costText(), section));
    if (const std::optional<UsageSummaryResponse> &summary = m_model.summary()) {
        // Grouped by the widget's locale: 1234567 reads 1,234,567 in US English.
        section->addRow(settingsTextRow(tr("Tokens"), locale().toString(summary->totalTokens), section));
        for (const QString &note : usageSummaryNotes(summary))
            section->addRow(usageLine(note, appFootnote(this), StoneColor::textSecondary, section));
    }
    m_sections.append(section);
}

void UsageTabSections::addRecentActivity()
{
    auto *section = new SettingsFormSection(tr("Recent activity"), {}, this);
    section->setObjectName(QStringLiteral("usage-recent"));
    // An empty list gets this one line, and the loop below then adds nothing, so the section is
    // never a bare heading.
    if (m_model.recentEntries().isEmpty())
        section->addRow(usageLine(tr("No recent activity"), appBody(this), StoneColor::textSecondary, section));
    for (const UsageEntryResponse &entry : m_model.recentEntries()) {
        // Formatted once, then used for both the labels and the spoken name, so the two cannot
        // differ.
        const UsageEntryLines lines = usageEntryLines(entry, locale(), m_zone);
        auto *row = new QWidget(section);
        row->setObjectName(QStringLiteral("usage-entry:") + entry.id);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto *leading = new QVBoxLayout;
        leading->setSpacing(4);
        leading->addWidget(usageLine(lines.provider, appBody(this), StoneColor::text, row));
        // An entry without a model or a runner gets no label for it, which leaves no blank line in
        // the row.
        if (lines.model) {
            QFont mono = appFootnote(this);
            // The style hint helps Qt find a fixed-width face where no family answers to this
            // name.
            mono.setFamilies({QStringLiteral("monospace")});
            mono.setStyleHint(QFont::Monospace);
            leading->addWidget(usageLine(*lines.model, mono, StoneColor::textSecondary, row));
        }
        if (lines.runner)
            leading->addWidget(usageLine(*lines.runner, appFootnote(this), StoneColor::textSecondary, row));
        leading->addWidget(usageLine(lines.provenance, appFootnote(this), StoneColor::textSecondary, row));
        leading->addWidget(usageLine(lines.date, appFootnote(this), StoneColor::textSecondary, row));
        // The stretch gives all spare width to this side, which pushes the cost and tokens to the
        // right edge.
        line->addLayout(leading, 1);
        auto *trailing = new QVBoxLayout;
        trailing->setSpacing(4);
        QLabel *cost = usageLine(lines.cost, appBody(this), StoneColor::text, row);
        cost->setAlignment(Qt::AlignRight);
        trailing->addWidget(cost);
        QLabel *tokens = usageLine(lines.tokens, appFootnote(this), StoneColor::textSecondary, row);
        tokens->setAlignment(Qt::AlignRight);
        trailing->addWidget(tokens);
        // Keeps the cost level with the provider's name, however many lines stand on the left.
        trailing->addStretch(1);
        line->addLayout(trailing);
        // Read as one element: the lines in order.
        QStringList spoken{lines.provider};
        // Absent parts are skipped so that the joined name has no empty place between commas. With
        // a model but no runner it runs provider, model, provenance, date, cost, tokens.
        for (const std::optional<QString> &part : {lines.model, lines.runner})
            if (part)
                spoken.append(*part);
        spoken << lines.provenance << lines.date << lines.cost << lines.tokens;
        row->setAccessibleName(spoken.join(QStringLiteral(", ")));
        section->addRow(row);
    }
    m_sections.append(section);
}

} // namespace quorell
