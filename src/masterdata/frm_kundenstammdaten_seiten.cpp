// The customer master's pages beside the customer record: customer groups, countries, special conditions,
// the customer's history, and the links, picture and address label of the customer page.
#include "masterdata/frm_kundenstammdaten.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/uebergabe.h"
#include "core/ui/bilder.h"
#include "core/ui/controls.h"
#include "core/ui/datenbindung.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/richtext.h"
#include "core/report/druckerwahl.h"
#include "masterdata/belegvorschau.h"
#include "masterdata/kundenhistorie.h"
#include "masterdata/kundennebentabellen.h"
#include "masterdata/kundenstamm.h"
#include "masterdata/stammdaten.h"
#include "masterdata/stammdatenanzeige.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {
QString F(const char* name) { return QString::fromLatin1(name); }

// A newly appended row counts as well, so callers that test this before Edit leave a pending
// insert as it is.
bool Bearbeitet(const TDataSet* ds) { return ds->State() == dsEdit || ds->State() == dsInsert; }

// Reads a column of a given row without making that row the current one.
QVariant Wert(const TDataSet* ds, int row, const char* feld) { return WertInZeile(*ds, row, F(feld)); }

// Fills a choice from a data set's number and name columns, the number as the item's value.
void FuelleAuswahl(QComboBox* box, TDataSet* ds, const char* nummer, const char* name) {
    // Clearing also drops the selection, and for a closed data set the box stays empty. Callers
    // therefore have to read the bound value into the box again afterwards.
    box->clear();
    if (!ds->Active())
        return;
    for (int r = 0; r < ds->RecordCount(); ++r)
        box->addItem(Wert(ds, r, name).toString(), Wert(ds, r, nummer));
}
} // namespace

