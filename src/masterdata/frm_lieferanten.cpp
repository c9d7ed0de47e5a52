/*
 * Runs the supplier master with its pages for suppliers, payment types, shipping types and the
 * purchase orders of the selected supplier. The list model m_lieferanten feeds the filtered grid,
 * while tbl_lieferanten is opened for the one number that LeseLieferant receives. Buttons and
 * navigator ask SeitenTabelle which table the current page edits, and pending changes go through
 * Speichere before another record, filter or hand-over follows. The first show opens the tables
 * and fills the list; closing saves or cancels what is open and closes the tables again. When
 * another form has asked for a supplier, the call context in the session decides who receives it.
 */
#include "masterdata/frm_lieferanten.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/sqlwindowmodel.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/startup.h"
#include "core/uebergabe.h"
#include "core/ui/controls.h"
#include "core/ui/datenbindung.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"
#include "masterdata/belegvorschau.h"
#include "masterdata/frm_artikelzulieferant.h"
#include "masterdata/lieferanten.h"
#include "masterdata/stammdaten.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

RV_INSTANZ(Tfrm_lieferanten, frm_lieferanten);

namespace {
QString F(const char* name) { return QString::fromLatin1(name); }

// True for a changed and for a new row alike. Code that must tell them apart asks for dsInsert
// itself.
bool Bearbeitet(const TDataSet* ds) { return ds->State() == dsEdit || ds->State() == dsInsert; }

// Shows the name and carries the number as item data. Clearing drops the current selection, so the
// caller has to read the fields again. The loop leaves the dataset on its last row, which is why
// LadeAuswahllisten passes separate queries and not the tables being edited.
void FuelleAuswahl(QComboBox* box, TDataSet* ds, const char* nummer, const char* name) {
    box->clear();
    ds->Open();
    for (int r = 0; r < ds->RecordCount(); ++r) {
        ds->MoveTo(r);
        box->addItem(ds->AsString(F(name)), ds->AsInteger(F(nummer)));
    }
}
} // namespace

// Aufbau has to come first, because the lines after it already attach handlers to the tables.
Tfrm_lieferanten::Tfrm_lieferanten(QWidget* parent) : TStammdatenDialog(parent) {
    Aufbau();
    frm_lieferanten = this;
    // A new supplier gets the country of the current row in tbl_laender, or a null value if the
    // table is closed or has no current row. FormShow and btn_neuClick put that table on its first
    // row, which by the sort is the lowest country number.
    tbl_lieferanten->OnNewRecord = [this](TDataSet& row) {
        LieferantNeuerDatensatz(row, tbl_laender->Active() && tbl_laender->RecNo() >= 0 ? tbl_laender->Value(F("Land"))
                                                                                          : QVariant());
    };
    // The right and the user are read when the row is posted and not when the form is built, so
    // the handler goes by the session as it is at that moment.
    tbl_lieferanten->BeforePost = [](TDataSet& row) {
        LieferantVorDemSpeichern(row, Session().UserRights[brLieferantendaten], Session().CurrentUser, Now());
    };
    tbl_lieferanten->BeforeDelete = [](TDataSet& row) {
        LieferantVorDemLoeschen(row, Session().UserRights[brLieferantendaten], row.Database());
    };
    // Payment and shipping types share the same rule functions; only the number column and the
    // refusal message differ.
    tbl_zahlungsarten->OnNewRecord = [](TDataSet& row) { ArtNeuerDatensatz(row, F("Zahlungsart")); };
    tbl_zahlungsarten->BeforePost = [](TDataSet&) {
        ArtVorDemSpeichern(Session().UserRights[brLieferantendaten], kMeldungKeinRechtZahlungsart);
    };
    tbl_zahlungsarten->BeforeDelete = [](TDataSet& row) {
        ArtVorDemLoeschen(row, F("Zahlungsart"), Session().UserRights[brLieferantendaten], kMeldungKeinRechtZahlungsart);
    };
    tbl_versandarten->OnNewRecord = [](TDataSet& row) { ArtNeuerDatensatz(row, F("Versandart")); };
    tbl_versandarten->BeforePost = [](TDataSet&) {
        ArtVorDemSpeichern(Session().UserRights[brLieferantendaten], kMeldungKeinRechtVersandart);
    };
    tbl_versandarten->BeforeDelete = [](TDataSet& row) {
        ArtVorDemLoeschen(row, F("Versandart"), Session().UserRights[brLieferantendaten], kMeldungKeinRechtVersandart);
    };
    // A new or renamed type must appear in the combos of the supplier page at once. Deleting does
    // not pass through here, so btn_loeschenClick reloads the lists itself.
    for (TDataSet* ds : {tbl_zahlungsarten, tbl_versandarten})
        ds->AfterPost = [this](TDataSet&) { LadeAuswahllisten(); };
}

