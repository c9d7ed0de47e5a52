// The purchase-order page: supplier and delivery-address fields, the supplier list, the header confirmation,
// the positions priced at the supplier's purchase price, "Neu/Abbruch", a customer order taken over, and
// what the page adds to the frame's showing, reset and close.
#include "documents/entry/frm_artikelpositionen_be.h"

#include "core/data/dataset.h"
#include "core/data/sqlwindowmodel.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/checks.h"
#include "core/rules/lookups.h"
#include "core/rules/numbering.h"
#include "core/rules/prices.h"
#include "core/secrets.h"
#include "core/startup.h"
#include "core/uebergabe.h"
#include "core/ui/eingabe.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/hilfe.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/positionsfelder.h"
#include "documents/rules/auftragsuebersicht.h"
#include "documents/rules/bestelldienste.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/rules/positionspreis.h"
#include "masterdata/stammdaten.h"
#include "documents/rules/bestellpreis.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTextEdit>
#include <algorithm>
#include <tuple>

namespace {
// KopfZurueckgesetzt and the failure paths of ed_lieferantExit show this text beside the supplier
// field. Aufbauen sets the same words, and those of kEigeneAdresse, from literals of its own, so a
// new wording has to go into both places.
const QString kKeinLieferant = QStringLiteral("kein Lieferant angeführt");
const QString kEigeneAdresse = QStringLiteral("0 = eigene Adresse");

// The kinds' list of dm_bestellungen ("qry_zahlungsarten", "qry_versandarten"), read anew from the main
// database; nullptr without the module.
TDataSet* ArtenListe(const char* name) {
    // The query is looked up by object name among the children of the data module, so renaming it
    // there yields nullptr here. It is closed before it gets the database and opened afterwards,
    // which reads rows changed since the last showing.
    QObject* dm = Instance(QStringLiteral("dm_bestellungen"));
    auto* ds = dm ? dm->findChild<TDataSet*>(QLatin1String(name)) : nullptr;
    if (ds) {
        ds->Close();
        ds->SetDatabase(MainDb());
        ds->Open();
    }
    return ds;
}
} // namespace

// The mode has no variable of its own: the label's text is the state. KopfOkBestellung compares it
// with kModusErfassung and kModusVonAuftrag, so another text in the label also changes what the
// header confirmation does.
QString TBestellSeite::ModusBe() const { return lbl_modus_be->text(); }

void TBestellSeite::Vorbereiten() {
    // The right locks the tab for the user, but the stored values are restored either way, because
    // an order goes out with them no matter who may edit them.
    ts_einstellungen_be->setEnabled(Session().UserRights[brDruckEinstellungen]);
    fs_bestellungenRestorePlacement();
    // The password lives in the secret store; the settings keep everything else.
    ed_ftp_passwort->setText(ReadSecret(kBestellFtpPasswortKey));
}

void TBestellSeite::Neubeginn() { btn_bestellvorschlaege->setEnabled(true); }

void TBestellSeite::ListenGeoeffnet() {
    qry_lieferantenliste->SetDatabase(MainDb());
    qry_lieferantenliste->SetFilter(QString());
    qry_lieferantenliste->Refresh();
    // Until a header is confirmed the article list shows the articles of every supplier, of all groups.
    const QSignalBlocker still(ed_artikelsuche_be);
    // Clearing the field would otherwise fire textChanged and run ed_artikelsuche_beChange, which
    // filters and refreshes article lists in the middle of this set-up. The group box needs no
    // blocker: its handler hangs on activated, which Qt emits for a choice by the user and not for
    // changes made in code.
    ed_artikelsuche_be->clear();
    ed_artikelgruppe_be->clear();
    // When the groups are not loaded the loop is skipped and "Alle Gruppen" is the one entry left.
    TDataSet* gruppen = Rahmen().mt_artikelgruppen;
    if (gruppen->Active())
        for (gruppen->First(); !gruppen->Eof(); gruppen->Next())
            ed_artikelgruppe_be->addItem(gruppen->AsString(QStringLiteral("Name_AG")), gruppen->AsInteger(QStringLiteral("Artikelgruppe")));
    // The group table may carry a row for kAlleGruppen itself; the entry is added just when it
    // does not, so it cannot stand there twice. The selection below goes by the item data, since
    // the table's own row may stand at any position.
    if (ed_artikelgruppe_be->findData(kAlleGruppen) < 0)
        ed_artikelgruppe_be->insertItem(0, QStringLiteral("Alle Gruppen"), kAlleGruppen);
    ed_artikelgruppe_be->setCurrentIndex(ed_artikelgruppe_be->findData(kAlleGruppen));
    // Back to the list of all suppliers' articles: a header confirmed earlier may have left the
    // grid on qry_artikeln_lieferant.
    gr_artikeln_be->SetFenster(Rahmen().qry_artikeln);
    FuelleArten();
}

