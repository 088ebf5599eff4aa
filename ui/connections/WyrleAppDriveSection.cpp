/*
 * Builds the Files section for Google Drive from two functions: one turns the stored file list
 * into a string, the other makes the rows. Both read the list anew from the binding through
 * driveFilesOf. Removing a file and allowing every file end in saveDriveFiles, which sends the
 * change through the page, while choosing files is left to the page itself. A missing list and an
 * empty one stay distinct throughout: missing reads as every file, empty as a list without rows.
 */
#include "ui/connections/WyrleAppResourceSections.h"

#include "ui/connections/WyrleAppBoundSection.h"
#include "ui/connections/WyrleAppSectionRows.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/connections/WyrleAppDetailModel.h"
#include "viewmodels/connections/WyrleAppSectionTexts.h"
#include "viewmodels/connections/WyrleConnectedAppsModel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace quorell {

namespace {

using DriveFiles = std::optional<QList<WyrleAppResources::DriveFile>>;

// Gives nullopt both when the app isn't bound and when the binding holds no list, so callers can't
// tell these two apart; the section words both as every file.
DriveFiles driveFilesOf(const WyrleAppSectionContext &context)
{
    const std::optional<WyrleAppBinding> binding = context.binding();
    return binding ? binding->resourceConfig.files : std::nullopt;
}

// Takes the complete new list, not a difference: nullopt lifts the limit to single files. The
// lambda owns its copies of the provider and the list, so it needs nothing from the context when
// it runs.
void saveDriveFiles(const WyrleAppSectionContext &context, DriveFiles files)
{
    context.page.change([provider = context.app.id, files = std::move(files)](WyrleConnectedAppsModel &apps) {
        return apps.setResources(provider, std::nullopt, WyrleAppResources{.files = files});
    });
}

// Needs the whole list besides its own file, because a removal saves the list that is left. The
// context is captured by reference and must outlive the row.
QWidget *driveFileRow(const WyrleAppResources::DriveFile &file, const QList<WyrleAppResources::DriveFile> &files,
    const WyrleAppSectionContext &context, QWidget &parent)
{
    QLabel *name = timelineRowLabel(appBody(&parent), StoneColor::text, &parent);
    name->setObjectName(QStringLiteral("wyrle-app-drive-file-name"));
    name->setText(file.name);
    QPushButton *save = wyrleAppSaveToMemoryButton(
        SavedDocumentSource{.provider = QStringLiteral("google_drive"), .id = file.id, .name = file.name}, context,
        parent);
    auto *remove = new QPushButton(&parent);
    remove->setObjectName(QStringLiteral("wyrle-app-drive-file-remove"));
    remove->setFlat(true);
    // Inside a dialog a push button is auto-default, and Enter could then trigger a removal.
    remove->setAutoDefault(false);
    remove->setIcon(symbolIcon(u"minus.circle", stoneColor(StoneColor::textSecondary, parent)));
    remove->setMinimumSize(44, 44);
    // The button has only an icon, so a screen reader needs this text, and the file name tells one
    // row's button from the next.
    remove->setAccessibleName(QStringLiteral("Remove ") + file.name);
    QObject::connect(remove, &QPushButton::clicked, remove,
        [&context, id = file.id, files] { saveDriveFiles(context, appsections::filesWithout(files, id)); });
    auto *icon = new QLabel(&parent);
    icon->setPixmap(symbolIcon(u"doc", stoneColor(StoneColor::textSecondary, parent)).pixmap(16, 16));
    // The cast below is unchecked and relies on wyrleAppItemRow giving its row a QHBoxLayout.
    QWidget *row = wyrleAppItemRow(name, {save, remove}, QStringLiteral("wyrle-app-drive-file"), parent);
    // The document symbol leads the name.
    static_cast<QHBoxLayout *>(row->layout())->insertWidget(0, icon, 0, Qt::AlignVCenter);
    // All rows share one object name and file names may repeat, so the id is what identifies a
    // row.
    row->setProperty("fileId", file.id);
    return row;
}

} // namespace

void addGoogleDriveSection(SettingsForm &form, const WyrleAppSectionContext &context)
{
    auto *section = new WyrleAppBoundSection(QStringLiteral("Files"),
        {.shown =
                [&context] {
                    const DriveFiles files = driveFilesOf(context);
                    // No list gives "every", an empty list "+", and one file with id 7 and name
                    // Plan gives "+", a line break, then "7", a tab and "Plan". With the name
                    // included, a rename changes the string too.
                    if (!files)
                        return QStringLiteral("every");
                    QStringList shown{QStringLiteral("+")};
                    for (const WyrleAppResources::DriveFile &file : *files)
                        shown << file.id + u'\t' + file.name;
                    return shown.join(u'\n');
                },
            .build =
                [&context](SettingsFormSection &rows) {
                    QPushButton *choose = wyrleAppSymbolButton(QStringLiteral("Choose Files…"),
                        QStringLiteral("plus.circle.fill"), QStringLiteral("wyrle-app-choose-files"), rows);
                    // The binding is read at the click, so the account is the one bound then;
                    // without a binding the click does nothing.
                    QObject::connect(choose, &QPushButton::clicked, choose, [&context] {
                        if (const std::optional<WyrleAppBinding> binding = context.binding())
                            context.page.chooseFiles(binding->connectedAccountId);
                    });
                    rows.addRow(choose);
                    // Read once for rows and footer, so both describe the same list.
                    const DriveFiles files = driveFilesOf(context);
                    if (!files) {
                        rows.addRow(wyrleAppSecondaryText(QStringLiteral("Every file this account can open"),
                            QStringLiteral("wyrle-app-every-file"), rows));
                    } else {
                        for (const WyrleAppResources::DriveFile &file : *files)
                            rows.addRow(driveFileRow(file, *files, context, rows));
                        // Offered only while a list exists, even an empty one, since without a
                        // list there is no limit to lift.
                        auto *every = new QPushButton(QStringLiteral("Allow Every File"), &rows);
                        every->setObjectName(QStringLiteral("wyrle-app-allow-every-file"));
                        every->setFlat(true);
                        every->setAutoDefault(false);
                        QObject::connect(every, &QPushButton::clicked, every,
                            [&context] { saveDriveFiles(context, std::nullopt); });
                        rows.addRow(every);
                    }
                    setWyrleAppFooter(rows, appsections::driveFilesFooter(context.wyrle, files));
                }},
        nullptr);
    addWyrleAppBoundSection(form, context, section);
}

} // namespace quorell