Tfrm_lieferanten::~Tfrm_lieferanten() = default;

// ---- Showing and data ----

void Tfrm_lieferanten::showEvent(QShowEvent* event) {
    TStammdatenDialog::showEvent(event);
    // Qt sends a show event each time the window is shown again. The flag is set before FormShow
    // runs, so the tables are opened and the pages reset only the first time, even if loading
    // fails.
    if (m_gezeigt)
        return;
    m_gezeigt = true;
    RunGuarded([this] { FormShow(); });
}

void Tfrm_lieferanten::FormShow() {
    fs_lieferanten->Load();
    ZeigeSonstigesCaptions();
    // Choosing the start page must not trigger the page change yet, since the tables are still
    // closed. pc_lieferantenChange is called by hand further down, once they are open.
    pc_lieferanten->blockSignals(true);
    pc_lieferanten->setCurrentWidget(ts_lieferanten);
    pc_lieferanten->blockSignals(false);
    pc_lieferantendetails->setCurrentWidget(ts_kontakte);
    tbl_laender->SetSort(F("Land"));
    tbl_laender->Open();
    lcb_land->clear();
    for (int r = 0; r < tbl_laender->RecordCount(); ++r) {
        tbl_laender->MoveTo(r);
        lcb_land->addItem(tbl_laender->AsString(F("Name_LA")), tbl_laender->AsInteger(F("Land")));
    }
    // The loop above ends on the last country. Going back to the first restores the row that
    // OnNewRecord uses as the default.
    tbl_laender->First();
    for (TDataSet* ds : {tbl_zahlungsarten, tbl_versandarten})
        ds->Open();
    tbl_zahlungsarten->SetSort(F("Zahlungsart"));
    tbl_versandarten->SetSort(F("Versandart"));
    // No supplier is chosen yet, so the parameter is a null that still has the type int.
    // LeseLieferant puts in the real number later.
    tbl_lieferanten->Param(F("plieferant"), QVariant(QMetaType::fromType<int>()));
    tbl_lieferanten->Open();
    m_lieferanten->SetSort(F("Name_LF"));
    pc_lieferantenChange();
    // Comes last because it loads the list with the sort set above and the search text as it
    // stands.
    SetzeFilter();
}

void Tfrm_lieferanten::ZeigeSonstigesCaptions() {
    // Label i takes its text from caption field i, so both arrays need the same order and at least
    // five entries.
    for (int i = 0; i < 5; ++i)
        SonstigesLabels[i]->setText(SonstigesCaptions[i]->text());
}

// Refilling clears the combos and with them the selection, so the fields are read again afterwards
// to show the supplier's own payment and shipping type.
void Tfrm_lieferanten::LadeAuswahllisten() {
    FuelleAuswahl(lcb_zahlungsart, qry_zahlungsarten, "Zahlungsart", "Bezeichnung");
    FuelleAuswahl(lcb_versandart, qry_versandarten, "Versandart", "Bezeichnung");
    m_felder->Lesen();
}