// The two lists of kinds were opened by ArtenListe and stay open while the page is in use; they
// are closed here together with the page's other queries of the module.
void TBestellSeite::Schliessen() {
    for (const char* q : {"qry_be_positionen", "qry_be_perioden", "qry_bestellungen_uebersicht", "qry_versandarten", "qry_zahlungsarten"})
        Rahmen().SchliesseModulAbfrage("dm_bestellungen", q);
}

// Puts the look-up texts back in line with an empty header. s.ed_periode and s.ed_nummer are this
// page's ed_periode_be and ed_bestell_nummer; their edit text is emptied, and
// FuellePeriodenUndNummer fills them again at the next confirmation.
void TBestellSeite::KopfZurueckgesetzt() {
    ed_lieferant_name->setText(kKeinLieferant);
    ed_kunde_be->setText(QStringLiteral("0"));
    ed_kunde_be_name->setText(kEigeneAdresse);
    s.ed_periode->setEditText(QString());
    s.ed_nummer->setEditText(QString());
}

void TBestellSeite::PositionenZurueckgesetzt() {
    // Index 0 is the "keine ..." entry that FuelleArten puts first. Before the first fill the
    // boxes are empty, and -1, no selection, is the valid index then.
    for (QComboBox* c : {ed_zahlungsart, ed_versandart})
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    Rahmen().SchliesseModulAbfrage("dm_bestellungen", "qry_be_perioden");
}

void TBestellSeite::FuelleArten() {
    const std::tuple<QComboBox*, const char*, const char*> listen[] = {
        {ed_zahlungsart, "qry_zahlungsarten", "keine Zahlungsart"}, {ed_versandart, "qry_versandarten", "keine Versandart"}};
    // Both boxes take the same steps: remember the choice, empty, put "keine ..." first, append
    // the table's rows and look the choice up again. The text is remembered before clear(), which
    // drops the selection with the items.
    for (const auto& [combo, name, keine] : listen) {
        // An order being keyed keeps its choice over a new showing of the editor.
        const QString gewaehlt = combo->currentText();
        combo->clear();
        // "keine ..." is always there, also where the kinds' table is empty.
        combo->addItem(QString::fromUtf8(keine), -17);
        TDataSet* ds = ArtenListe(name);
        // Without the module's query the box still offers "keine ...", so the header and the save
        // find a valid selection.
        if (!ds) {
            combo->setCurrentIndex(0);
            continue;
        }
        const QString schluessel = combo == ed_zahlungsart ? QStringLiteral("Zahlungsart") : QStringLiteral("Versandart");
        // A row keyed -17 is passed over because that key was already added by hand above; without
        // the test "keine ..." would be listed twice.
        for (ds->First(); !ds->Eof(); ds->Next())
            if (ds->AsInteger(schluessel) != -17)
                combo->addItem(ds->AsString(QStringLiteral("Bezeichnung")), ds->AsInteger(schluessel));
        // findText gives -1 when the remembered text is no longer in the table, and max turns that
        // into 0, the "keine ..." entry. A kind found at index 3 stays selected: max(0, 3) = 3.
        combo->setCurrentIndex(std::max(0, combo->findText(gewaehlt)));
    }
}

// ---- Supplier and delivery address ---------------------------------------------------------------------

