/*
 * Lets the user pick, create, rename or delete an article group and put it on a button of the till
 * editor. The slot and the button's present group arrive in two hidden fields, which have to be
 * filled before the dialog is first shown. Pending changes are stored through
 * btn_uebernehmenClick, whose result tells the other handlers whether they may go on.
 * DialogCancelled links assigning and closing: it stays true until a group was put on the button,
 * and done() then puts the former group back.
 */
#include "tills/layout/frm_artikelgruppezuordnen.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/prompts.h"
#include "core/rules/identifiers.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/titelleiste.h"
#include "core/ui/datenbindung.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "masterdata/stammdaten.h"
#include "tills/layout/frm_kassaartikel.h"
#include "tills/layout/kassenlayout.h"
#include "tills/retail/glasknopf.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Turns null by itself when the dialog is destroyed, which WA_DeleteOnClose brings about on
// closing.
QPointer<Tfrm_artikelgruppezuordnen> frm_artikelgruppezuordnen;

namespace {
const QString kKeinRecht = QStringLiteral("Sie haben nicht die Berechtigung um Artikeldaten zu ändern!");

// True when the text names a group; blank and "-1" both stand for a button without one.
bool Offen(const QString& text) {
    const QString t = text.trimmed();
    return !t.isEmpty() && t != QLatin1String("-1");
}
} // namespace