void Tfrm_lieferanten::SetzeFilter() {
    // Filtering can move the list to another supplier, so pending changes are saved first. If the
    // save is refused, the filter stays as it was and the record stays open.
    if (Bearbeitet(tbl_lieferanten) && !Speichere(tbl_lieferanten))
        return;
    QVariantMap params;
    // The search text becomes a filter together with the values for its parameters, and both must
    // be handed to SetFilter as a pair.
    const QString filter = LieferantenSuchFilter(ed_lieferantensuche->text(), params, m_lieferanten->Database());
    try {
        m_lieferanten->SetFilter(filter, params);
        m_liste->Aktualisieren({}, 0);
    } catch (const std::exception&) {
        // A filter the database refuses shows every supplier.
        m_lieferanten->SetFilter(QString());
        m_liste->Aktualisieren({}, 0);
    }
}

// Loads the supplier for a list key: the key {1042} opens number 1042, while an empty key sets a
// typed null instead of a number. On the order page the orders are reloaded too, so that they
// follow the selected supplier.
void Tfrm_lieferanten::LeseLieferant(const QVariantList& key) {
    tbl_lieferanten->Param(F("plieferant"), key.size() == 1 ? key.at(0) : QVariant(QMetaType::fromType<int>()));
    tbl_lieferanten->Open();
    if (pc_lieferanten->currentWidget() == ts_bestellungen)
        OeffneBestellungen();
}

void Tfrm_lieferanten::OeffneBestellungen() {
    // A supplier still being entered counts as none, as its number is not yet stored and no order
    // can belong to it. The query then runs with a null supplier.
    const bool lieferant = tbl_lieferanten->Active() && !tbl_lieferanten->IsEmpty() && tbl_lieferanten->State() != dsInsert;
    qry_bestellungen_uebersicht->Close();
    qry_bestellungen_uebersicht->Param(F("pfirma"), Session().CurrentFirma);
    qry_bestellungen_uebersicht->Param(F("plieferant"), lieferant ? tbl_lieferanten->Value(F("Lieferant"))
                                                                  : QVariant(QMetaType::fromType<int>()));
    qry_bestellungen_uebersicht->Open();
}

// Returns true when there is nothing to save, so callers can read false as "stop, the record is
// still open". Each table passes its own drawn number and its own message for a missing right.
bool Tfrm_lieferanten::Speichere(TDataSet* tabelle) {
    if (!Bearbeitet(tabelle))
        return true;
    const bool recht = Session().UserRights[brLieferantendaten];
    if (tabelle == tbl_lieferanten) {
        if (!PosteMitGezogenerNummer(tabelle, F("Lieferanten"), F("Lieferant"), m_gezogenerLieferant, recht,
                                     kMeldungKeinRechtLieferant)) {
            // After a refused post the controls are read again, so they show what the record holds
            // now.
            m_felder->Lesen();
            return false;
        }
        return true;
    }
    if (tabelle == tbl_zahlungsarten)
        return PosteMitGezogenerNummer(tabelle, F("Zahlungsarten"), F("Zahlungsart"), m_gezogeneZahlungsart, recht,
                                       kMeldungKeinRechtZahlungsart);
    return PosteMitGezogenerNummer(tabelle, F("Versandarten"), F("Versandart"), m_gezogeneVersandart, recht,
                                   kMeldungKeinRechtVersandart);
}

// Selects the supplier in the grid if the text is a whole number that the list contains: " 17 "
// selects 17. Empty text, other text or a number outside the current filter leaves the selection
// as it is.
void Tfrm_lieferanten::Positioniere(const QString& lieferant) {
    bool ok = false;
    const int nummer = lieferant.trimmed().toInt(&ok);
    if (!ok)
        return;
    const int row = m_lieferanten->RowOfKey({nummer});
    if (row >= 0)
        gr_lieferanten->SelectRow(row);
}

// ---- Pages ----

TDataSet* Tfrm_lieferanten::SeitenTabelle() const {
    // Callers must expect nullptr, which is how the buttons for new, post, delete and cancel do
    // nothing on the order page.
    QWidget* seite = pc_lieferanten->currentWidget();
    if (seite == ts_lieferanten)
        return tbl_lieferanten;
    if (seite == ts_zahlungsarten)
        return tbl_zahlungsarten;
    if (seite == ts_versandarten)
        return tbl_versandarten;
    return nullptr;  // the purchase orders are only listed
}

