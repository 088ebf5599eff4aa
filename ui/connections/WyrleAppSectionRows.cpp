/*
 * Makes the small widgets and rows that the app sections share, and ties a section to the apps
 * model. The makers give their widget a parent at once, but the caller still has to place it in
 * the form. The push buttons are taken out of auto-default, so Enter in a surrounding dialog does
 * not press them.
 */
#include "ui/connections/WyrleAppSectionRows.h"

#include "models/memory/SavedDocument.h"
#include "ui/connections/WyrleAppBoundSection.h"
#include "ui/connections/WyrleAppResourceSections.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/connections/WyrleConnectedAppsModel.h"

#include <QtGui/QFontDatabase>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace quorell {

namespace {

// The whole 44 × 44 frame takes the click.
constexpr int wyrleAppIconButtonSide = 44;

} // namespace

QPushButton *wyrleAppSymbolButton(const QString &text, const QString &symbol, const QString &objectName,
    QWidget &parent)
{
    auto *button = new QPushButton(text, &parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setIcon(symbolIcon(symbol, stoneColor(StoneColor::accent, parent)));
    return button;
}

QLabel *wyrleAppSecondaryText(const QString &text, const QString &objectName, QWidget &parent)
{
    QLabel *label = timelineRowLabel(appBody(&parent), StoneColor::textSecondary, &parent);
    label->setObjectName(objectName);
    label->setText(text);
    return label;
}

void setWyrleAppFooter(SettingsFormSection &section, const QStringList &lines)
{
    section.footerLabel()->setFont(appFootnote(&section));
    section.setFooter(lines.join(u'\n'));
}

QPushButton *wyrleAppSaveToMemoryButton(const SavedDocumentSource &source, const WyrleAppSectionContext &context,
    QWidget &parent)
{
    auto *button = new QPushButton(&parent);
    button->setObjectName(QStringLiteral("wyrle-app-save-to-memory"));
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setIcon(symbolIcon(u"tray.and.arrow.down", stoneColor(StoneColor::accent, parent)));
    button->setMinimumSize(wyrleAppIconButtonSide, wyrleAppIconButtonSide);
    // The button shows only an icon, so the source's name is what tells several of them apart for
    // a screen reader.
    button->setAccessibleName(QStringLiteral("Save ") + source.name + QStringLiteral(" to Memory"));
    button->setToolTip(QStringLiteral("Save to Memory"));
    // Both are copied, because callers pass a temporary source that is gone before the click.
    QObject::connect(button, &QPushButton::clicked, button, [save = context.saveToMemory, source] { save(source); });
    return button;
}

QLabel *repositoryLabel(const QString &name, QWidget &parent)
{
    auto *label = new QLabel(name, &parent);
    label->setObjectName(QStringLiteral("wyrle-app-repository"));
    // A QLabel otherwise guesses the format, and a name that looks like markup would not be shown
    // as stored.
    label->setTextFormat(Qt::PlainText);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // QFontInfo gives the pixel size really in use. QFont's own pixelSize is -1 when the size was
    // set in points.
    mono.setPixelSize(QFontInfo(appBody(&parent)).pixelSize());
    label->setFont(mono);
    return label;
}

void addWyrleAppBoundSection(SettingsForm &form, const WyrleAppSectionContext &context, WyrleAppBoundSection *section)
{
    form.addPart(section);
    // The section is the connection's context, so the connection ends with it. Publishes of other
    // fields are ignored.
    QObject::connect(&context.apps(), &WyrleConnectedAppsModel::changed, section,
        [section](WyrleConnectedAppsModel::Field field) {
            if (field == WyrleConnectedAppsModel::Field::apps)
                section->refresh();
        });
}

QWidget *wyrleAppItemRow(QLabel *text, const QList<QWidget *> &trailing, const QString &objectName, QWidget &parent)
{
    auto *row = new QWidget(&parent);
    row->setObjectName(objectName);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    // The text and controls often arrive as children of the whole section; from here they belong
    // to the row and are deleted with it. The stretch of 1 gives the text the spare width and
    // keeps the controls at the trailing edge.
    text->setParent(row);
    line->addWidget(text, 1, Qt::AlignVCenter);
    for (QWidget *control : trailing) {
        control->setParent(row);
        line->addWidget(control, 0, Qt::AlignVCenter);
    }
    return row;
}

} // namespace quorell
