/*
 * Builds the Teams section for Linear and the Channels section for Slack, whose widgets are made
 * once and then updated in place. Each section has a refresh function that reads the page's
 * binding and sets the rows and the footer from it. followWyrleAppBinding runs that function at
 * once and again at each publish of the apps, so the widgets it touches must exist before the
 * call. Choosing is handed to the context's chooser, and only the direct messages box saves a
 * change from here.
 */
#include "ui/connections/WyrleAppListSections.h"

#include "ui/connections/WyrleAppResourceSections.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/connections/WyrleAppDetailModel.h"
#include "viewmodels/connections/WyrleAppDetailTexts.h"
#include "viewmodels/connections/WyrleConnectedAppsModel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

// The section's first row: its button at the leading edge.
QPushButton *addWyrleAppChooseButton(SettingsFormSection &section, const QString &text, const QString &name)
{
    auto *row = new QWidget(&section);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *button = new QPushButton(text, row);
    button->setObjectName(name);
    button->setFlat(true);
    // Keeps Enter in a surrounding dialog from pressing this button.
    button->setAutoDefault(false);
    button->setIcon(symbolIcon(u"plus.circle.fill", stoneColor(StoneColor::accent, section)));
    layout->addWidget(button);
    layout->addStretch(1);
    section.addRow(row);
    return button;
}

// One plain-text row per item, kept while the items stay the same.
class WyrleAppItemRows final : public QWidget
{
public:
    explicit WyrleAppItemRows(QString rowName, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_rowName(std::move(rowName))
        , m_layout(new QVBoxLayout(this))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
    }

    // items: id and text of each row, in order.
    void show(const QList<std::pair<QString, QString>> &items)
    {
        // m_items starts out empty, so a first call with no items would look unchanged; m_built
        // lets it through, and the widget gets hidden below.
        if (items == m_items && m_built)
            return;
        m_built = true;
        m_items = items;
        // takeAt only detaches the layout item, and the label would stay on as a child of this
        // widget, so both are deleted.
        while (QLayoutItem *item = m_layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const auto &[id, text] : items) {
            auto *row = new QLabel(text, this);
            // By default a label guesses the format, and a name with markup in it would be drawn
            // as rich text.
            row->setTextFormat(Qt::PlainText);
            row->setObjectName(m_rowName);
            row->setProperty("itemId", id);
            m_layout->addWidget(row);
        }
        // With no items the empty widget is hidden instead of being left as a blank row.
        setVisible(!items.isEmpty());
    }

private:
    QString m_rowName;
    QVBoxLayout *m_layout;
    QList<std::pair<QString, QString>> m_items;
    bool m_built = false;
};

// Runs refresh now and at every publish of the apps.
template <typename Refresh>
void followWyrleAppBinding(QWidget &owner, const WyrleAppSectionContext &context, Refresh refresh)
{
    // The first run fills the section right away, without waiting for a publish.
    refresh();
    // The owner is the connection's context object, so the connection ends with it and refresh
    // can't run on widgets that went away with the section.
    QObject::connect(&context.apps(), &WyrleConnectedAppsModel::changed, &owner,
        [refresh](WyrleConnectedAppsModel::Field field) {
            if (field == WyrleConnectedAppsModel::Field::apps)
                refresh();
        });
}

} // namespace

void addLinearTeamsSection(SettingsForm &form, const WyrleAppSectionContext &context)
{
    SettingsFormSection *section = form.addSection(QStringLiteral("Teams"));
    section->setObjectName(QStringLiteral("wyrleAppTeams"));
    QPushButton *choose =
        addWyrleAppChooseButton(*section, QStringLiteral("Choose Teams…"), QStringLiteral("wyrleAppChooseTeams"));
    QObject::connect(choose, &QPushButton::clicked, section,
        [choose = context.choose] { choose(WyrleAppChooser::teams); });
    auto *rows = new WyrleAppItemRows(QStringLiteral("wyrleAppTeam"), section);
    section->addRow(rows);
    WyrleAppDetailModel &page = context.page;
    const QString wyrleName = context.wyrle.name;
    // The page is captured by reference and must outlive the section; the name is a copy.
    followWyrleAppBinding(*section, context, [section, rows, &page, wyrleName] {
        const std::optional<WyrleAppBinding> binding = page.binding();
        QList<std::pair<QString, QString>> items;
        // An unbound app, a binding without teams and an empty team list all end as no items, and
        // the footer is told there are none.
        if (binding) {
            for (const WyrleAppResources::LinearTeam &team :
                binding->resourceConfig.teams.value_or(QList<WyrleAppResources::LinearTeam>{}))
                items.append({team.id, team.name});
        }
        rows->show(items);
        section->setFooter(wyrleAppTeamsFooter(wyrleName, !items.isEmpty()));
    });
}

void addSlackChannelsSection(SettingsForm &form, const WyrleAppSectionContext &context)
{
    SettingsFormSection *section = form.addSection(QStringLiteral("Channels"));
    section->setObjectName(QStringLiteral("wyrleAppChannels"));
    QPushButton *choose =
        addWyrleAppChooseButton(*section, QStringLiteral("Choose Channels…"), QStringLiteral("wyrleAppChooseChannels"));
    QObject::connect(choose, &QPushButton::clicked, section,
        [choose = context.choose] { choose(WyrleAppChooser::channels); });
    auto *rows = new WyrleAppItemRows(QStringLiteral("wyrleAppChannel"), section);
    section->addRow(rows);
    auto *directMessages = new QCheckBox(QStringLiteral("Direct messages"), section);
    directMessages->setObjectName(QStringLiteral("wyrleAppDirectMessages"));
    section->addRow(directMessages);

    WyrleAppDetailModel &page = context.page;
    const QString wyrleName = context.wyrle.name;
    // Kept under a name because it serves twice: after a click on the box and at each publish.
    // Both uses take a copy.
    const auto refresh = [section, rows, directMessages, &page, wyrleName] {
        const std::optional<WyrleAppBinding> binding = page.binding();
        QList<std::pair<QString, QString>> items;
        // Stays off when the app isn't bound or the setting was never stored.
        bool dms = false;
        if (binding) {
            for (const WyrleAppResources::SlackChannel &channel :
                binding->resourceConfig.channels.value_or(QList<WyrleAppResources::SlackChannel>{}))
                items.append({channel.id, QStringLiteral("#") + channel.name});
            dms = binding->resourceConfig.includeDms.value_or(false);
        }
        rows->show(items);
        // setChecked emits toggled when the state changes; the blocker keeps this update silent
        // until the function returns.
        const QSignalBlocker blocker(directMessages);
        directMessages->setChecked(dms);
        section->setFooter(wyrleAppChannelsFooter(wyrleName, !items.isEmpty(), dms));
    };
    // The switch shows what is stored: it moves once the saved change is
    // reloaded, and goes back at once meanwhile.
    QObject::connect(directMessages, &QCheckBox::clicked, section, [&page, refresh](bool on) {
        page.setDirectMessages(on);
        refresh();
    });
    // Comes last because it runs refresh immediately, which needs the rows and the box in place.
    followWyrleAppBinding(*section, context, refresh);
}

} // namespace quorell
