// The offer page: the customer and invoice-recipient fields, the one-time customer, title and validity, the
// header confirmation "Angebot erfassen" in its three modes, loading a stored offer for change or as a copy,
// and "Neu/Abbruch"; what the page adds to the frame's showing, reset and close.
#include "documents/entry/frm_artikelpositionen_an.h"

#include "core/exceptions.h"
#include "core/errors.h"
#include "core/startup.h"
#include "core/ui/eingabe.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/rules/belegabfrage.h"

#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/prompts.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/rules/numbering.h"
#include "core/rules/prices.h"
#include "core/uebergabe.h"
#include "documents/rules/angebotspeichern.h"
#include "documents/rules/erfassungstabelle.h"
#include "masterdata/stammdaten.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTextEdit>

namespace {
const QString kKundenHinweis = QStringLiteral("Kunden Nr. oder Suchbegriff eingeben");

// A FocusColor of 0 counts as not set and leaves the field's palette alone. The value is read with
// its alpha byte, so 0xFFFFFF00 gives opaque yellow while 0x00FFFF00 would be fully transparent.
void FokusFarbe(QLineEdit* e) {
    if (Session().FocusColor == 0)
        return;
    QPalette p = e->palette();
    p.setColor(QPalette::Base, QColor::fromRgba(Session().FocusColor));
    e->setPalette(p);
}
} // namespace

// The mode has no variable of its own: it is the text of this label, compared with the kModus
// constants. LadeAngebot writes it and KopfOkAngebot branches on it, so a changed label text
// changes what the confirmation does.
QString TAngebotsSeite::ModusAn() const { return lbl_modus_an->text(); }

void TAngebotsSeite::Verbinden() {
    // After the text-block tab stored a pending block on leaving it: the entry tab shows the blocks anew.
    connect(pc_angebote, &QTabWidget::currentChanged, this, [this](int index) {
        // Compares the tab's widget, not its index, so the tabs may be reordered. With no tab left
        // the index is -1, widget() returns nullptr and the handler ends here.
        if (pc_angebote->widget(index) != ts_angebot)
            return;
        RunGuarded([] {
            if (QObject* dm = Instance(QStringLiteral("dm_angebote")))
                if (auto* q = dm->findChild<TBelegAbfrage*>(QStringLiteral("qry_textbausteine"))) {
                    // Closed first so that the opening runs the query again and picks up the block
                    // just stored.
                    q->Close();
                    q->Oeffnen();
                }
        });
    });
}

void TAngebotsSeite::Vorbereiten() {
    Tab("ts_einstellungen_an")->setEnabled(Session().UserRights[brDruckEinstellungen]);
    fs_angeboteRestorePlacement();
}

void TAngebotsSeite::Schliessen() {
    for (const char* q : {"qry_an_positionen", "qry_an_perioden", "qry_angebote_uebersicht", "qry_textbausteine", "qry_vorlagen"})
        Rahmen().SchliesseModulAbfrage("dm_angebote", q);
}

void TAngebotsSeite::SeiteGezeigt(TBelegArt kind) {
    if (kind != baAngebot)
        return;
    // Without the data module or the query the opening is skipped, but the list below is still
    // reloaded.
    if (QObject* dm = Instance(QStringLiteral("dm_angebote")))
        if (auto* q = dm->findChild<TBelegAbfrage*>(QStringLiteral("qry_textbausteine")))
            RunGuarded([q] { q->Oeffnen(); });
    RunGuarded([this] { TextbausteineNeuLaden(); });
}

// The title has two fields, one for regular and one for one-time customers, and LadeAngebot fills
// just one of them. Both are emptied here, otherwise an earlier offer's title could stay behind in
// the other.
void TAngebotsSeite::KopfZurueckgesetzt() {
    for (QLineEdit* e : {ed_vorlagentitel, ed_angebotstitel_eku, ed_angebotstitel})
        e->clear();
}

void TAngebotsSeite::PositionenZurueckgesetzt() {
    Rahmen().SchliesseModulAbfrage("dm_angebote", "qry_an_perioden");
    Rahmen().SchliesseModulAbfrage("dm_angebote", "qry_an_freienummern");
    lbl_gesamtnetto->setText(QStringLiteral("0,00"));
    lbl_gewinnspanne->setText(QStringLiteral("0,00"));
}

void TAngebotsSeite::SummeUndMarge(const QString& summe, const QString& marge) {
    lbl_gesamtnetto->setText(summe);
    lbl_gewinnspanne->setText(marge);
}