// Puts the rules for saving and deleting on the data sets themselves, so they apply whichever
// button or method starts the post or delete. After that it connects the controls of the side
// pages. It runs after the pages and bindings are built, because it uses both at once.
void Tfrm_kundenstammdaten::SetzeRegeln() {
    // The user right is looked up inside the lambda, at the moment of saving, and not when the
    // form is built. The same holds for countries and special conditions.
    tbl_kundengruppen->BeforePost = [](TDataSet& row) { KundengruppeVorDemSpeichern(row, Session().UserRights[brKundendaten]); };
    tbl_kundengruppen->AfterPost = [this](TDataSet&) {
        // New names show at once in the group choices and the customer list.
        try {
            // The group list is reloaded before the choices, because LadeAuswahllisten fills its
            // boxes from it. The row is already stored at this point, so an error while refreshing
            // is dropped and does not make the save look failed.
            LadeGruppenliste();
            LadeAuswahllisten();
            // The customer list is left alone while a customer is being edited. Otherwise it is
            // refreshed with the current key, which lets the same customer stay selected.
            if (!Bearbeitet(tbl_kunden))
                AktualisiereGrid(gr_kunden->CurrentKey());
        } catch (const std::exception&) {
        }
    };
    tbl_kundengruppen->BeforeDelete = [](TDataSet& row) { KundengruppeVorDemLoeschen(row); };

    tbl_laender->OnNewRecord = [](TDataSet& row) { LandNeuerDatensatz(row); };
    tbl_laender->BeforePost = [](TDataSet& row) { LandVorDemSpeichern(row, Session().UserRights[brKundendaten]); };
    tbl_laender->AfterPost = [this](TDataSet&) {
        try {
            LadeAuswahllisten();
        } catch (const std::exception&) {
        }
    };
    tbl_laender->BeforeDelete = [](TDataSet& row) { LandVorDemLoeschen(row); };

    // Company and time are taken when the row is created, not when the form opens.
    tbl_sonderkonditionen->OnNewRecord = [this](TDataSet& row) { SonderkonditionNeuerDatensatz(row, m_firma, Now()); };
    tbl_sonderkonditionen->BeforePost = [](TDataSet& row) { SonderkonditionVorDemSpeichern(row, SokoSpeichernAusSession()); };
    tbl_sonderkonditionen->BeforeDelete = [](TDataSet& row) {
        SonderkonditionVorDemLoeschen(row, Session().UserRights[brKundendaten]);
    };
    // The names are read once per number while the form is open; the grid draws them often.
    tbl_sonderkonditionen->AddCalculatedField(F("Kundenname"), [this](const TDataSet& d) {
        // The cache is keyed by the customer number alone, so its entries hold only for the
        // m_firma they were read with. A number that is not found is kept with an empty name;
        // without that, each redraw of the grid would ask the database again.
        const int kunde = d.AsInteger(F("Kunde"));
        if (!m_kundennamen.contains(kunde)) {
            TKundenDaten daten;
            ReadKundenDaten(QString::number(m_firma), QString::number(kunde), daten, d.Database());
            m_kundennamen.insert(kunde, daten.Gefunden ? daten.Name_KU : QString());
        }
        return QVariant(m_kundennamen.value(kunde));
    });
    tbl_sonderkonditionen->AddCalculatedField(F("Artikelname"), [this](const TDataSet& d) {
        // Works like the customer names above, but article numbers are text, so the text is the
        // key, and the lookup takes no company.
        const QString artikel = d.AsString(F("Artikel"));
        if (!m_artikelnamen.contains(artikel)) {
            TArtikelDaten daten;
            ReadArtikelDaten(artikel, daten, d.Database());
            m_artikelnamen.insert(artikel, daten.Gefunden ? daten.Name_AR : QString());
        }
        return QVariant(m_artikelnamen.value(artikel));
    });

    // The controls follow their record whenever it changes or leaves its edit state.
    const QList<std::pair<TDataSet*, TFeldBindung*>> paare = {
        {tbl_kundengruppen, m_gruppenFelder}, {tbl_laender, m_landFelder}, {tbl_sonderkonditionen, m_sokoFelder}};
    for (const auto& [ds, felder] : paare) {
        // C++17 does not allow a structured binding to be captured in a lambda, hence the plain
        // copy. Each connection keeps the binding that belongs to its own data set.
        TFeldBindung* f = felder;
        connect(ds, &TDataSet::currentRowChanged, this, [f] { f->Lesen(); });
        connect(ds, &TDataSet::stateChanged, this, [f] { f->Lesen(); });
    }
    // Qt calls slots in the order they were connected. The fields have therefore been read by the
    // loop above before this decides which of them are shown.
    connect(tbl_sonderkonditionen, &TDataSet::currentRowChanged, this, [this] { ZeigeSokoFelder(); });
    connect(tbl_sonderkonditionen, &TDataSet::stateChanged, this, [this] { ZeigeSokoFelder(); });
    // Any field changed through a control leads here, as a new customer or article number also
    // changes the name shown beside it. The field's name is not needed for that.
    m_sokoFelder->Geaendert = [this](const QString&) { ZeigeSokoFelder(); };

    connect(rg_soko, &TRadioGroup::Click, this, &Tfrm_kundenstammdaten::rg_sokoClick);
    connect(btn_artikel_soko, &QPushButton::clicked, this, &Tfrm_kundenstammdaten::btn_artikel_sokoClick);
    connect(DBDateEdit2, &QLineEdit::editingFinished, this, &Tfrm_kundenstammdaten::DBDateEdit2Exit);
    connect(btn_rechnungvorschau, &QPushButton::clicked, this, &Tfrm_kundenstammdaten::btn_rechnungvorschauClick);
    connect(btn_lieferscheinvorschau, &QPushButton::clicked, this, &Tfrm_kundenstammdaten::btn_lieferscheinvorschauClick);
    connect(btn_auftragvorschau, &QPushButton::clicked, this, &Tfrm_kundenstammdaten::btn_auftragvorschauClick);
    connect(btn_angebotvorschau, &QPushButton::clicked, this, &Tfrm_kundenstammdaten::btn_angebotvorschauClick);
    connect(btn_email1, &QPushButton::clicked, this, &Tfrm_kundenstammdaten::btn_email1Click);
    connect(btn_homepage, &QPushButton::clicked, this, &Tfrm_kundenstammdaten::btn_homepageClick);
    connect(btn_bild, &QPushButton::clicked, this, &Tfrm_kundenstammdaten::btn_bildClick);
    connect(btn_adressetikette_re, &QPushButton::clicked, this, &Tfrm_kundenstammdaten::btn_adressetikette_reClick);

    // The file dialog sits behind a function member, so btn_bildClick depends only on getting a
    // path back. A cancelled dialog returns an empty string, which the handler takes as no choice.
    BilddateiWaehlen = [this](const QString& ordner) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Bilddatei auswählen"), ordner,
                                            QStringLiteral("Bilddateien (*.jpg *.jpeg *.gif *.bmp);;Alle Dateien (*.*)"));
    };
}

// ---- The record buttons on the pages of the small tables ----

