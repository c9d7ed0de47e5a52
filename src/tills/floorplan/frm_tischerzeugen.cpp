/*
 * Lets the user add tables and other floor plan objects by number and type. The constructor loads
 * the types into the combo box; the add button checks the input, stores the object through the
 * data module and then emits ObjektAngelegt. The dialog stays open after an object is added, so
 * several can be entered in a row, and it deletes itself when closed.
 */
#include "tills/floorplan/frm_tischerzeugen.h"

#include "core/prompts.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/titelleiste.h"
#include "core/ui/formstorage.h"
#include "tills/rules/tischplan.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_tischerzeugen::Tfrm_tischerzeugen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_tischerzeugen"));
    setWindowTitle(QStringLiteral("Tische usw. anlegen"));
    TitelGanz(this);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    ed_tab = MakeEdit(this, "ed_tab");
    // Not visible to the user; its text is read as the object's location when adding, and an empty
    // text counts as 0.
    ed_tab->hide();
    ed_tischnummer = MakeEdit(this, "ed_tischnummer");
    ed_tischnummer->setMaxLength(5);
    dlcb_tischtypen = Named<QComboBox>(this, "dlcb_tischtypen");
    dlcb_tischtypen->setMaxVisibleItems(10);
    f->addRow(QStringLiteral("Tischnummer"), ed_tischnummer);
    f->addRow(QStringLiteral("Tischtyp"), dlcb_tischtypen);
    l->addLayout(f);
    auto* knoepfe = new QHBoxLayout;
    btn_tischhinzufuegen = MakeButton(this, "btn_tischhinzufuegen", QStringLiteral("Tisch hinzufügen"));
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("&Schliessen"));
    knoepfe->addWidget(btn_tischhinzufuegen);
    knoepfe->addWidget(btn_schliessen);
    l->addLayout(knoepfe);
    connect(btn_tischhinzufuegen, &QPushButton::clicked, this, &Tfrm_tischerzeugen::btn_tischhinzufuegenClick);
    connect(btn_schliessen, &QPushButton::clicked, this, &QDialog::close);
    auto* ablage = new TFormPlacement(this);  // keeps the position only
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    Q_UNUSED(ablage);
    LadeTypen();
}

void Tfrm_tischerzeugen::LadeTypen() {
    // Uses the shared data module if there is one, otherwise a temporary that lives for this
    // statement.
    m_typen = dm_tischeverwaltung ? dm_tischeverwaltung->tbl_tischtypen() : Tdm_tischeverwaltung().tbl_tischtypen();
    dlcb_tischtypen->clear();
    // Entries are added in the order of m_typen, so a combo box index is also an index into that
    // list.
    for (const TGastroObjektTyp& t : m_typen)
        dlcb_tischtypen->addItem(t.Bezeichnung, t.ID_TypNr);
    dlcb_tischtypen->setCurrentIndex(-1);  // no type chosen until the user picks one
}

void Tfrm_tischerzeugen::btn_tischhinzufuegenClick() {
    const int wahl = dlcb_tischtypen->currentIndex();
    // Index -1 means that no type has been picked; the check turns this into a message instead of
    // an access outside the list.
    const TNeuesObjektPruefung p = PruefeNeuesObjekt(ed_tischnummer->text(), wahl >= 0 && wahl < m_typen.size());
    if (!p.Ok()) {
        ShowMessage(p.Meldung);
        if (p.FokusNummer)
            ed_tischnummer->setFocus();
        else
            dlcb_tischtypen->setFocus();
        return;
    }
    const TGastroObjektTyp typ = m_typen[wahl];
    const int ort = ed_tab->text().toInt();
    try {
        Tdm_tischeverwaltung().AppendGastroObjekt(p.Nummer, ort, typ);
    } catch (const std::exception&) {
        ShowMessage(kObjektNichtAngelegt);
        ed_tischnummer->setFocus();
        // The user has been told, but the error still travels on to the caller, and the signal
        // below is not emitted.
        throw;
    }
    // Reached only after the object has been stored, so receivers can rely on it existing.
    Q_EMIT ObjektAngelegt(p.Nummer, ort, typ);
}