void TAngebotsSeite::ed_kunde_anEnter() { SetStatus(1, kKundenHinweis); }
void TAngebotsSeite::ed_rechnungsempfaenger_anEnter() { SetStatus(1, kKundenHinweis); }
void TAngebotsSeite::ed_kunde_anExit() { KundeFeldExit(); }
void TAngebotsSeite::ed_rechnungsempfaenger_anExit() { EmpfaengerFeldExit(); }
void TAngebotsSeite::ed_kunde_anChange() { KundeFeldChange(ed_kunde_an); }
void TAngebotsSeite::ed_rechnungsempfaenger_anChange() { KundeFeldChange(ed_rechnungsempfaenger_an); }
void TAngebotsSeite::gr_kunden_anDblClick() { KundeAusListe(); }

// The caller code tells the two customer pickers apart: akAngebot stands for the customer field,
// akAngebotEmpfaenger for the invoice recipient. Swapping them would send the chosen customer to
// the wrong field.
void TAngebotsSeite::ed_kunde_anButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akAngebot, ed_kunde_an->text()))
        NichtVerfuegbar();
}

void TAngebotsSeite::ed_rechnungsempfaenger_anButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akAngebotEmpfaenger, ed_rechnungsempfaenger_an->text()))
        NichtVerfuegbar();
}

void TAngebotsSeite::sw_einmalkunde_anOn() {
    pnl_einmalkunde_an->show();
    ed_einmalkunde_an->setFocus();
}

void TAngebotsSeite::sw_einmalkunde_anOff() {
    pnl_einmalkunde_an->hide();
    ed_kunde_an->setFocus();
}

// Title and validity keep their own colours when the focus leaves them.
void TAngebotsSeite::ed_angebotstitel_ekuEnter(QLineEdit* titel) { FokusFarbe(titel); }
void TAngebotsSeite::ed_angebotstitel_ekuExit(QLineEdit* titel) { SetzeFeldfarbe(titel, TFeldfarbe::Nummer); }
void TAngebotsSeite::ed_angebotgueltigbisEnter() { FokusFarbe(ed_angebotgueltigbis); }
void TAngebotsSeite::ed_angebotgueltigbisExit() { SetzeFeldfarbe(ed_angebotgueltigbis, TFeldfarbe::Telefon); }
void TAngebotsSeite::ed_angebotgueltigbisEKUEnter() { FokusFarbe(ed_angebotgueltigbisEKU); }
void TAngebotsSeite::ed_angebotgueltigbisEKUExit() { SetzeFeldfarbe(ed_angebotgueltigbisEKU, TFeldfarbe::Telefon); }

// ---- Header confirmation ------------------------------------------------------------------------------

void TAngebotsSeite::btn_kopfok_stammkunde_anClick() {
    // The picker sets the flag before it calls; only a confirmation that went through leaves it set.
    const bool angenommen = OfferHeaderAccepted;
    // Cleared before the first check, so each early return, and an exception from KopfOkAngebot,
    // leaves it false. A success restores the value found on entry: true when the picker had set
    // it, false after a plain press of the button.
    OfferHeaderAccepted = false;
    if (!Session().UserRights[brAN_Erfassung])
        return;
    if (!PruefeKopfKunde())
        return;
    if (KopfOkAngebot())
        OfferHeaderAccepted = angenommen;
}