TDataSet* Tfrm_kundenstammdaten::SeitenTabelle() const {
    // The page in front decides which record the shared buttons work on. Callers have to expect a
    // null pointer, and a new page with a record of its own needs a branch here.
    QWidget* seite = pc_kunden->currentWidget();
    if (seite == ts_kundengruppen)
        return tbl_kundengruppen;
    if (seite == ts_land)
        return tbl_laender;
    if (seite == ts_sonderkonditionen)
        return tbl_sonderkonditionen;
    if (seite == ts_kunden)
        return tbl_kunden;
    return nullptr;  // the option page and the history have no record of their own
}

void Tfrm_kundenstammdaten::LadeAuswahllisten() {
    // The boxes are filled from what the data sets currently hold, so after a change in the tables
    // these have to be reloaded first. A closed data set leaves its box empty.
    FuelleAuswahl(lcb_kundengruppe, tbl_kundengruppen, "Kundengruppe", "Name_KG");
    FuelleAuswahl(lcb_land, tbl_laender, "Land", "Name_LA");
    FuelleAuswahl(ed_kugruppe, tbl_kundengruppen, "Kundengruppe", "Name_KG");
    FuelleAuswahl(ed_argruppe, tbl_artikelgruppen, "Artikelgruppe", "Name_AG");
    // Refilling the boxes has lost their selection; reading both records again restores the choice
    // for the customer and for the special condition.
    m_felder->Lesen();
    m_sokoFelder->Lesen();
}

void Tfrm_kundenstammdaten::NeuerNebensatz(TDataSet* tabelle) {
    // An edit still open is saved first. If that fails, no new row is begun and the user stays on
    // the unfinished one.
    if (!tabelle->Active() || !PosteSatz(tabelle))
        return;
    tabelle->Append();
    if (tabelle == tbl_kundengruppen) {
        // Forgets the number drawn for an earlier group, so that a number typed by hand is not
        // taken for a drawn one. A newly drawn number is remembered here for UebernimmNebensatz.
        m_gezogeneGruppe = QVariant();
        if (cb_kundengruppeauto->isChecked()) {
            m_gezogeneGruppe = NaechsteKundengruppe(tabelle->Database());
            tabelle->SetValue(F("Kundengruppe"), m_gezogeneGruppe);
        }
        // The number was set by the program after the row had been appended, so the controls have
        // to be read once more to show it.
        m_gruppenFelder->Lesen();
        (cb_kundengruppeauto->isChecked() ? ed_namegruppe : ed_gruppe)->setFocus();
    } else if (tabelle == tbl_laender) {
        m_landFelder->Lesen();
        ed_land->setFocus();
    } else {
        m_sokoFelder->Lesen();
        ZeigeSokoFelder();
        ed_kunde_soko->setFocus();
    }
}

void Tfrm_kundenstammdaten::UebernimmNebensatz(TDataSet* tabelle) {
    // Without an open edit there is nothing to save, and the focus stays where it is.
    if (!tabelle->Active() || !Bearbeitet(tabelle))
        return;
    // Groups are posted together with the number NeuerNebensatz has drawn, which is null for a new
    // group numbered by hand. Countries and conditions go through the plain PosteSatz. If saving
    // fails, the focus is not moved, so the input can be corrected.
    const bool gespeichert =
        tabelle == tbl_kundengruppen
            ? PosteMitGezogenerNummer(tabelle, F("Kundengruppen"), F("Kundengruppe"), m_gezogeneGruppe,
                                      Session().UserRights[brKundendaten], kMeldungKeinRechtKunde)
            : PosteSatz(tabelle);
    if (!gespeichert)
        return;
    btn_neu->setFocus();
}

