#pragma once

#include <QtWidgets/QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QStringListModel;
class QToolButton;

namespace quorell {

// Where the sheet reads the installed font families.
using FontFamilySource = std::function<QStringList()>;
QStringList installedFontFamilies();

// A window-modal sheet listing every usable installed font family, each in
// its own face, narrowed by a search field. Picking a row calls onPick once
// with the family and closes the sheet; Cancel (or Escape) calls onCancel
// once and closes it. Closed any other way, it calls neither. Families load
// when the sheet is first shown; rows are drawn only as they scroll into
// view.
class FontPickerSheet final : public QDialog
{
    Q_OBJECT

public:
    FontPickerSheet(std::function<void(const QString &)> onPick, std::function<void()> onCancel,
        QWidget *parent = nullptr, FontFamilySource families = installedFontFamilies);
    ~FontPickerSheet() override;

    QStringList allFamilies() const { return m_allFamilies; }
    QString query() const;
    QStringList filteredFamilies() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeSearchField();
    QWidget *makeResults();
    void showResults();
    void applyColors();
    void pick(const QString &family);
    void cancel();

    std::function<void(const QString &)> m_onPick;
    std::function<void()> m_onCancel;
    FontFamilySource m_families;
    QStringList m_allFamilies;
    QPushButton *m_cancel = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_caption = nullptr;
    QLabel *m_searchSymbol = nullptr;
    QLineEdit *m_search = nullptr;
    QToolButton *m_clear = nullptr;
    QStackedWidget *m_results = nullptr;
    QListView *m_list = nullptr;
    QStringListModel *m_model = nullptr;
    QLabel *m_noMatchSymbol = nullptr;
    QLabel *m_noMatch = nullptr;
};

} // namespace quorell