void TBestellSeite::ed_lieferantEnter() { SetStatus(1, QStringLiteral("Lieferant Nr. oder Suchbegriff eingeben")); }
void TBestellSeite::ed_kunde_beEnter() { SetStatus(1, QStringLiteral("Kunden Nr. oder Suchbegriff eingeben")); }

// Typing a name in the number field narrows the supplier list as well: the text goes into
// ed_lieferantensuche_be, whose own change handler sets the filter. A whole number such as 120 is
// left out, as it is meant as the supplier's number and not as a search word.
void TBestellSeite::ed_lieferantChange() {
    const QString text = ed_lieferant->text();
    if (!IstGanzeZahl(text) && ed_lieferantensuche_be->text() != text)
        ed_lieferantensuche_be->setText(text);
}

void TBestellSeite::ed_kunde_beChange() {
    const QString text = ed_kunde_be->text();
    if (!IstGanzeZahl(text) && ed_lieferantensuche_be->text() != text)
        ed_lieferantensuche_be->setText(text);
}

void TBestellSeite::ed_lieferantButtonClick() {
    // The selection window works on its own; a supplier picked there comes back through
    // UebernimmLieferant, with akBestellung as the code that names this page as the caller.
    if (!OpenAuswahl(QStringLiteral("Tfrm_lieferanten"), akBestellung, ed_lieferant->text()))
        NichtVerfuegbar();
}

void TBestellSeite::ed_kunde_beButtonClick() {
    const QString kunde = ed_kunde_be->text().trimmed();
    // The "0" stands for the own address and is no customer to look for, so the customer master
    // gets an empty text instead.
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akBestellung, kunde == QLatin1String("0") ? QString() : kunde))
        NichtVerfuegbar();
}

// Resolves what was typed, number or search word, to a supplier number and shows the name. Leaving
// the field empty is allowed here; whether a supplier is given is checked at the header
// confirmation.
void TBestellSeite::ed_lieferantExit() {
    SetStatus(1, QString());
    const QString text = ed_lieferant->text().trimmed();
    if (text.isEmpty())
        return;
    // Emptying the search field runs its change handler, which takes the filter off the supplier
    // list again.
    ed_lieferantensuche_be->clear();
    const QString nummer = SearchMatchcode(mcLieferant, text, QStringLiteral("1"), QString(), QStringLiteral("%"), false);
    ed_lieferant->setText(nummer);
    // SearchMatchcode answers with text. Anything but a whole number counts as no match, and the
    // field is emptied so that the search word cannot be taken for a supplier later.
    if (!IstGanzeZahl(nummer)) {
        ShowMessage(QStringLiteral("Keine gültige Lieferanteneingabe oder\rkein Lieferant unter diesem Suchbegriff"));
        ed_lieferant->clear();
        ed_lieferant_name->setText(kKeinLieferant);
        return;
    }
    TLieferantenDaten l;
    ReadLieferantenDaten(nummer.trimmed(), l);
    if (l.Gefunden) {
        ed_lieferant_name->setText(l.Name_LF);
        return;
    }
    // An unknown number stays in the field for correction, with the name reset;
    // CheckLieferantEingabe tests it again at the confirmation. The number 0 passes without a
    // message.
    if (nummer.trimmed() != QLatin1String("0"))
        ShowMessage(QStringLiteral("eingegebener Lieferant wurde nicht gefunden"));
    ed_lieferant_name->setText(kKeinLieferant);
}