void Tfrm_kundenstammdaten::LoescheNebensatz(TDataSet* tabelle) {
    // A new row in an otherwise empty table must still be possible to discard, so an empty table
    // only ends the method when no insert is pending.
    if (!tabelle->Active() || (tabelle->IsEmpty() && tabelle->State() != dsInsert))
        return;
    const bool recht = Session().UserRights[brKundendaten];
    if (tabelle->State() == dsInsert) {
        // Nothing stored yet: the new row is dropped.
        tabelle->Cancel();
        return;
    }
    // Whether the row may be deleted is settled before the question is put, so the user is not
    // asked about a delete that would be refused anyway. The last branch takes anything else for a
    // special condition; the customer table must not be passed in.
    QString frage;
    if (tabelle == tbl_kundengruppen) {
        if (!KundengruppeLoeschbar(*tabelle, recht, tabelle->Database()))
            return;
        frage = kFrageKundengruppeLoeschen;
    } else if (tabelle == tbl_laender) {
        if (!LandLoeschbar(*tabelle, recht, tabelle->Database()))
            return;
        frage = kFrageLandLoeschen;
    } else {
        if (!recht)
            return ShowMessage(kMeldungKeinRechtKunde);
        frage = kFrageSonderkonditionLoeschen;
    }
    if (MessageDlg(frage, mtConfirmation, mbYesNo) != mrYes)
        return;
    try {
        // Groups and countries are checked again inside the delete: another workstation may have changed
        // them while the question was open.
        QString grund;
        // Groups and countries return the reason for a refusal, and an empty text means the row
        // was deleted. Special conditions are deleted directly, with their right checked once more
        // by the BeforeDelete rule.
        if (tabelle == tbl_kundengruppen)
            grund = LoescheKundengruppe(*tabelle, recht, tabelle->Database());
        else if (tabelle == tbl_laender)
            grund = LoescheLand(*tabelle, recht, tabelle->Database());
        else
            tabelle->Delete();
        if (!grund.isEmpty())
            return ShowMessage(grund);
    } catch (const EAbort&) {
        // An abort ends quietly and without reloading the lists; other exceptions pass on to the
        // caller.
        return;
    }
    // Special conditions feed none of the choice boxes, so only a deleted group or country makes a
    // reload necessary.
    if (tabelle != tbl_sonderkonditionen) {
        LadeGruppenliste();
        LadeAuswahllisten();
    }
}

// ---- Special conditions ----

void Tfrm_kundenstammdaten::ZeigeSokoFelder() {
    // Without a current row the level is 0, and everything below follows from that: no level is
    // marked, all level fields are hidden and both names are emptied.
    const bool daten = tbl_sonderkonditionen->Active() && tbl_sonderkonditionen->RecNo() >= 0;
    const int stufe = daten ? tbl_sonderkonditionen->AsInteger(F("Prioritaet")) : 0;
    // Levels 1 to 3 correspond to index 0 to 2, so level 2 marks the second entry. Any other value
    // gives -1, which marks none.
    rg_soko->SetItemIndex(stufe >= 1 && stufe <= 3 ? stufe - 1 : -1);
    const QList<QWidget*> alle{lbl_kunde_soko, ed_kunde_soko, ed_kundenname_soko, lbl_artikel_soko, ed_artikel_soko,
                               btn_artikel_soko, ed_artikelname_soko, lbl_kugruppe, ed_kugruppe, lbl_argruppe, ed_argruppe};
    // Level 1 joins a customer with an article, level 2 a customer with an article group, level 3
    // a customer group with an article group. For any other level the list stays empty and hides
    // them all.
    QList<QWidget*> zeigen;
    if (stufe == 1)
        zeigen = {lbl_kunde_soko, ed_kunde_soko, ed_kundenname_soko, lbl_artikel_soko, ed_artikel_soko, btn_artikel_soko,
                  ed_artikelname_soko};
    else if (stufe == 2)
        zeigen = {lbl_kunde_soko, ed_kunde_soko, ed_kundenname_soko, lbl_argruppe, ed_argruppe};
    else if (stufe == 3)
        zeigen = {lbl_kugruppe, ed_kugruppe, lbl_argruppe, ed_argruppe};
    // Each field keeps its state where the level wants it: hiding the field being typed in, even for a
    // moment, would send the focus on to the next one.
    for (QWidget* w : alle)
        w->setVisible(zeigen.contains(w));
    ed_kundenname_soko->setText(daten ? tbl_sonderkonditionen->AsString(F("Kundenname")) : QString());
    ed_artikelname_soko->setText(daten ? tbl_sonderkonditionen->AsString(F("Artikelname")) : QString());
}

void Tfrm_kundenstammdaten::rg_sokoClick() {
    TDataSet* ds = tbl_sonderkonditionen;
    // Read before the edit begins: the controls show the stored level again when the row goes into edit.
    const int stufe = rg_soko->ItemIndex() + 1;
    // Index 1 means level 2, and no selection gives 0, which ends here. An empty table is accepted
    // only while a new row is pending. Only the level is written further down; values entered for
    // another level stay in the row.
    if (!ds->Active() || (ds->IsEmpty() && ds->State() != dsInsert) || stufe < 1)
        return;
    if (!Bearbeitet(ds))
        ds->Edit();
    ds->SetValue(F("Prioritaet"), stufe);
    ZeigeSokoFelder();
}

