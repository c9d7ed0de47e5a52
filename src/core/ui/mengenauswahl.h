#pragma once

#include <QStyledItemDelegate>

// A quantity cell with a pick list "0" .. `bis` in which any other quantity may be typed: the first key typed
// replaces the quantity shown, and Enter takes what was typed into the cell without moving the form on to its
// next control. The cell gets the number as the grids write it (ZahlText); a text that is no number leaves
// the cell as it was.
class TMengenAuswahl : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TMengenAuswahl(int bis, QObject* parent = nullptr);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    int m_bis;
};