// Opens the positions for one of three modes. A new entry empties the table and takes a number, a
// copy takes a number but keeps the loaded rows, a change keeps both rows and number. Returns
// false when no number period exists or the user keeps the unsaved positions; both are decided
// before anything is cleared or locked. Throws when there is no entry table.
bool TAngebotsSeite::KopfOkAngebot() {
    TErfassungsTabelle* t = Tabelle();
    if (!t)
        throw ETestException(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));
    const QString modus = ModusAn();
    // A change skips this whole block, so the period and number that LadeAngebot put into the
    // fields stay as they are.
    if (modus != kModusAngebotAenderung) {
        const int periode = GetAktuellePeriode(baAngebot, Session().CurrentFirma);
        if (periode == -1) {
            ShowMessage(QStringLiteral("Es wurde keine Angebot-Nummernperiode gefunden!\r\rStarten Sie in den Einstellungen eine "
                                       "Angebots-Periode."));
            return false;
        }
        // A copy must not come in here: its rows already lie in the scratch table, and Leeren
        // would throw them away.
        if (modus == kModusErfassung) {
            // The scratch table is shared by every page: positions keyed elsewhere and never saved are not
            // thrown away without asking.
            if (t->PositionenVorhanden() &&
                !AskYesNo(QStringLiteral("Es sind noch nicht gespeicherte Positionen vorhanden.\r\rSollen diese Positionen "
                                         "verworfen werden?")))
                return false;
            SetStatus(2, QStringLiteral("Summe"));
            lbl_gesamtnetto->setText(QStringLiteral("0,00"));
            lbl_gewinnspanne->setText(QStringLiteral("0,00"));
            t->Leeren();
        }
        FuellePeriodenUndNummer(periode);
    }
    t->Close();
    t->Oeffnen();
    // The head and foot text are repeated on every row, so the first row is enough. An empty table
    // leaves both text fields untouched.
    if (modus != kModusErfassung && !t->IsEmpty()) {
        // A stored offer's texts came in with its rows.
        t->First();
        re_fusstext_an->setPlainText(t->AsString(QStringLiteral("Fusstext")));
        re_kopftext_an->setPlainText(t->AsString(QStringLiteral("Kopftext")));
    }
    // Adds an empty row behind the existing ones, so there is a current row to key the next
    // article into. Last() is needed because reading the texts may have moved the cursor to the
    // first row.
    t->Last();
    t->Append();
    t->Post();
    Rahmen().EnablePositionen(baAngebot);
    Rahmen().LockKopfdaten(baAngebot);
    if (modus == kModusAngebotAenderung) {
        ed_angebot_nummer->setEnabled(false);
        ed_periode_an->setEnabled(false);
    }
    pb_an->hide();
    // Proposals are for new entries. In the other two modes the fields already hold the stored
    // offer's texts read above.
    if (modus == kModusErfassung)
        UebernimmTextvorschlaege(re_kopftext_an, re_fusstext_an);
    ed_artikel_an->setFocus();
    return true;
}

void TAngebotsSeite::btn_cancel_anClick() { NeuAbbruchFragen(); }

// ---- A stored offer into the page -------------------------------------------------------------------

