#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QComboBox;
class QLineEdit;

// "Daten filtern": the user's own filter over the columns of one table, up to three conditions joined by
// "und". The comparison "wie" takes "%" as its wildcard; every value is bound, so nothing the user types
// becomes part of the statement, and the fields come from the program's list only.
class Tfrm_datenfilter : public QDialog {
    Q_OBJECT
public:
    Tfrm_datenfilter(const QStringList& felder, QWidget* parent = nullptr);

    struct TBedingung {
        QComboBox* feld = nullptr;
        QComboBox* vergleich = nullptr;
        QLineEdit* wert = nullptr;
    };
    QList<TBedingung> Bedingungen;

    // The condition of the chosen rows (empty: all rows) and its values.
    QString Filter(QVariantMap& params) const;

private:
    QStringList m_felder;
};

// Shows the dialog; true when the user asked for the filter, `where` and `params` then hold it.
bool DatenFiltern(QWidget* parent, const QStringList& felder, QString& where, QVariantMap& params);