// Switches the search off and hides the grids first, then turns on only what the current page
// needs. A further page therefore needs only its own branch.
void Tfrm_lieferanten::pc_lieferantenChange() {
    for (QWidget* w : {static_cast<QWidget*>(ed_lieferantensuche), static_cast<QWidget*>(btn_alle), pnl_filter})
        w->setEnabled(false);
    for (QWidget* g : QList<QWidget*>{gr_lieferanten, gr_zahlungsarten, gr_versandarten})
        g->hide();
    // The orders stay open only while their page is shown; OeffneBestellungen opens them again for
    // the current supplier.
    qry_bestellungen_uebersicht->Close();
    auto captions = [this](const char* neu, const char* loeschen) {
        btn_neu->setText(QString::fromUtf8(neu));
        btn_uebernehmen->setText(QStringLiteral("Übernehmen"));
        btn_loeschen->setText(QString::fromUtf8(loeschen));
        btn_cancel->setText(QStringLiteral("Abbrechen"));
    };
    // Shared by the supplier page and the order page, as both work with the supplier list and its
    // search.
    auto lieferanten = [&] {
        gr_lieferanten->show();
        for (QWidget* w : {static_cast<QWidget*>(ed_lieferantensuche), static_cast<QWidget*>(btn_alle), pnl_filter})
            w->setEnabled(true);
        captions("neuer Lieferant", "Lieferant löschen");
    };
    QWidget* seite = pc_lieferanten->currentWidget();
    if (seite == ts_bestellungen) {
        OeffneBestellungen();
        lieferanten();
    } else if (seite == ts_zahlungsarten) {
        captions("neue Zahlungsart", "Zahlungsart löschen");
        gr_zahlungsarten->show();
    } else if (seite == ts_versandarten) {
        captions("neue Versandart", "Versandart löschen");
        gr_versandarten->show();
    } else {
        lieferanten();
    }
    LadeAuswahllisten();
}

// ---- Buttons ----

void Tfrm_lieferanten::btn_neuClick() {
    TDataSet* tabelle = SeitenTabelle();
    // A record in progress is saved first. If that fails, no new row is started and the user stays
    // on the old one.
    if (!tabelle || !tabelle->Active() || !Speichere(tabelle))
        return;
    if (tabelle == tbl_lieferanten) {
        // Signals are blocked so that clearing the text does not filter on its own; the one call
        // of SetzeFilter below does it.
        ed_lieferantensuche->blockSignals(true);
        ed_lieferantensuche->clear();
        ed_lieferantensuche->blockSignals(false);
        SetzeFilter();
        try {
            // Must happen before Append, because Append runs OnNewRecord, which takes the country
            // from the current row. A failure is ignored, so a missing default country does not
            // prevent a new supplier.
            tbl_laender->First();
        } catch (const std::exception&) {
        }
        tbl_lieferanten->Append();
        // Drops a number left from an earlier new row. Without automatic numbering it stays null
        // and the user enters the number.
        m_gezogenerLieferant = QVariant();
        if (cb_lieferantauto->isChecked()) {
            m_gezogenerLieferant = NaechsterLieferant(tbl_lieferanten->Database());
            tbl_lieferanten->SetValue(F("Lieferant"), m_gezogenerLieferant);
        }
        // Shows the defaults and the drawn number. The focus then goes to the name if the number
        // was drawn, otherwise to the number field.
        m_felder->Lesen();
        (cb_lieferantauto->isChecked() ? ed_name : ed_lieferant)->setFocus();
        return;
    }
    const bool zahlung = tabelle == tbl_zahlungsarten;
    const QString spalte = zahlung ? F("Zahlungsart") : F("Versandart");
    tabelle->Append();
    // A reference, so the drawn number lands in the member that Speichere later passes on for this
    // table. These types draw a number in any case, without a check box.
    QVariant& gezogen = zahlung ? m_gezogeneZahlungsart : m_gezogeneVersandart;
    gezogen = NaechsteArtNummer(zahlung ? F("Zahlungsarten") : F("Versandarten"), spalte, tabelle->Database());
    tabelle->SetValue(spalte, gezogen);
    (zahlung ? m_zahlungsartFelder : m_versandartFelder)->Lesen();
    (zahlung ? ed_zahlungsartbezeichnung : ed_versandartbezeichnung)->setFocus();
}

