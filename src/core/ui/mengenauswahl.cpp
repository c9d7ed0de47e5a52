#include "core/ui/mengenauswahl.h"

#include "core/ui/controls.h"
#include "core/ui/zellenformat.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace {
// The cell editor ends with Enter: the key stays with it, so the form does not move on to its next control
// while the cell takes what was typed.
class TMengenBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        QComboBox::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            event->accept();
    }
};
} // namespace

TMengenAuswahl::TMengenAuswahl(int bis, QObject* parent) : QStyledItemDelegate(parent), m_bis(bis) {}

QWidget* TMengenAuswahl::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    auto* box = new TMengenBox(parent);
    box->setObjectName(QStringLiteral("ed_mengenauswahl"));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 0; i <= m_bis; ++i)
        box->addItem(QString::number(i));
    BehaeltEnter(box);
    BehaeltEnter(box->lineEdit());
    return box;
}

void TMengenAuswahl::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = static_cast<QComboBox*>(editor);
    const QVariant wert = index.data(Qt::EditRole);
    box->setEditText(wert.typeId() == QMetaType::QString ? wert.toString() : ZahlText(wert.toDouble(), QLocale()));
    box->lineEdit()->selectAll();
}

void TMengenAuswahl::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    bool ok = false;
    const double wert = QLocale().toDouble(static_cast<QComboBox*>(editor)->currentText().trimmed(), &ok);
    if (ok)
        model->setData(index, ZahlText(wert, QLocale()), Qt::EditRole);
}
