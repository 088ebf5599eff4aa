#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class QLabel;
class QPushButton;
class QWidget;

namespace quorell {

class SettingsForm;
class SettingsFormSection;
class WyrleAppBoundSection;
struct SavedDocumentSource;
struct WyrleAppSectionContext;

// The pieces the resource sections of an app's detail page share.

// A flat button with a leading symbol in the accent colour.
QPushButton *wyrleAppSymbolButton(const QString &text, const QString &symbol, const QString &objectName,
    QWidget &parent);
// A plain-text row in the secondary colour.
QLabel *wyrleAppSecondaryText(const QString &text, const QString &objectName, QWidget &parent);
// The section's footer lines, one under another, in the footnote style.
void setWyrleAppFooter(SettingsFormSection &section, const QStringList &lines);
// "Save to Memory" for one document: it opens the save page, saving nothing itself.
QPushButton *wyrleAppSaveToMemoryButton(const SavedDocumentSource &source, const WyrleAppSectionContext &context,
    QWidget &parent);
// A repository's full name as stored, in the monospaced body font.
QLabel *repositoryLabel(const QString &name, QWidget &parent);
// Places the section in the form, redrawn at each publish of the apps.
void addWyrleAppBoundSection(SettingsForm &form, const WyrleAppSectionContext &context, WyrleAppBoundSection *section);
// A row of a text and the trailing controls given, centred vertically.
QWidget *wyrleAppItemRow(QLabel *text, const QList<QWidget *> &trailing, const QString &objectName, QWidget &parent);

} // namespace quorell