// Works like ed_lieferantExit, but falls back to "0", the own address, instead of an empty field,
// and searches within the session's firm because customers are read by firm and number.
void TBestellSeite::ed_kunde_beExit() {
    SetStatus(1, QString());
    const QString text = ed_kunde_be->text().trimmed();
    // Empty and "0" need no look-up; both return before the search field and the list are touched.
    if (text.isEmpty() || text == QLatin1String("0"))
        return;
    ed_lieferantensuche_be->clear();
    const QString firma = QString::number(Session().CurrentFirma);
    const QString nummer = SearchMatchcode(mcKunde, text, firma, QString(), QStringLiteral("%"), false);
    if (!IstGanzeZahl(nummer)) {
        ShowMessage(QStringLiteral("Keine gültige Kundeneingabe oder\rkein Kunde unter diesem Suchbegriff"));
        ed_kunde_be->setText(QStringLiteral("0"));
        ed_kunde_be_name->setText(kEigeneAdresse);
        return;
    }
    ed_kunde_be->setText(nummer.trimmed());
    TKundenDaten k;
    ReadKundenDaten(firma, nummer.trimmed(), k);
    if (k.Gefunden) {
        ed_kunde_be_name->setText(k.Name_KU);
        return;
    }
    // With firm 0 the missing customer is not reported, though the name still changes to "kein
    // Kunde angeführt".
    if (Session().CurrentFirma != 0)
        ShowMessage(QStringLiteral("eingegebener Kunde wurde nicht gefunden"));
    ed_kunde_be_name->setText(QStringLiteral("kein Kunde angeführt"));
}

void TBestellSeite::ed_lieferantensuche_beChange() {
    // The search word is a bound value; nothing typed becomes statement text.
    QVariantMap params;
    // With no group column and kAlleGruppen the filter is built from the search word alone.
    // GruppenSuchFilter gets params to fill, so the filter text and the values must go to
    // SetFilter together.
    const QString filter = GruppenSuchFilter(QString(), kAlleGruppen, ed_lieferantensuche_be->text(), params, qry_lieferantenliste->Database());
    FehlerIgnorieren([&] {
        qry_lieferantenliste->SetFilter(filter, params);
        qry_lieferantenliste->Refresh();
    });
}

void TBestellSeite::gr_kunden_beDblClick() {
    const int row = gr_kunden_be->CurrentRow();
    if (row < 0 || qry_lieferantenliste->RowCount() == 0)
        return;
    // The header panel is disabled while positions are being keyed. Changing the supplier then
    // would leave rows priced for another one, so the double click is refused until a new entry is
    // started.
    if (!pnl_kopf_be->isEnabled())
        return ShowMessage(QStringLiteral("Während der Erfassung kann der Lieferant nicht geändert werden!\r\rNeuerfassung anklicken um "
                                          "eine neue Erfassung mit anderen Lieferanten zu beginnen."));
    ed_lieferant->setText(qry_lieferantenliste->Value(row, QStringLiteral("Lieferant")).toString());
    ed_lieferant_name->setText(qry_lieferantenliste->Value(row, QStringLiteral("Name_LF")).toString());
    // The focus goes into the supplier field so that leaving it runs ed_lieferantExit, which reads
    // the supplier afresh from the number.
    ed_lieferant->setFocus();
}

// True tells the caller that the supplier was taken. False means the order entry is not showing or
// its header is locked; in the second case the user has already been told why.
bool TBestellSeite::UebernimmLieferant(const TLieferantUebergabe& l) {
    if (!Rahmen().ErfassungSichtbar(Art()))
        return false;
    if (!pnl_kopf_be->isEnabled()) {
        ShowMessage(QStringLiteral("Während der Erfassung kann der Lieferant nicht geändert werden!\r\rNeuerfassung anklicken um "
                                   "eine neue Erfassung mit anderen Lieferanten zu beginnen."));
        return false;
    }
    ed_lieferant->setText(QString::number(l.Lieferant));
    ed_lieferant_name->setText(l.Name);
    // The call comes from another window, so the frame is brought to the front first and then told
    // which field is current, besides setting the focus.
    Rahmen().activateWindow();
    ed_lieferant->setFocus();
    Rahmen().SetzeAktuellesFeld(ed_lieferant);
    return true;
}

// Three answers: nullopt says that the hand-over carries another caller code and is not for this
// page, false that it is but cannot be taken now, true that the delivery address was filled in.
std::optional<bool> TBestellSeite::KundeUebernehmen(TAufrufKontext code, const TKundeUebergabe& kunde) {
    if (code != akBestellung)
        return std::nullopt;
    if (!Rahmen().ErfassungSichtbar(Art()) || !pnl_kopf_be->isEnabled())
        return false;
    ed_kunde_be->setText(QString::number(kunde.Kunde));
    ed_kunde_be_name->setText(kunde.Name);
    Rahmen().activateWindow();
    ed_kunde_be->setFocus();
    Rahmen().SetzeAktuellesFeld(ed_kunde_be);
    return true;
}