void Tfrm_kundenstammdaten::btn_artikel_sokoClick() {
    // Opens the article master with the number typed so far as its starting point. The article
    // chosen there is taken over by ArtikelFuerSonderkondition.
    if (!OpenAuswahl(QStringLiteral("Tfrm_artikelstammdaten"), akSonderkondition, ed_artikel_soko->text().trimmed()))
        ShowMessage(kNichtVerfuegbar);
}

bool Tfrm_kundenstammdaten::ArtikelFuerSonderkondition(const TArtikelUebergabe& artikel) {
    TDataSet* ds = tbl_sonderkonditionen;
    // False tells the caller that the article was not taken over because the conditions are not
    // open.
    if (!ds->Active())
        return false;
    if (!Bearbeitet(ds))
        ds->Edit();  // on an empty table a new condition
    ds->SetValue(F("Artikel"), artikel.Artikel);
    // The article was set in the record and not typed, so the control has to be read again before
    // the visible fields and the article name are brought up to date.
    m_sokoFelder->Lesen();
    ZeigeSokoFelder();
    ed_artikel_soko->setFocus();
    return true;
}

void Tfrm_kundenstammdaten::DBDateEdit2Exit() {
    // The date field also reports the end of editing when it loses the focus because another page
    // is opened. The focus moves to the accept button only while the conditions page is still in
    // front.
    if (pc_kunden->currentWidget() == ts_sonderkonditionen)
        btn_uebernehmen->setFocus();
}

// ---- History ----

void Tfrm_kundenstammdaten::OeffneHistorie() {
    // A new customer has no stored documents yet and is treated like no customer at all: the lists
    // then open with the form's own company and a null number.
    const bool kunde = tbl_kunden->Active() && !tbl_kunden->IsEmpty() && tbl_kunden->State() != dsInsert;
    const QVariant firma = kunde ? tbl_kunden->Value(F("Firma")) : QVariant(m_firma);
    // A null that still carries the type int. In SQL a comparison with null is never true, so it
    // matches no customer number.
    const QVariant nummer = kunde ? tbl_kunden->Value(F("Kunde")) : QVariant(QMetaType::fromType<int>());
    for (TDataSet* ds : {qry_rechnungen_uebersicht, qry_lieferscheine_uebersicht, qry_auftraege_uebersicht,
                         qry_angebote_uebersicht, qry_shopkasse}) {
        // Each query is closed before its parameters change, so that Open runs it anew for this
        // customer. All five take the same two parameters.
        ds->Close();
        ds->Param(F("pfirma"), firma).Param(F("pkunde"), nummer);
        ds->Open();
    }
}

void Tfrm_kundenstammdaten::SchliesseHistorie(bool alle) {
    // With alle false the orders and offers stay open, and only invoices, delivery notes and the
    // shop's cash sales are closed. With true all five are closed.
    for (TDataSet* ds : {qry_rechnungen_uebersicht, qry_lieferscheine_uebersicht, qry_shopkasse})
        ds->Close();
    if (alle)
        for (TDataSet* ds : {qry_auftraege_uebersicht, qry_angebote_uebersicht})
            ds->Close();
}

QIcon Tfrm_kundenstammdaten::RechnungsBild(int row) const {
    const TDataSet* ds = qry_rechnungen_uebersicht;
    // The mark follows from payment status, due date and today's date, read anew for each call. An
    // invoice can therefore become overdue without its row changing. Without a mark the icon is
    // empty.
    switch (RechnungsMarke(Wert(ds, row, "ZahlungsStatus").toString(), DateTimeFromVariant(Wert(ds, row, "ZahlungBis")),
                           Now().date())) {
    case TRechnungsMarke::Ueberfaellig: return ZustandsBild(kZustandUeberfaellig);
    case TRechnungsMarke::Uneinbringbar: return ZustandsBild(kZustandUneinbringbar);
    case TRechnungsMarke::Bezahlt: return ZustandsBild(kZustandBezahlt);
    case TRechnungsMarke::TeilBezahlt: return ZustandsBild(kZustandTeilBezahlt);
    case TRechnungsMarke::Keine: break;
    }
    return {};
}

QIcon Tfrm_kundenstammdaten::LieferscheinBild(int row) const {
    return LieferscheinVerrechnet(Wert(qry_lieferscheine_uebersicht, row, "Status").toInt()) ? ZustandsBild(kZustandVerrechnet)
                                                                                            : QIcon();
}