void Tfrm_lieferanten::btn_uebernehmenClick() {
    TDataSet* tabelle = SeitenTabelle();
    if (!tabelle || !Bearbeitet(tabelle) || !Speichere(tabelle))
        return;
    // The list is reloaded with the saved number as key, so a new or renamed supplier shows up.
    // For the other two tables AfterPost has already refreshed the combos.
    if (tabelle == tbl_lieferanten)
        m_liste->Aktualisieren({tbl_lieferanten->Value(F("Lieferant"))});
    btn_neu->setFocus();
}

void Tfrm_lieferanten::btn_loeschenClick() {
    TDataSet* tabelle = SeitenTabelle();
    // A new row in an otherwise empty table still passes, so that it can be discarded below.
    if (!tabelle || !tabelle->Active() || (tabelle->IsEmpty() && tabelle->State() != dsInsert))
        return;
    const bool recht = Session().UserRights[brLieferantendaten];
    const QString meldung = tabelle == tbl_lieferanten    ? kMeldungKeinRechtLieferant
                            : tabelle == tbl_zahlungsarten ? kMeldungKeinRechtZahlungsart
                                                           : kMeldungKeinRechtVersandart;
    // Checked before the question, so that nobody confirms a deletion that BeforeDelete would then
    // refuse.
    if (!recht)
        return ShowMessage(meldung);
    const QString frage = tabelle == tbl_lieferanten    ? kFrageLieferantLoeschen
                          : tabelle == tbl_zahlungsarten ? kFrageZahlungsartLoeschen
                                                         : kFrageVersandartLoeschen;
    if (MessageDlg(frage, mtConfirmation, mbYesNo) != mrYes)
        return;
    // A row being inserted is not in the database yet, so deleting it means cancelling the entry.
    if (tabelle->State() == dsInsert) {
        tabelle->Cancel();
        return;
    }
    try {
        // An EAbort ends the deletion quietly and leaves list and combos as they are. Other
        // exceptions pass on to the caller.
        tabelle->Delete();
    } catch (const EAbort&) {
        return;
    }
    if (tabelle == tbl_lieferanten)
        m_liste->Aktualisieren({});
    else
        LadeAuswahllisten();
}

void Tfrm_lieferanten::btn_cancelClick() {
    TDataSet* tabelle = SeitenTabelle();
    if (!tabelle || !tabelle->Active())
        return;
    // The drawn number of the same table is cleared along with the row, so that it is not taken
    // for the number of a later record.
    tabelle->Cancel();
    (tabelle == tbl_lieferanten ? m_gezogenerLieferant : tabelle == tbl_zahlungsarten ? m_gezogeneZahlungsart
                                                                                       : m_gezogeneVersandart) = QVariant();
}

void Tfrm_lieferanten::btn_closeClick() { close(); }

void Tfrm_lieferanten::btn_helpClick() { OpenHelpContext(420); }