Tfrm_artikelgruppezuordnen::Tfrm_artikelgruppezuordnen(Tfrm_kassaartikel* editor, QWidget* parent)
    : QDialog(parent ? parent : editor), m_editor(editor) {
    setObjectName(QStringLiteral("frm_artikelgruppezuordnen"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Artikelgruppe der Schaltfläche zuordnen"));
    TitelGanz(this);
    frm_artikelgruppezuordnen = this;

    tbl_artikelgruppen = new TDataSet(MainDb(), QStringLiteral("select * from Artikelgruppen where IstKassaGruppe = 1 "
                                                               "order by Artikelgruppe"), this);
    tbl_artikelgruppen->setObjectName(QStringLiteral("tbl_artikelgruppen"));
    tbl_artikelgruppen->SetUpdateTable(QStringLiteral("Artikelgruppen"), {QStringLiteral("Artikelgruppe")});
    // IstKassaGruppe has to be 1, or the query above would not find the new group the next time it
    // is opened.
    tbl_artikelgruppen->OnNewRecord = [](TDataSet& ds) {
        ds.SetValue(QStringLiteral("Reihenfolge"), 0);
        ds.SetValue(QStringLiteral("IstKassaGruppe"), 1);
        ds.SetValue(QStringLiteral("Exportiert"), 0);
    };
    tbl_artikelgruppen->BeforePost = [](TDataSet& ds) { ds.SetValue(QStringLiteral("Exportiert"), 0); };

    auto* haupt = new QVBoxLayout(this);
    // These two fields are inputs, not for the user: the slot and the group the button had before.
    // FormShow, btn_uebergebenClick and done() read them.
    ed_schalter = MakeEdit(this, "ed_schalter");
    ed_artikelgruppe = MakeEdit(this, "ed_artikelgruppe");
    ed_schalter->hide();
    ed_artikelgruppe->hide();
    grid = new TDatenGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->SetDaten(tbl_artikelgruppen, {{QStringLiteral("Name_AG"), QStringLiteral("Bezeichnung Schaltfläche")}});
    grid->verticalHeader()->setDefaultSectionSize(28);
    grid->horizontalHeader()->setStretchLastSection(true);
    haupt->addWidget(grid, 1);
    auto* name = new QHBoxLayout;
    name->addWidget(MakeLabel(this, "lbl_namegruppe", QStringLiteral("Bezeichnung Schaltfläche")));
    ed_namegruppe = MakeEdit(this, "ed_namegruppe");
    name->addWidget(ed_namegruppe, 1);
    bg_1 = new TGlasKnopf(this, "bg_1");
    bg_1->setFixedSize(123, 45);
    name->addWidget(bg_1);
    haupt->addLayout(name);
    auto* knoepfe = new QHBoxLayout;
    btn_neu = MakeButton(this, "btn_neu", QStringLiteral("neue Gruppe"));
    btn_loeschen = MakeButton(this, "btn_loeschen", QStringLiteral("Gruppe löschen"));
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("Abbrechen"));
    btn_uebernehmen = MakeButton(this, "btn_uebernehmen", QStringLiteral("Übernehmen"));
    // Hidden, yet its handler is in use: the other handlers call it to store a pending change.
    btn_uebernehmen->hide();
    btn_uebergeben = MakeButton(this, "btn_uebergeben", QStringLiteral("Gruppe auf Schaltfläche"));
    // "Abbrechen" beside it drops a pending change of the group; this one closes the dialog
    btn_cancel = MakeButton(this, "btn_cancel", QStringLiteral("Schliessen"));
    for (QPushButton* b : {btn_neu, btn_loeschen, BitBtn1, btn_uebernehmen, btn_uebergeben, btn_cancel})
        knoepfe->addWidget(b);
    haupt->addLayout(knoepfe);

    m_bindung = new TFeldBindung(tbl_artikelgruppen, this);
    m_bindung->Text(ed_namegruppe, QStringLiteral("Name_AG"));
    // The glass button previews the caption while the name is being typed.
    connect(ed_namegruppe, &QLineEdit::textChanged, bg_1, &QPushButton::setText);
    connect(tbl_artikelgruppen, &TDataSet::currentRowChanged, this, [this] { m_bindung->Lesen(); });
    // A state change is followed too, because dropping an edit can alter the shown values without
    // moving to another row.
    connect(tbl_artikelgruppen, &TDataSet::stateChanged, this, [this] { m_bindung->Lesen(); });
    connect(btn_neu, &QPushButton::clicked, this, &Tfrm_artikelgruppezuordnen::btn_neuClick);
    connect(btn_loeschen, &QPushButton::clicked, this, &Tfrm_artikelgruppezuordnen::btn_loeschenClick);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_artikelgruppezuordnen::BitBtn1Click);
    connect(btn_uebernehmen, &QPushButton::clicked, this, &Tfrm_artikelgruppezuordnen::btn_uebernehmenClick);
    connect(btn_uebergeben, &QPushButton::clicked, this, &Tfrm_artikelgruppezuordnen::btn_uebergebenClick);
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);

    FormStorage1 = new TFormPlacement(this, QStringLiteral("FormStorage1"));
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

void Tfrm_artikelgruppezuordnen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window can receive several show events; opening the data and starting a new group must
    // happen just once.
    if (!m_gezeigt) {
        m_gezeigt = true;
        FormShow();
    }
}

void Tfrm_artikelgruppezuordnen::FormShow() {
    // Every way of closing counts as cancelled until btn_uebergebenClick has finished its save.
    DialogCancelled = true;
    tbl_artikelgruppen->Open();
    m_bindung->Lesen();
    // A button that already has a group starts on that group, an empty one directly with a new
    // group.
    if (Offen(ed_artikelgruppe->text()))
        tbl_artikelgruppen->Locate(QStringLiteral("Artikelgruppe"), ed_artikelgruppe->text().trimmed().toInt());
    else
        btn_neuClick();
}

void Tfrm_artikelgruppezuordnen::btn_neuClick() {
    // A second click while a new group is open does nothing, so no further number is drawn.
    if (!tbl_artikelgruppen->Active() || tbl_artikelgruppen->State() == dsInsert)
        return;
    // The row being edited is settled first; if its save is refused, it stays open and no new
    // group is begun.
    if (!btn_uebernehmenClick())
        return;
    tbl_artikelgruppen->Append();
    // Shown now; stored under the key lock, where a number another workstation took meanwhile is replaced.
    m_gezogen = NextKey(MainDb(), QStringLiteral("Artikelgruppen"), QStringLiteral("Artikelgruppe"));
    // The number is also kept in m_gezogen, which the save hands on to PosteMitGezogenerNummer.
    tbl_artikelgruppen->SetValue(QStringLiteral("Artikelgruppe"), m_gezogen);
    m_bindung->Lesen();
    ed_namegruppe->setFocus();
}