void TBestellSeite::btn_help_beClick() { OpenHelpContext(430); }
void TBestellSeite::btn_help_einstellungen_beClick() { OpenHelpContext(450); }

void TBestellSeite::btn_nachabverkaeufeClick() {
    if (ed_lieferant->text().trimmed().isEmpty())
        return ShowMessage(QStringLiteral("Bitte zuerst einen Lieferanten angeben!"));
    if (!OpenRegisteredForm(QStringLiteral("Tfrm_abverkaeufe"), ed_lieferant->text().trimmed()))
        NichtVerfuegbar();
}

// ---- Header confirmation ------------------------------------------------------------------------------

void TBestellSeite::btn_kopfok_stammkunde_beClick() {
    // Without purchasing nothing keyed here could be stored.
    if (!BestellDienste().Speichern)
        return NichtVerfuegbar();
    if (!Session().UserRights[brBE_Erfassung])
        return ShowMessage(QStringLiteral("Sie haben keine Berechtigung für die Bestellungserfassung!"));
    // The supplier's articles, of the group chosen, in the article list.
    bool ok = false;
    // A search word that has not been resolved to a number fails toInt, and the article grid then
    // keeps the list it shows. This step runs before the header checks, so the grid can already
    // show the supplier's articles when a check below stops the confirmation.
    const int lieferant = ed_lieferant->text().trimmed().toInt(&ok);
    if (ok && Rahmen().mt_artikelgruppen->Active() && !Rahmen().mt_artikelgruppen->IsEmpty()) {
        m_lieferantDerArtikel = lieferant;
        FiltereLieferantenArtikel();
        gr_artikeln_be->SetFenster(Rahmen().qry_artikeln_lieferant);
    }
    // The firm is read for its currency, which becomes the session's currency before positions are
    // priced. An unknown firm ends the confirmation.
    TFirmenDaten f;
    ReadFirmenDaten(Session().CurrentFirma, f);
    if (!f.Gefunden)
        return ShowMessage(QStringLiteral("Firma existiert nicht!"));
    Session().CurrentWaehrungskuerzel = f.Waehrungskuerzel;
    if (!CheckLieferantEingabe(Rahmen().ed_firma, ed_lieferant, 0, ed_lieferant)) {
        ed_lieferant->setFocus();
        return;
    }
    TLieferantenDaten l;
    ReadLieferantenDaten(ed_lieferant->text().trimmed(), l);
    if (l.Gefunden) {
        // The supplier's usual payment and shipping kinds replace the selection. A key that the
        // box does not list gives -1 from findData, and the selection stays as it is.
        if (const int i = ed_zahlungsart->findData(l.Zahlungsart); i >= 0)
            ed_zahlungsart->setCurrentIndex(i);
        if (const int i = ed_versandart->findData(l.Versandart); i >= 0)
            ed_versandart->setCurrentIndex(i);
    }
    // The own address "0" is the firm's one-time customer and passes.
    if (ed_kunde_be->text().trimmed() != QLatin1String("0") && !CheckKundeEingabe(Rahmen().ed_firma, ed_kunde_be, 0, ed_kunde_be)) {
        ed_kunde_be->setFocus();
        return;
    }
    KopfOkBestellung();
}