void Tfrm_lieferanten::nav_datenClick(int knopf) {
    // On the order page the navigator moves through the suppliers and does nothing else.
    const bool bestellungen = pc_lieferanten->currentWidget() == ts_bestellungen;
    TDataSet* tabelle = bestellungen ? tbl_lieferanten : SeitenTabelle();
    if (!tabelle || !tabelle->Active())
        return;
    // The supplier table is opened for a single number, so moving means selecting another row in
    // the grid. The types are moved directly in their tables.
    if (tabelle == tbl_lieferanten) {
        const int n = m_lieferanten->RowCount();
        const int aktuell = gr_lieferanten->CurrentRow();
        switch (knopf) {
        // Selects -1, meaning no row, when the list is empty.
        case TDatenNavigator::nbFirst: return gr_lieferanten->SelectRow(n > 0 ? 0 : -1);
        case TDatenNavigator::nbPrior: return gr_lieferanten->SelectRow(std::max(0, aktuell - 1));
        // Stops at the end: with 5 rows and row 4 selected, min(4, 5) stays on 4. Prior stops at
        // row 0 in the same way.
        case TDatenNavigator::nbNext: return gr_lieferanten->SelectRow(std::min(n - 1, aktuell + 1));
        case TDatenNavigator::nbLast: return gr_lieferanten->SelectRow(n - 1);
        case TDatenNavigator::nbRefresh:
            // Refreshing would lose pending changes, so they are saved first. The current key is
            // passed on to find the same supplier again after the reload.
            if (Speichere(tbl_lieferanten))
                m_liste->Aktualisieren(gr_lieferanten->CurrentKey());
            return;
        default: break;
        }
    } else {
        switch (knopf) {
        case TDatenNavigator::nbFirst: return tabelle->First();
        case TDatenNavigator::nbPrior: return tabelle->Prior();
        case TDatenNavigator::nbNext: return tabelle->Next();
        case TDatenNavigator::nbLast: return tabelle->Last();
        case TDatenNavigator::nbRefresh:
            if (Speichere(tabelle))
                tabelle->Refresh();
            return;
        default: break;
        }
    }
    if (bestellungen)
        return;
    switch (knopf) {
    // Insert, delete, post and cancel take the same path as the buttons, so saving, rights and
    // drawn numbers are handled in one place.
    case TDatenNavigator::nbInsert: return btn_neuClick();
    case TDatenNavigator::nbDelete: return btn_loeschenClick();
    case TDatenNavigator::nbEdit:
        if (!tabelle->IsEmpty())
            tabelle->Edit();
        return;
    case TDatenNavigator::nbPost: return btn_uebernehmenClick();
    case TDatenNavigator::nbCancel: return btn_cancelClick();
    case TDatenNavigator::nbKopieren:
        if (tabelle->IsEmpty() || !Speichere(tabelle))
            return;
        // Copies only after a successful save, so the copy starts from a stored record. The number
        // field gets the focus for suppliers, as the copy needs a number of its own.
        KopiereDatensatz(*tabelle);
        if (tabelle == tbl_lieferanten) {
            m_felder->Lesen();
            ed_lieferant->setFocus();
        } else {
            m_zahlungsartFelder->Lesen();
            m_versandartFelder->Lesen();
        }
        return;
    default: return;
    }
}

void Tfrm_lieferanten::ed_lieferantensucheChange() {
    // Text can change before FormShow has opened the tables; there is nothing to filter until
    // then.
    if (tbl_lieferanten->Active())
        SetzeFilter();
}

void Tfrm_lieferanten::btn_alleClick() {
    ed_lieferantensuche->blockSignals(true);
    ed_lieferantensuche->clear();
    ed_lieferantensuche->blockSignals(false);
    if (tbl_lieferanten->Active())
        SetzeFilter();
}

void Tfrm_lieferanten::ed_nameExit() {
    if (!Bearbeitet(tbl_lieferanten))
        return;
    // Works on the record and not on the controls, so the fields are read again to show what it
    // changed. Outside editing the record must stay untouched.
    LieferantNameVerlassen(*tbl_lieferanten);
    m_felder->Lesen();
}

void Tfrm_lieferanten::btn_artikelClick() {
    if (!tbl_lieferanten->Active() || tbl_lieferanten->IsEmpty())
        return;
    // The form lives on the stack and exec blocks until it is closed, so the supplier selected
    // here cannot change in the meantime.
    Tfrm_artikelzulieferant form(this);
    form.ed_lieferant->setText(tbl_lieferanten->AsString(F("Lieferant")));
    form.exec();
}