// Returns true when the caller may go on: nothing was pending, the row was stored, or a nameless
// group was dropped. False means the change was refused. A failing save can also throw, which
// done() catches.
bool Tfrm_artikelgruppezuordnen::btn_uebernehmenClick() {
    TDataSet* ds = tbl_artikelgruppen;
    if (!ds->Active() || (ds->State() != dsEdit && ds->State() != dsInsert))
        return true;
    // Asked only when a change is pending, so a user without the right can still look through the
    // list.
    if (!Session().UserRights[brArtikeldaten]) {
        ShowMessage(kKeinRecht);
        return false;
    }
    // A group without a name is not stored.
    if (ds->AsString(QStringLiteral("Name_AG")).trimmed().isEmpty()) {
        ds->Cancel();
        // The drawn number belonged to the dropped row and must not be passed on with a later
        // save.
        m_gezogen = QVariant();
        m_bindung->Lesen();
        return true;
    }
    return PosteMitGezogenerNummer(ds, QStringLiteral("Artikelgruppen"), QStringLiteral("Artikelgruppe"), m_gezogen, true,
                                   kKeinRecht);
}

void Tfrm_artikelgruppezuordnen::BitBtn1Click() {
    if (tbl_artikelgruppen->State() == dsEdit || tbl_artikelgruppen->State() == dsInsert)
        tbl_artikelgruppen->Cancel();
    m_gezogen = QVariant();
    m_bindung->Lesen();
}

void Tfrm_artikelgruppezuordnen::btn_loeschenClick() {
    TDataSet* ds = tbl_artikelgruppen;
    if (!ds->Active() || ds->IsEmpty())
        return;
    // A group not yet stored is simply discarded, without the right, the usage count or the
    // question.
    if (ds->State() == dsInsert) {
        BitBtn1Click();
        return;
    }
    if (!Session().UserRights[brArtikeldaten])
        return ShowMessage(kKeinRecht);
    const int gruppe = ds->AsInteger(QStringLiteral("Artikelgruppe"));
    // Counted by a fresh query on each call, since the number can change between the first check
    // and the one under the lock.
    auto artikelDerGruppe = [&] {
        TQuery q(MainDb(), QStringLiteral("select count(*) as N from Artikelstamm where Artikelgruppe = :pgruppe"));
        return q.Param(QStringLiteral("pgruppe"), gruppe).Open().AsInteger(QStringLiteral("N"));
    };
    // Only builds the exception; the callers throw it. The ending follows the count: "1 Artikel",
    // "3 Artikeln".
    auto verwendet = [](int n) {
        return ETestException(QStringLiteral("Die Artikelgruppe wird von %1 Artikel%2 verwendet und kann nicht gelöscht werden.")
                                  .arg(n)
                                  .arg(n == 1 ? QString() : QStringLiteral("n")));
    };
    // Checked before the question, so nobody is asked to confirm a deletion that cannot be done.
    if (const int n = artikelDerGruppe())
        throw verwendet(n);
    if (!AskYesNo(QStringLiteral("Artikelgruppe wirklich löschen ?")))
        return;
    WriteProtokoll(Session().CurrentUser, QStringLiteral("Artikelgruppe: %1 wurde gelöscht").arg(gruppe), Now());
    TTransaktion t(MainDb());
    // Asked again under the lock: an article saved into the group meanwhile keeps it.
    if (VerwendetGesperrt(MainDb(), QStringLiteral("Artikelstamm"), QStringLiteral("Artikelgruppe = :pwert"), gruppe)) {
        // Counted before the rollback, so the message gives the number seen while the lock was
        // held.
        const int n = artikelDerGruppe();
        t.Rollback();
        throw verwendet(n);
    }
    ds->Delete();
    t.Commit();
    m_bindung->Lesen();
}