void TBestellSeite::KopfOkBestellung() {
    // The confirmation works in the two entry modes; with another text in the mode label nothing
    // happens.
    const QString modus = ModusBe();
    if (modus != kModusErfassung && modus != kModusVonAuftrag)
        return;
    // The number period is looked for before PositionenBeginnen, so a firm without one gets the
    // message while the positions have not been started.
    const int periode = GetAktuellePeriode(baBestellung, Session().CurrentFirma);
    if (periode == -1)
        return ShowMessage(QStringLiteral("Es wurde keine Bestellung-Nummernperiode gefunden!\r\rStarten Sie in den Einstellungen eine "
                                          "Bestellung-Nummernperiode."));
    SetStatus(2, QStringLiteral("Summe"));
    // Mode "von Auftrag" keeps the rows taken over from the customer order.
    if (!PositionenBeginnen(modus == kModusErfassung))
        return;
    FuellePeriodenUndNummer(periode);
    pb_be->hide();
    // The proposed head and closing texts go into the two hidden editors, from where they can be
    // changed for this order alone.
    UebernimmTextvorschlaege(re_kopftext_be, re_fusstext_be);
    ed_artikel_be->setFocus();
}

void TBestellSeite::btn_cancel_beClick() {
    // The supplier is always the one to start again from.
    Rahmen().ResetPositionen(Art());
    // Positions first, then header, the same order as in UebernimmAuftrag.
    Rahmen().ResetKopfdaten(Art());
    ed_lieferant->setFocus();
}

// Starts the page afresh, fills the scratch table with the order's rows and switches the mode. The
// user then picks a supplier and confirms the header, and KopfOkBestellung goes on with these rows
// because of the mode set here.
void TBestellSeite::UebernimmAuftrag(const TBestellungAusAuftrag& b) {
    TErfassungsTabelle* t = Tabelle();
    if (!t)
        return NichtVerfuegbar();
    Rahmen().ZeigeSeite(baBestellung);
    // Both resets come before the rows and the mode are written, so that they clear what was there
    // earlier and not what is being taken over.
    Rahmen().ResetPositionen(Art());
    Rahmen().ResetKopfdaten(Art());
    // The rows of the customer order wait in the scratch table for the header's confirmation.
    t->Leeren();
    t->Close();
    t->Oeffnen();
    for (const TBestellPosition& p : b.Positionen) {
        t->Append();
        t->SetValue(QStringLiteral("Artikel"), p.Artikel);
        t->SetValue(QStringLiteral("ArtikelName"), p.ArtikelName);
        t->SetValue(QStringLiteral("Menge"), p.Menge);
        // The 30 size quantities lie in an array counted from 0 and in columns counted from 1:
        // Groessen[0] goes to Menge1, Groessen[29] to Menge30.
        for (int i = 0; i < 30; ++i)
            t->SetValue(QStringLiteral("Menge%1").arg(i + 1), p.Groessen[static_cast<size_t>(i)]);
        t->SetValue(QStringLiteral("Preis"), p.Preis);
        t->SetValue(QStringLiteral("Gesamt"), p.Gesamt);
        t->SetValue(QStringLiteral("Text"), p.Text);
        t->SetValue(QStringLiteral("Info"), p.Info);
        t->SetValue(QStringLiteral("Einheit"), p.Einheit);
        t->SetValue(QStringLiteral("Zusatztext1"), p.Zusatztext1);
        t->Post();
    }
    t->Close();
    // This text is what keeps the rows: KopfOkBestellung passes false to PositionenBeginnen for
    // it, whereas kModusErfassung passes true.
    lbl_modus_be->setText(kModusVonAuftrag);
    ed_lieferant->clear();
    ed_kunde_be->setText(QStringLiteral("0"));
    ed_kunde_be_name->setText(kEigeneAdresse);
    ed_lieferant->setFocus();
}

// ---- Positions --------------------------------------------------------------------------------------------

void TBestellSeite::ed_artikel_beEnter() {
    SetStatus(1, QStringLiteral("F3 = manuelle Preiseingabe;F5 = Artikelstammdaten;F6 = Auswahlliste"));
    Rahmen().DisablePositionTabStops(Art());
}

bool TBestellSeite::ed_artikel_beKeyDown(int key) { return ArtikelTaste(key); }