void Tfrm_lieferanten::btn_bestellungvorschauClick() {
    TDataSet* ds = qry_bestellungen_uebersicht;
    if (!ds->Active() || ds->IsEmpty())
        return;
    // An order is identified by company, period and number together, so all three are taken from
    // the selected row.
    TBelegVorschau beleg{TBelegVorschauArt::Bestellung};
    beleg.Firma = ds->AsInteger(F("Firma"));
    beleg.Periode = ds->AsInteger(F("Periode_be"));
    beleg.Nummer = ds->AsInteger(F("Bestell_nr"));
    ZeigeBelegVorschau(beleg);
}

// ---- Hand-over ----

void Tfrm_lieferanten::btn_uebergebenClick() {
    if (!tbl_lieferanten->Active() || (tbl_lieferanten->IsEmpty() && tbl_lieferanten->State() != dsInsert))
        return;
    if (Bearbeitet(tbl_lieferanten)) {
        // Without the right the changes are thrown away and nothing is handed over. The user has
        // to press the button again to pass on the unchanged supplier.
        if (!Session().UserRights[brLieferantendaten]) {
            ShowMessage(kMeldungKeinRechtLieferant + QStringLiteral("\r\rÄnderungen wurden zurückgesetzt!"));
            tbl_lieferanten->Cancel();
            return;
        }
        if (!Speichere(tbl_lieferanten))
            return;
        m_liste->Aktualisieren({tbl_lieferanten->Value(F("Lieferant"))});
    }
    // Checked a second time, because saving and reloading the list may have left no supplier open.
    if (tbl_lieferanten->IsEmpty())
        return;
    TLieferantUebergabe lieferant;
    lieferant.Lieferant = tbl_lieferanten->AsInteger(F("Lieferant"));
    lieferant.Name = tbl_lieferanten->AsString(F("Name_LF"));
    // The code of the moment: the article master sets it when its supplier button opens this form. The
    // article master's pickers close whether or not the article could take the supplier.
    const TAufrufKontext code = Session().AufrufKontext;
    // The hand-over stands first in the condition and so runs for every code, including the two
    // that close the form in any case. With other codes a refused hand-over leaves the form open.
    if (UebergebeLieferant(code, lieferant) == TUebergabeErgebnis::Uebernommen || code == akLieferant1 || code == akLieferant2)
        close();
}

// ---- Keys and closing ----

bool Tfrm_lieferanten::FunktionsTaste(int key) {
    // F6 starts a new record and F8 saves it. The return value says whether the key was used, and
    // false leaves it to the caller.
    if (key == Qt::Key_F6)
        btn_neuClick();
    else if (key == Qt::Key_F8)
        btn_uebernehmenClick();
    else
        return false;
    return true;
}

void Tfrm_lieferanten::Schliessen() {
    // Resets the context, so that the next supplier picked is not sent to the form that asked this
    // time.
    Session().AufrufKontext = akKeiner;
    for (TDataSet* ds : {tbl_lieferanten, tbl_zahlungsarten, tbl_versandarten}) {
        if (!Bearbeitet(ds))
            continue;
        // Each table is treated on its own: a refused save or an exception cancels its changes, so
        // neither holds up the closing nor the tables that follow.
        try {
            if (!Speichere(ds))
                ds->Cancel();
        } catch (...) {
            ds->Cancel();
        }
    }
    // Closes only after the loop above, as open edits could no longer be saved once their table is
    // closed.
    for (TDataSet* ds : {tbl_lieferanten, tbl_laender, tbl_zahlungsarten, tbl_versandarten, qry_zahlungsarten,
                         qry_versandarten, qry_bestellungen_uebersicht})
        ds->Close();
    fs_lieferanten->Save();
}

// The context is set before the form appears, and the hand-over button is visible only if some
// form is waiting for a supplier.
Tfrm_lieferanten* OeffneLieferanten(TAufrufKontext code, const QString& lieferant) {
    Session().AufrufKontext = code;
    auto* form = new Tfrm_lieferanten();
    form->btn_uebergeben->setVisible(code != akKeiner);
    form->show();
    // Has to follow show, since the first show event loads the list in which the number is
    // searched.
    form->Positioniere(lieferant);
    form->ed_lieferantensuche->setFocus();
    return form;
}