void Tfrm_artikelgruppezuordnen::btn_uebergebenClick() {
    TDataSet* ds = tbl_artikelgruppen;
    if (!ds->Active() || ds->IsEmpty())
        return;
    // A stored row has to be in edit state before SetValue. This also makes a change pending, so
    // assigning passes the rights check in btn_uebernehmenClick.
    if (ds->State() == dsBrowse)
        ds->Edit();
    // The slot is stored as the group's order: "12" gives 12, and text that is not a number gives
    // 0.
    ds->SetValue(QStringLiteral("Reihenfolge"), ed_schalter->text().trimmed().toInt());
    // True alone does not prove a row is there, as dropping a nameless group returns it too; hence
    // the row state and the emptiness are checked as well.
    if (!btn_uebernehmenClick() || ds->State() != dsBrowse || ds->IsEmpty())
        return;
    // Only a group that is stored on the button counts as assigned: a refused save still puts the previous
    // group back when the dialog is closed.
    DialogCancelled = false;
    // Without an editor the assignment is still stored, and there is just no button to redraw.
    if (m_editor) {
        if (TGlasKnopf* knopf = m_editor->GruppenKnopf(ed_schalter->text().trimmed().toInt())) {
            Tfrm_kassaartikel::ZeigeGruppe(knopf, ds->AsString(QStringLiteral("Name_AG")), ds->AsInteger(QStringLiteral("Artikelgruppe")));
            m_editor->bg_1Click(knopf);
        }
    }
    // Closing leads through reject() into done(), which closes the data set, so the name and
    // number are read from it before this line.
    close();
}

void Tfrm_artikelgruppezuordnen::done(int result) {
    // done() can be reached more than once, but storing, closing the data and putting the group
    // back may run only the first time.
    if (!m_geschlossen) {
        m_geschlossen = true;
        // A group created and named here is kept even without assignment; what cannot be stored is dropped.
        try {
            if (!btn_uebernehmenClick())
                tbl_artikelgruppen->Cancel();
        } catch (...) {
            // An error while saving must not keep the dialog open, so the exception ends here and
            // the pending row is dropped.
            if (tbl_artikelgruppen->State() != dsBrowse && tbl_artikelgruppen->Active())
                tbl_artikelgruppen->Cancel();
        }
        tbl_artikelgruppen->Close();
        const int slot = ed_schalter->text().trimmed().toInt();
        // The former group is put back only if nothing was assigned, the slot is known and the
        // button had a group before.
        if (DialogCancelled && !ed_schalter->text().trimmed().isEmpty() && Offen(ed_artikelgruppe->text())) {
            const int gruppe = ed_artikelgruppe->text().trimmed().toInt();
            // GruppeAufSlot stands first in the condition, so the slot is written even without an
            // editor; the editor is needed only for redrawing.
            if (TKassenLayout(MainDb()).GruppeAufSlot(gruppe, slot) && m_editor) {
                if (TGlasKnopf* knopf = m_editor->GruppenKnopf(slot)) {
                    // The data set is already closed at this point, so the name comes from a query
                    // of its own.
                    TQuery q(MainDb(), QStringLiteral("select Name_AG from Artikelgruppen where Artikelgruppe = :pgruppe"));
                    q.Param(QStringLiteral("pgruppe"), gruppe).Open();
                    Tfrm_kassaartikel::ZeigeGruppe(knopf, q.AsString(QStringLiteral("Name_AG")), gruppe);
                    m_editor->bg_1Click(knopf);
                }
            }
        }
    }
    QDialog::done(result);
}