// Completes the row from the article keyed. Nothing happens without an article or when no row is
// being edited, so walking through the fields does not alter stored rows.
void TBestellSeite::ed_artikel_beExit() {
    TErfassungsTabelle* t = Tabelle();
    if (ed_artikel_be->text().trimmed().isEmpty() || !ZeileInBearbeitung(t))
        return;
    TArtikelDaten a;
    if (!ArtikelFeldNachschlagen(a))
        return;
    s.felder->Lesen();
    // In an existing row that has a quantity, a new article needs a new price at once, so the
    // quantity's exit is run from here: a row of 5 pieces is repriced on leaving the article. A
    // row just being added waits until the user leaves the quantity field.
    if (t->State() == dsEdit && t->AsFloat(QStringLiteral("Menge")) != 0)
        ed_menge_beExit();
}

void TBestellSeite::ed_menge_beEnter() {
    // A quantity cannot be priced without an article, so the focus is sent back.
    if (ed_artikel_be->text().trimmed().isEmpty())
        ed_artikel_be->setFocus();
}

// Prices the row at the supplier's purchase price, then computes the total and posts it. It is
// reached from the quantity field, from ed_artikel_beExit and through the s.MengeExit callback.
void TBestellSeite::ed_menge_beExit() {
    TErfassungsTabelle* t = Tabelle();
    if (!ZeileInBearbeitung(t))
        return;
    // Passing the quantity without changing it keeps a typed purchase price.
    if (MengeUnveraendert(*t)) {
        // The total is booked with the price as it stands; BestellEinkaufspreis is not asked in
        // this branch.
        BucheZeilenbetrag();
        s.felder->Lesen();
        return;
    }
    t->SetValue(QStringLiteral("Info"), QString());
    TArtikelDaten a;
    ReadArtikelDaten(t->AsString(QStringLiteral("Artikel")), a);
    // On an unknown article the row is left in editing and is not posted, so the user can correct
    // it.
    if (!a.Gefunden)
        return ShowMessage(QStringLiteral("Artikel nicht gefunden!"));
    bool ok = false;
    // If the supplier field holds no number, -1 is passed in its place. The row's present price
    // goes along as the last argument.
    const int lieferant = ed_lieferant->text().trimmed().toInt(&ok);
    t->SetValue(QStringLiteral("Preis"), BestellEinkaufspreis(a, ok ? lieferant : -1, t->AsFloat(QStringLiteral("Preis"))));
    if (ZeileInBearbeitung(t)) {
        // PositionBetrag is given no price and works from the current row, so Preis has to be set
        // before it and the row posted after it.
        t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(baBestellung));
        t->Post();
    }
    s.felder->Lesen();
}

void TBestellSeite::ed_einzelpreis_beExit() {
    // Books the total without looking up a price, which lets a purchase price typed by hand stand.
    BucheZeilenbetrag();
    s.felder->Lesen();
}

void TBestellSeite::BitBtn5Click() {
    TErfassungsTabelle* t = Tabelle();
    if (!t || !t->Active())
        return;
    // The new row is posted empty at once, so it exists in the table before an article is keyed;
    // Lesen then shows its blank values in the fields.
    t->Append();
    t->Post();
    s.felder->Lesen();
    ed_artikel_be->setFocus();
}

void TBestellSeite::FiltereLieferantenArtikel() {
    TSqlWindowModel* m = Rahmen().qry_artikeln_lieferant;
    // Supplier, group and search word are bound values; nothing typed becomes statement text. Every article
    // the supplier delivers is listed, inactive ones too: an order may well ask for an article no longer sold.
    QVariantMap params{{QStringLiteral("plieferant1"), m_lieferantDerArtikel}, {QStringLiteral("plieferant2"), m_lieferantDerArtikel}};
    // The brackets matter because a group condition may follow with "and", which binds tighter
    // than "or". Without them, an article with the supplier as Lieferant1 would be listed whatever
    // its group, and the group would restrict the Lieferant2 matches alone.
    QString filter = QStringLiteral("(Lieferant1 = :plieferant1 or Lieferant2 = :plieferant2)");
    // A box without a selected entry has no valid item data and counts as all groups.
    const QString gruppe = GruppenSuchFilter(QStringLiteral("Artikelgruppe"), ed_artikelgruppe_be->currentData().isValid()
                                                                                  ? ed_artikelgruppe_be->currentData().toInt()
                                                                                  : kAlleGruppen,
                                             ed_artikelsuche_be->text(), params, m->Database());
    // With all groups and no search word there may be nothing to add; a trailing "and" would make
    // the statement invalid.
    if (!gruppe.isEmpty())
        filter += QStringLiteral(" and ") + gruppe;
    FehlerIgnorieren([&] {
        m->SetFilter(filter, params);
        m->Refresh();
    });
}