namespace {
// The selected document of a history list; false while the list is closed or empty.
bool Gewaehlt(TDataSet* ds, const char* periode, const char* nummer, TBelegVorschau& beleg) {
    // The columns for period and number are named differently in each list, so the callers pass
    // them in. The document is filled only when true is returned.
    if (!ds->Active() || ds->IsEmpty())
        return false;
    beleg.Firma = ds->AsInteger(F("Firma"));
    beleg.Periode = ds->AsInteger(F(periode));
    beleg.Nummer = ds->AsInteger(F(nummer));
    return true;
}
} // namespace

// All four preview buttons work this way: the kind of document is fixed here, the key comes from
// the selected row, and without a row nothing happens.
void Tfrm_kundenstammdaten::btn_rechnungvorschauClick() {
    TBelegVorschau beleg{TBelegVorschauArt::Rechnung};
    if (Gewaehlt(qry_rechnungen_uebersicht, "Periode_re", "Rechnung_nr", beleg))
        ZeigeBelegVorschau(beleg);
}

void Tfrm_kundenstammdaten::btn_lieferscheinvorschauClick() {
    TBelegVorschau beleg{TBelegVorschauArt::Lieferschein};
    if (Gewaehlt(qry_lieferscheine_uebersicht, "Periode_ls", "Lieferschein_nr", beleg))
        ZeigeBelegVorschau(beleg);
}

void Tfrm_kundenstammdaten::btn_auftragvorschauClick() {
    TBelegVorschau beleg{TBelegVorschauArt::Auftrag};
    if (Gewaehlt(qry_auftraege_uebersicht, "Periode_au", "Auftrag_nr", beleg))
        ZeigeBelegVorschau(beleg);
}

void Tfrm_kundenstammdaten::btn_angebotvorschauClick() {
    TBelegVorschau beleg{TBelegVorschauArt::Angebot};
    // Only offers take over the option to leave out the final price, as it stands when the button
    // is pressed.
    beleg.OhneEndpreis = cb_ohneendpreis3->isChecked();
    if (Gewaehlt(qry_angebote_uebersicht, "Periode_an", "Angebot_nr", beleg))
        ZeigeBelegVorschau(beleg);
}

// ---- Links, picture and label of the customer page ----

void Tfrm_kundenstammdaten::btn_email1Click() {
    // The address comes from the current row of the data set and not from the edit field; without
    // a row the button does nothing.
    if (tbl_kunden->Active() && tbl_kunden->RecNo() >= 0)
        MailKnopf(tbl_kunden->AsString(F("EMail1")));
}

void Tfrm_kundenstammdaten::btn_homepageClick() {
    if (tbl_kunden->Active() && tbl_kunden->RecNo() >= 0)
        HomepageKnopf(tbl_kunden->AsString(F("Homepage")));
}

void Tfrm_kundenstammdaten::btn_bildClick() {
    if (!tbl_kunden->Active() || tbl_kunden->RecNo() < 0 || !BilddateiWaehlen)
        return;
    const QString datei = BilddateiWaehlen(ProgramPath(F("BilderArchiv")));
    if (datei.isEmpty())
        return;
    // The edit begins only after a file has been chosen, so a cancelled dialog leaves the record
    // untouched. The path is then set directly in the record, which is why the controls and the
    // picture have to be refreshed by hand.
    if (!Bearbeitet(tbl_kunden))
        tbl_kunden->Edit();
    tbl_kunden->SetValue(F("Bildpfad"), BildpfadZumSpeichern(datei));
    m_felder->Lesen();
    ZeigeBild();
}

void Tfrm_kundenstammdaten::ZeigeBild() {
    // Without a current row the path is empty. The size passed below must match the fixed frame
    // built in BaueKundenseite.
    const QString pfad = tbl_kunden->Active() && tbl_kunden->RecNo() >= 0 ? tbl_kunden->AsString(F("Bildpfad")) : QString();
    try {
        LoadPictureScaled(pfad, im_bild, 115, 130);
    } catch (const std::exception&) {
        im_bild->clear();  // a picture that cannot be read stays empty
    }
}

void Tfrm_kundenstammdaten::btn_adressetikette_reClick() {
    // A customer not yet stored cannot be printed: only company and number are handed on, together
    // with the database, and a pending insert has no row there to be found.
    if (!tbl_kunden->Active() || tbl_kunden->IsEmpty() || tbl_kunden->State() == dsInsert)
        return;
    PrintAdressetikette(tbl_kunden->AsInteger(F("Firma")), tbl_kunden->AsInteger(F("Kunde")), GespeicherterEtikettendrucker(),
                        tbl_kunden->Database());
}
