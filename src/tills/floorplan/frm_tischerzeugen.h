#pragma once

#include "tills/rules/dm_tischeverwaltung.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLineEdit;
class QPushButton;

// "Tische usw. anlegen": a new floor object of a chosen type in the room the plan hands over (`ed_tab`).
// Shown without waiting; it stays open for the next object. Each object stored is announced with
// `ObjektAngelegt`, so the plan builds its tile.
class Tfrm_tischerzeugen : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_tischerzeugen(QWidget* parent = nullptr);

    QLineEdit* ed_tab = nullptr;  // hidden: the room 1..9
    QLineEdit* ed_tischnummer = nullptr;
    QComboBox* dlcb_tischtypen = nullptr;  // Bezeichnung shown, ID_TypNr behind it
    QPushButton* btn_tischhinzufuegen = nullptr;
    QPushButton* btn_schliessen = nullptr;

    // Reads the types anew (the dialog's own table on GastroObjektTypen).
    void LadeTypen();
    void btn_tischhinzufuegenClick();

Q_SIGNALS:
    void ObjektAngelegt(int tischnummer, int ort, const TGastroObjektTyp& typ);

private:
    QList<TGastroObjektTyp> m_typen;
};