void TBestellSeite::ed_artikelgruppe_beCloseUp() {
    Tfrm_artikelpositionen& r = Rahmen();
    if (!r.mt_artikelgruppen->Active() || r.mt_artikelgruppen->IsEmpty())
        return;
    // The list of every supplier's articles is shared with the other pages: it follows this page's group
    // only while this page shows it, and not when the settings keep the article lists unloaded.
    if (gr_artikeln_be->Fenster() == r.qry_artikeln && !Session().SkipArtikelListen)
        FehlerIgnorieren([&] { r.SetzeGruppenfilter(r.qry_artikeln, ed_artikelgruppe_be, ed_artikelsuche_be, false); });
    // The supplier's list follows the choice even while the other list is showing, so both agree
    // when the grid is switched.
    FiltereLieferantenArtikel();
}

void TBestellSeite::ed_artikelsuche_beChange() {
    Tfrm_artikelpositionen& r = Rahmen();
    // A typed search word filters the shared list even when the settings skip loading the article
    // lists; the group choice in ed_artikelgruppe_beCloseUp does not go that far.
    if (gr_artikeln_be->Fenster() == r.qry_artikeln)
        FehlerIgnorieren([&] { r.SetzeGruppenfilter(r.qry_artikeln, ed_artikelgruppe_be, ed_artikelsuche_be, false); });
    FiltereLieferantenArtikel();
}

void TBestellSeite::gr_artikeln_beTitleBtnClick(int column) {
    // The grid sorts its own list; the supplier's articles, when not shown, take the same rule on their own
    // sort, so the list after "Kopfdaten OK" comes in the order the user chose.
    TSqlWindowModel* lieferant = Rahmen().qry_artikeln_lieferant;
    // While the supplier's list is on show the grid has already handled the click for it, and a
    // second TitleClick would count as another click. The same column number is used for both
    // lists, so their columns must stay in the same order.
    if (gr_artikeln_be->Fenster() != lieferant)
        FehlerIgnorieren([&] { lieferant->TitleClick(column); });
}

void TBestellSeite::btn_zusatz_beClick() { ZusatztextBearbeiten(); }

void TBestellSeite::gr_artikeln_beDblClick() {
    TSqlWindowModel* artikel = gr_artikeln_be->Fenster();
    const int row = gr_artikeln_be->CurrentRow();
    if (row < 0 || artikel->RowCount() == 0)
        return;
    // The positions grid is disabled until the header is confirmed; before that there is no open
    // row to take the article.
    if (!gr_artikelpositionen_be->isEnabled())
        return ShowMessage(QStringLiteral("Artikel kann nicht übergeben werden!\r\rZuerst Kopfdaten OK Knopf anklicken."));
    TErfassungsTabelle* t = Tabelle();
    if (!t || !t->Active())
        return;
    // A row being keyed takes the article directly. Otherwise an empty table gets a new row, and a
    // filled one has its current row changed, so a further position needs "+ Position" first.
    if (!ZeileInBearbeitung(t))
        t->IsEmpty() ? t->Append() : t->Edit();
    t->SetValue(QStringLiteral("Artikel"), artikel->Value(row, QStringLiteral("Artikel")));
    t->SetValue(QStringLiteral("ArtikelName"), artikel->Value(row, QStringLiteral("Name_AR")));
    s.felder->Lesen();
    // With the focus in the article field, leaving it runs ed_artikel_beExit, which looks the
    // article up and completes the row; here just number and name are set.
    ed_artikel_be->setFocus();
    Rahmen().SetzeAktuellesFeld(ed_artikel_be);
}