bool TAngebotsSeite::LadeAngebot(int periode, int nummer, bool duplikat) {
    // Both resets run before the stored rows are looked up, so a call that finds nothing returns
    // false with the page already reset.
    Rahmen().ResetPositionen(baAngebot);
    Rahmen().ResetKopfdaten(baAngebot);
    TErfassungsTabelle* t = Tabelle();
    if (!t)
        throw ETestException(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));
    const int firma = Session().CurrentFirma;
    // Preview rows may carry a stored offer's number; they are no part of it.
    TQuery q(MainDb(), QStringLiteral("select * from Angebotspositionen where Firma = :pfirma and Periode_an = :pperiode and "
                                      "Angebot_nr = :pangebot and Status <> -1 order by Position_X"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), periode).Param(QStringLiteral("pangebot"), nummer);
    q.Open();
    if (q.IsEmpty()) {
        ShowMessage(duplikat ? QStringLiteral("keine Daten für Duplikat gefunden!") : QStringLiteral("keine Daten für Änderung gefunden!"));
        return false;
    }

    Rahmen().ed_firma->setText(QString::number(firma));
    ed_datum_an->setDate(q.AsDateTime(QStringLiteral("Angebotsdatum")).date());
    const int kunde = q.AsInteger(QStringLiteral("Kunde"));
    const QString titel = q.AsString(QStringLiteral("AngebotsTitel"));
    // Customer 0 marks a one-time customer, whose name and address are stored in the offer's own
    // _EKU columns. The header values repeat on the rows, so they are read from the first one.
    if (kunde != 0) {
        // The panel is hidden directly as well, since a switch that already has the wanted state
        // need not signal a change.
        sw_einmalkunde_an->setChecked(false);
        pnl_einmalkunde_an->hide();
        ed_kunde_an->setText(QString::number(kunde));
        ZeigeKunde(kunde, ed_kunde_an_name, lbl_strasse_an, lbl_plz_ort_an);
        const int empfaenger = q.AsInteger(QStringLiteral("Rechnungsempfaenger"));
        ed_rechnungsempfaenger_an->setText(QString::number(empfaenger));
        ZeigeKunde(empfaenger, ed_rechnungsempfaenger_an_name, nullptr, nullptr);
        ed_angebotstitel->setText(titel);
    } else {
        sw_einmalkunde_an->setChecked(true);
        pnl_einmalkunde_an->show();
        ed_einmalkunde_an->setText(q.AsString(QStringLiteral("Name_EKU")));
        ed_strasse_an->setText(q.AsString(QStringLiteral("Strasse_Hnr_EKU")));
        ed_plz_an->setText(q.AsString(QStringLiteral("PLZ_EKU")));
        ed_ort_an->setText(q.AsString(QStringLiteral("Ort_EKU")));
        ed_angebotstitel_eku->setText(titel);
    }
    // Unlike the title, the validity goes into both fields whatever the kind of customer.
    ed_angebotgueltigbis->setText(q.AsString(QStringLiteral("AngebotGueltigBis")));
    ed_angebotgueltigbisEKU->setText(q.AsString(QStringLiteral("AngebotGueltigBis")));
    ed_periode_an->setEditText(QString::number(periode));
    ed_angebot_nummer->setEditText(QString::number(nummer));

    t->Leeren();
    t->Close();
    t->Oeffnen();
    // Columns taken over unchanged under the same name. The position id, article name, unit and
    // total are missing here because the loop sets them itself.
    const QStringList kopie{QStringLiteral("Artikel"), QStringLiteral("Baustein"), QStringLiteral("Menge"), QStringLiteral("Preis"),
                            QStringLiteral("Rabatt"), QStringLiteral("Text"), QStringLiteral("Info"), QStringLiteral("Einkaufspreis"),
                            QStringLiteral("Formel"), QStringLiteral("FormelDrucken"), QStringLiteral("Zusatztext1"),
                            QStringLiteral("Kopftext"), QStringLiteral("Fusstext")};
    for (; !q.Eof(); q.Next()) {
        t->Append();
        // Each row gets a fresh local id instead of the stored one, for a change as well as for a
        // copy.
        t->SetValue(QStringLiteral("ID_Artikelposition"), NextLokalPositionId(baAngebot));
        for (const QString& feld : kopie)
            t->SetValue(feld, q.Field(feld));
        // The size quantities are thirty numbered columns, Menge1 to Menge30, next to the plain
        // Menge copied above.
        for (int i = 1; i <= 30; ++i)
            t->SetValue(QStringLiteral("Menge%1").arg(i), q.Field(QStringLiteral("Menge%1").arg(i)));
        const QString artikel = q.AsString(QStringLiteral("Artikel"));
        TArtikelDaten a;
        if (!artikel.trimmed().isEmpty())
            ReadArtikelDaten(artikel, a);
        QString name, einheit;
        // For an article still found, the name comes from the stored offer and the unit from the
        // article data, so an article renamed since keeps the name it was offered under.
        if (a.Gefunden) {
            name = q.AsString(QStringLiteral("ArtikelName"));
            einheit = a.Einheit;
        } else {
            // Rows that are no real article get their display name here: a text block shows its
            // Baustein, a subtotal and a page break a fixed word. Their unit stays empty.
            const QString pseudo = PseudoArtikel(artikel);
            if (pseudo == kTextbaustein)
                name = q.AsString(QStringLiteral("Baustein"));
            else if (pseudo == kTeilsumme)
                name = QStringLiteral("Teilsumme");
            else if (pseudo == kNeueSeite)
                name = QStringLiteral("neue Seite");
        }
        t->SetValue(QStringLiteral("ArtikelName"), name);
        t->SetValue(QStringLiteral("Einheit"), einheit);
        // The total is worked out anew, not copied. PositionBetrag is given just the document
        // kind, so quantity, price and discount must be in the row before this call.
        t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(baAngebot));
        t->Post();
    }
    // The log entry is secondary: an error while writing it does not stop the loading.
    FehlerIgnorieren([&] {
        WriteProtokoll(ProtokollText(QStringLiteral("Angebot %1;Periode %2 wurde %3").arg(nummer).arg(periode).arg(
            duplikat ? QStringLiteral("dupliziert") : QStringLiteral("geändert"))));
    });
    // From here on KopfOkAngebot treats the page as a change or a copy. The positions are not
    // opened yet; that happens when the header is confirmed.
    lbl_modus_an->setText(duplikat ? kModusAngebotDuplikat : kModusAngebotAenderung);
    Rahmen().btn_angebotClick();
    // The focus is set after the page is shown, on the name for a one-time customer and on the
    // customer number otherwise.
    if (sw_einmalkunde_an->isChecked())
        ed_einmalkunde_an->setFocus();
    else
        ed_kunde_an->setFocus();
    return true;
}
