#pragma once

#include "viewmodels/sidebar/WyrleSwitcherListModel.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

class QScrollArea;
class QVBoxLayout;

namespace quorell {

class SidebarLabelRow;
class WyrleSwitcherRow;

// The list of the user's wyrles with the create and settings rows below it.
// In the popup (not inSheet) it is popoverWidth wide, its rows scroll in at
// most 420 pixels and the footer stays visible under them; in a sheet the
// footer scrolls with the rows. Everything it shows comes in as fields; its
// one state, the row a drag is over, lives in its model and survives new
// fields.
class WyrleSwitcherList final : public QWidget
{
    Q_OBJECT

public:
    explicit WyrleSwitcherList(WyrleSwitcherListFields fields, QWidget *parent = nullptr);

    const WyrleSwitcherListModel &model() const { return *m_model; }
    // Rows are kept by index: a move refills them, a longer or shorter list
    // adds or drops rows at the end.
    void setFields(WyrleSwitcherListFields fields);

    QList<WyrleSwitcherRow *> rows() const { return m_rows; }
    // Gives the keyboard to the selected wyrle's row, else the first row.
    void focusSelectedRow();
    QScrollArea *scrollArea() const { return m_scroll; }
    SidebarLabelRow *createRow() const { return m_createRow; }
    SidebarLabelRow *settingsRow() const { return m_settingsRow; }

private:
    void syncRows();
    void updateHeights();
    SidebarLabelRow *makeFooterRow(const QString &symbol, const QString &title, QWidget *parent);

    WyrleSwitcherListModel *m_model;
    QScrollArea *m_scroll;
    QVBoxLayout *m_rowsLayout;
    QWidget *m_content;
    SidebarLabelRow *m_createRow = nullptr;
    SidebarLabelRow *m_settingsRow = nullptr;
    QList<WyrleSwitcherRow *> m_rows;
};

} // namespace quorell
