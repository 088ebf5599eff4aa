/*
 * Works out the text a widget displays by trying the known widget classes in turn and falling back
 * on what the widget tells accessibility tools. Each class has its own rules for markup, shortcut
 * marks, placeholders and masking. What they yield is folded, so line breaks and spacing don't
 * affect a comparison.
 */
#include "tests/e2e/ShownText.h"

#include <QtGui/QAccessible>
#include <QtGui/QTextDocumentFragment>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>

namespace quorell::e2e {

namespace {

// Trims the ends and turns each inner run of whitespace, line breaks included, into one space.
QString folded(const QString &text)
{
    return text.simplified();
}

// A text as drawn where "&" marks the key of a shortcut: the marks are not
// shown, and "&&" shows one "&".
QString withoutMnemonics(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the mark and takes the next character as it is: "S&ave && go" becomes "Save & go".
        // An "&" at the very end has nothing to mark and is kept.
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        shown.append(text.at(i));
    }
    return shown;
}

QString labelText(const QLabel &label)
{
    // An AutoText label decides by the same mightBeRichText guess, so tags are removed just when
    // the label would render them.
    const bool rich =
        label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    if (rich)
        return QTextDocumentFragment::fromHtml(label.text()).toPlainText();
    // Only a label with a buddy takes its "&" for a shortcut's mark.
    return label.buddy() ? withoutMnemonics(label.text()) : label.text();
}

QString fieldText(const QLineEdit &field)
{
    // Comes before the echo mode, since a placeholder is shown in plain text even in a password
    // field.
    if (field.text().isEmpty())
        return field.placeholderText();
    // One dot for each character, so four typed characters give four dots. PasswordEchoOnEdit
    // counts as masked even during editing.
    if (field.echoMode() == QLineEdit::Password || field.echoMode() == QLineEdit::PasswordEchoOnEdit)
        return QString(field.text().size(), QChar(u'\u2022'));
    return field.echoMode() == QLineEdit::NoEcho ? QString() : field.text();
}

// The name is preferred and the value used only when there is none. The query takes a non-const
// object, hence the cast.
QString accessibleText(const QWidget &widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(&widget));
    if (!accessible)
        return {};
    const QString name = accessible->text(QAccessible::Name);
    return name.isEmpty() ? accessible->text(QAccessible::Value) : name;
}

} // namespace

QString shownText(const QWidget &widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        return folded(labelText(*label));
    // A button without text, such as one with only an icon, falls through to its accessible name
    // at the end.
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget); button && !button->text().isEmpty())
        return folded(withoutMnemonics(button->text()));
    if (const auto *field = qobject_cast<const QLineEdit *>(&widget))
        return folded(fieldText(*field));
    if (const auto *text = qobject_cast<const QTextEdit *>(&widget)) {
        const QString shown = text->toPlainText();
        return folded(shown.isEmpty() ? text->placeholderText() : shown);
    }
    // QPlainTextEdit does not derive from QTextEdit, so the cast above misses it.
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(&widget)) {
        const QString shown = text->toPlainText();
        return folded(shown.isEmpty() ? text->placeholderText() : shown);
    }
    // Scroll viewports and plain containers show their children's text, not their own.
    if (widget.objectName() == QLatin1String("qt_scrollarea_viewport"))
        return {};
    return folded(accessibleText(widget));
}

} // namespace quorell::e2e
