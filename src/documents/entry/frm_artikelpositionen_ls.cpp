// The delivery-note page: the customer and article pickers, the customer field, the one-time customer, the
// header confirmation, a stored note loaded for change, and what the page adds to the frame's showing, reset
// and close.
#include "documents/entry/frm_artikelpositionen_ls.h"

#include "documents/entry/frm_artikelpositionen.h"

#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/sqlwindowmodel.h"
#include "core/prompts.h"
#include "core/rules/belege.h"
#include "core/rules/checks.h"
#include "core/rules/lookups.h"
#include "core/rules/numbering.h"
#include "core/uebergabe.h"
#include "core/ui/controls.h"
#include "core/ui/eingabe.h"
#include "core/ui/fenstergrid.h"
#include "documents/entry/ausgabehilfen.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/rules/lieferscheinspeichern.h"
#include "masterdata/stammdaten.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/ui/hilfe.h"
#include "documents/rules/lieferscheinuebersicht.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>

namespace {
// The same words BaueKopf puts into the name labels at the start, so a failed lookup looks like an
// untouched field.
const QString kKeinKunde = QStringLiteral("kein Kunde angeführt");
// Stands for "no date" in ed_datum_au_m.
const QDate kLeeresDatum(1899, 12, 30);

// Accepts what toInt accepts: surrounding spaces and a sign are fine, so " 12 " and "-5" pass, as
// does "0". Empty text, "12a" and numbers beyond the int range do not.
bool IstGanzzahl(const QString& text) {
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}
} // namespace

// The label on the page is itself the state: the confirmation and the customer field compare its
// text with the kModus constants. Setting another text there changes what the page does, not just
// what it shows.
QString TLieferscheinSeite::ModusLs() const { return lbl_modus_ls->text(); }

// ---- Showing, reset, close, keys ----------------------------------------------------------------------

void TLieferscheinSeite::Neubeginn() {
    // Switched off as well as hidden, because a hidden switch would still carry its old value into
    // the next document.
    sw_zahlschein->setChecked(false);
    lbl_zahlschein->hide();
    sw_zahlschein->hide();
}

// Tabelle() may return null, when there is no table to close; the module queries are closed in
// either case.
void TLieferscheinSeite::Schliessen() {
    if (TErfassungsTabelle* t = Tabelle())
        RunGuarded([t] {
            // A row still being edited is given up before closing, so a half-entered position is
            // not written.
            if (t->State() == dsEdit || t->State() == dsInsert)
                t->Cancel();
            t->Close();
        });
    for (const char* q : {"qry_lieferschein_positionen", "qry_ls_perioden", "qry_ls_freienummern", "qry_lieferscheine_uebersicht"})
        Rahmen().SchliesseModulAbfrage("dm_lieferscheine", q);
}

// Returns true only when the page has used the key. Other keys, and F4 while another page is in
// front, are reported as not handled.
bool TLieferscheinSeite::Taste(int key) {
    // F4: to an empty barcode field.
    if (key != Qt::Key_F4 || Rahmen().nb_1->currentWidget() != s.seite)
        return false;
    ed_barcode_ls->clear();
    ed_barcode_ls->setFocus();
    return true;
}

void TLieferscheinSeite::KopfZurueckgesetzt() {
    for (QLineEdit* e : {ed_auftragperiode, ed_auftragnummer, ed_hinweis})
        e->clear();
    me_lieferadresse_ls->clear();
    // A date edit does not go below its minimum, so the limit has to be lowered before the empty
    // date is set; the other way round a later date could remain.
    ed_datum_au_m->setMinimumDate(kLeeresDatum);
    ed_datum_au_m->setDate(kLeeresDatum);
}

void TLieferscheinSeite::PositionenZurueckgesetzt() {
    rg_auswahl_ls->SetItemIndex(0);
    // Called by hand so that the fields depending on the choice are set up again even if the index
    // was 0 already.
    rg_auswahl_lsClick();
    ed_leistungszeitraum_ls->hide();
    lbl_lzr_ls->hide();
    Rahmen().SchliesseModulAbfrage("dm_lieferscheine", "qry_ls_perioden");
    Rahmen().SchliesseModulAbfrage("dm_lieferscheine", "qry_ls_freienummern");
    sw_zahlschein->setChecked(false);
}

void TLieferscheinSeite::SummeUndMarge(const QString& summe, const QString& marge) {
    lbl_gesamtnetto_l->setText(summe);
    lbl_gewinnspanne_l->setText(marge);
}

void TLieferscheinSeite::btn_helpClick() { OpenHelpContext(80); }

// ---- Pickers ------------------------------------------------------------------------------------------

void TLieferscheinSeite::ed_kundengruppeCloseUp() {
    // With no groups loaded, or with the customer lists switched off for the session, there is
    // nothing to filter. The article lists have a switch of their own.
    if (Rahmen().mt_kundengruppen->IsEmpty() || Session().SkipKundenListen)
        return;
    Rahmen().SetzeGruppenfilter(Rahmen().qry_kunden, ed_kundengruppe, ed_kundensuche, true);
}

void TLieferscheinSeite::ed_artikelgruppeCloseUp() {
    if (Rahmen().mt_artikelgruppen->IsEmpty() || Session().SkipArtikelListen)
        return;
    Rahmen().SetzeGruppenfilter(Rahmen().qry_artikeln, ed_artikelgruppe, ed_artikelsuche, false);
}

void TLieferscheinSeite::ed_kundensucheChange() {
    // Text that changes while the frame is not visible does not start a query. Otherwise the
    // search ends in the same call as the group box, with both fields passed, so group and search
    // term apply together.
    if (!Rahmen().isVisible() || Rahmen().mt_kundengruppen->IsEmpty() || Session().SkipKundenListen)
        return;
    Rahmen().SetzeGruppenfilter(Rahmen().qry_kunden, ed_kundengruppe, ed_kundensuche, true);
}

void TLieferscheinSeite::ed_artikelsucheChange() {
    if (!Rahmen().isVisible() || Rahmen().mt_artikelgruppen->IsEmpty() || Session().SkipArtikelListen)
        return;
    Rahmen().SetzeGruppenfilter(Rahmen().qry_artikeln, ed_artikelgruppe, ed_artikelsuche, false);
}

void TLieferscheinSeite::gr_kundenDblClick() { KundeAusListe(); }

void TLieferscheinSeite::gr_artikelnDblClick() { ArtikelAusListe(); }

// ---- Customer -----------------------------------------------------------------------------------------

void TLieferscheinSeite::ed_kunde_lsChange() { KundeFeldChange(ed_kunde_ls); }

// The selection kind tells the customer form which field asked: akLieferschein for the customer,
// akLieferscheinEmpfaenger for the invoice recipient. A result of false means the form could not
// be opened.
void TLieferscheinSeite::ed_kunde_lsButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akLieferschein, ed_kunde_ls->text()))
        ShowMessage(kNichtVerfuegbar);
}

void TLieferscheinSeite::ed_rechnungsempfaenger_lsButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akLieferscheinEmpfaenger, ed_rechnungsempfaenger_ls->text()))
        ShowMessage(kNichtVerfuegbar);
}

// Turns what was typed, a number or a search term, into a customer number and shows the name and
// address for it. Leaving the field empty only clears the status text and changes nothing else.
void TLieferscheinSeite::ed_kunde_lsExit() {
    SetStatus(1, QString());
    const QString text = ed_kunde_ls->text().trimmed();
    if (text.isEmpty())
        return;
    ed_kundensuche->clear();
    const QString nummer = SearchMatchcode(mcKunde, text, Rahmen().ed_firma->text(), QString(), QStringLiteral("%"), false);
    ed_kunde_ls->setText(nummer);
    // The result of the search is already in the field here. If it is not a whole number no
    // customer was found, so field, name and address are emptied again.
    if (!IstGanzzahl(nummer)) {
        ShowMessage(QStringLiteral("Keine gültige Kundeneingabe oder\rkein Kunde unter diesem Suchbegriff"));
        ed_kunde_ls->clear();
        ed_kunde_ls_name->setText(kKeinKunde);
        lbl_strasse->clear();
        lbl_plz_ort->clear();
        return;
    }
    const int kunde = nummer.trimmed().toInt();
    TKundenDaten k;
    // Customer 0 is the one-time customer's; it is never keyed as a customer of its own.
    if (kunde != 0)
        ReadKundenDaten(Rahmen().ed_firma->text(), nummer, k);
    // Number 0 gets here too, since nothing was read for it and k still says not found; it resets
    // the name without the message.
    if (!k.Gefunden) {
        if (kunde != 0)
            ShowMessage(QStringLiteral("eingegebener Kunde wurde nicht gefunden"));
        ed_kunde_ls_name->setText(kKeinKunde);
        return;
    }
    ed_kunde_ls_name->setText(k.Name_KU);
    lbl_strasse->setText(k.Strasse_Hnr);
    lbl_plz_ort->setText(k.PLZ.trimmed() + QLatin1Char(' ') + k.Ort.trimmed());
    // Only a new note takes the recipient from the customer's master data. A stored note, or one
    // made from an offer, may have a different recipient, which must not be overwritten by merely
    // leaving this field.
    if (ModusLs() == kModusErfassung) {
        ed_rechnungsempfaenger_ls->setText(QString::number(k.Rechnungsempfaenger));
        // Emptied first, so the name of the previous recipient cannot stay behind.
        ed_rechnungsempfaenger_ls_name->clear();
        ZeigeKunde(k.Rechnungsempfaenger, ed_rechnungsempfaenger_ls_name, nullptr, nullptr);
    }
}

void TLieferscheinSeite::ed_rechnungsempfaenger_lsExit() {
    const QString text = ed_rechnungsempfaenger_ls->text().trimmed();
    // Set before the checks, so empty or non-numeric input ends with this text. Unlike the
    // customer field, this one takes numbers only and searches for no terms.
    ed_rechnungsempfaenger_ls_name->setText(kKeinKunde);
    if (text.isEmpty() || !IstGanzzahl(text))
        return;
    ZeigeKunde(text.toInt(), ed_rechnungsempfaenger_ls_name, nullptr, nullptr);
}

void TLieferscheinSeite::sw_einmalkundeOn() {
    pnl_einmalkunde_ls->show();
    ed_einmalkunde_ls->setFocus();
}

// The shared handler of the switch has run before and made the regular fields visible again; a
// hidden field could not take the focus.
void TLieferscheinSeite::sw_einmalkundeOff() {
    pnl_einmalkunde_ls->hide();
    ed_kunde_ls->setFocus();
}

// ---- Header confirmation ------------------------------------------------------------------------------

void TLieferscheinSeite::btn_kopfok_stammkunde_lsClick() {
    ed_barcode_ls->clear();
    if (!PruefeKopfKunde())
        return;
    // The payment slip setting follows the invoice recipient, not the customer who gets the goods.
    // If the recipient is not found, or for a one-time customer, the switch keeps its state.
    if (!sw_einmalkunde->isChecked()) {
        TKundenDaten empfaenger;
        ReadKundenDaten(Rahmen().ed_firma->text(), ed_rechnungsempfaenger_ls->text(), empfaenger);
        if (empfaenger.Gefunden)
            sw_zahlschein->setChecked(empfaenger.Zahlschein);
    }
    // The mode decides the way on: new notes and those from an offer start their positions, a
    // stored note reopens its own. In any other mode the click ends here.
    const QString modus = ModusLs();
    if (modus == kModusErfassung || modus == kModusAusAngebot)
        KopfOkErfassung();
    else if (modus == kModusAenderung)
        KopfOkAenderung();
}

// Checks both periods before it touches the positions, so a missing period leaves them as they
// were. False means that entry has not begun.
bool TLieferscheinSeite::KopfOkErfassung() {
    const int firma = Session().CurrentFirma;
    // An invoice period is required although a delivery note is written here; -1 means that there
    // is none.
    if (GetAktuellePeriode(baRechnung, firma) == -1) {
        ShowMessage(QStringLiteral("Es wurde keine Rechnungsnummernperiode gefunden!\r\rStarten Sie in den Einstellungen eine "
                                   "Rechnungsperiode."));
        return false;
    }
    const int periode = GetAktuellePeriode(baLieferschein, firma);
    if (periode == -1) {
        ShowMessage(QStringLiteral("Es wurde keine LS-Nummernperiode gefunden!\r\rStarten Sie in den Einstellungen eine LS Periode."));
        return false;
    }
    SetStatus(2, QStringLiteral("Summe"));
    // True for a new note, false for one taken over from an offer.
    if (!PositionenBeginnen(ModusLs() == kModusErfassung))
        return false;

    FuellePeriodenUndNummer(periode);
    rg_auswahl_ls->SetItemIndex(0);
    rg_auswahl_lsClick();
    pb_ls->hide();

    UebernimmTextvorschlaege(re_kopftext_li, re_fusstext_li);
    m_preisVonHand = m_rabattVonHand = false;
    ed_artikel_ls->setFocus();
    return true;
}

// Opens a stored note for further entry. It expects the positions to be in the table already, as
// LadeZurAenderung leaves them, and throws if there is no table.
void TLieferscheinSeite::KopfOkAenderung() {
    TErfassungsTabelle* t = Tabelle();
    if (!t)
        throw ETestException(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));
    Rahmen().EnablePositionen(baLieferschein);
    Rahmen().LockKopfdaten(baLieferschein);
    // The number and period of a stored note stay as they are.
    ed_lieferschein_nummer->setEnabled(false);
    ed_periode_ls->setEnabled(false);
    rg_auswahl_ls->SetItemIndex(0);
    rg_auswahl_lsClick();
    pb_ls->hide();
    t->Close();
    t->Oeffnen();
    // The head and foot text are read from the first row. A note without positions has no row to
    // read, and the text fields keep what they show.
    if (!t->IsEmpty()) {
        t->First();
        re_fusstext_li->setPlainText(t->AsString(QStringLiteral("Fusstext")));
        re_kopftext_li->setPlainText(t->AsString(QStringLiteral("Kopftext")));
    }
    // Adds an empty row behind the stored positions and posts it at once, also when the table was
    // empty, so the entry goes on at the end.
    t->Last();
    t->Append();
    t->Post();
    m_preisVonHand = m_rabattVonHand = false;
    ed_artikel_ls->setFocus();
}

// ---- A stored note into the page --------------------------------------------------------------------------

void TLieferscheinSeite::LadeZurAenderung(const TGeladenerLieferschein& beleg, int periode, int nummer) {
    // Both resets come before the first field is filled: they would wipe loaded values if they ran
    // later, and they remove what an earlier document left.
    Rahmen().ResetPositionen(baLieferschein);
    Rahmen().ResetKopfdaten(baLieferschein);

    ed_datum_ls->setDate(beleg.Lieferdatum);
    // Customer 0 marks a note for a one-time customer, whose name and address are stored with the
    // note itself.
    if (beleg.Kunde != 0) {
        // The switch reports only real changes, so the panel is hidden explicitly in case the
        // switch was off already. The other branch shows it for the same reason.
        sw_einmalkunde->setChecked(false);
        pnl_einmalkunde_ls->hide();
        ed_kunde_ls->setText(QString::number(beleg.Kunde));
        ed_kunde_ls_name->setText(beleg.Name_KU);
        ed_rechnungsempfaenger_ls->setText(QString::number(beleg.Rechnungsempfaenger));
        ed_rechnungsempfaenger_ls_name->setText(beleg.Name_Rechnungsempfaenger);
        lbl_strasse->setText(beleg.Strasse_Hnr);
        lbl_plz_ort->setText(beleg.PLZ + QLatin1Char(' ') + beleg.Ort);
        sw_zahlschein->setChecked(beleg.Zahlschein);
    } else {
        sw_einmalkunde->setChecked(true);
        pnl_einmalkunde_ls->show();
        ed_einmalkunde_ls->setText(beleg.Name_EKU);
        ed_strasse_ls->setText(beleg.Strasse_Hnr_EKU);
        ed_plz_ls->setText(beleg.PLZ_EKU);
        ed_ort_ls->setText(beleg.Ort_EKU);
        me_lieferadresse_ls->setPlainText(beleg.Lieferadresse_EKU);
        // A one-time customer has no master data to take this from, so the page's own setting for
        // such customers decides.
        sw_zahlschein->setChecked(s.cb_zahlschein_einmalkunde->isChecked());
    }
    // Set as text, because the stored period and number need not be in the lists of these boxes.
    ed_periode_ls->setEditText(QString::number(periode));
    ed_lieferschein_nummer->setEditText(QString::number(nummer));

    // The table stays closed while the note is written into the entry and is opened again
    // afterwards, so it shows the loaded positions. Without a table object the writing still takes
    // place.
    TErfassungsTabelle* t = Tabelle();
    if (t)
        t->Close();
    SchreibeInErfassung(beleg);
    if (t)
        t->Oeffnen();
    ed_auftragperiode->setText(QString::number(beleg.AuftragPeriode));
    ed_auftragnummer->setText(QString::number(beleg.AuftragNummer));
    ed_hinweis->setText(beleg.Hinweis);
    ed_datum_au_m->setDate(Date());
    // The log says "geändert" when the change is saved (SpeichereLieferschein), not on loading: a change
    // given up leaves no trace.

    lbl_modus_ls->setText(kModusAenderung);
    pc_erfassung->setCurrentWidget(ts_lieferschein);
    // isHidden looks at the panel's own state. isVisible would also be false when only the frame
    // around it is not on the screen, and the focus would go to the wrong field.
    if (!pnl_einmalkunde_ls->isHidden())
        ed_einmalkunde_ls->setFocus();
    else
        ed_kunde_ls->setFocus();
}

// ---- Number and period fields ---------------------------------------------------------------------------

void TLieferscheinSeite::ed_periode_lsEnter() { SetStatus(1, QStringLiteral("Periode JJJJMMTT für LS-Nummernvergabe")); }
void TLieferscheinSeite::ed_periode_lsExit() { SetStatus(1, QString()); }

// Offers the next free number of the chosen period in the list without choosing it. A period that
// is not a number or does not exist gives a message and leaves the list alone.
void TLieferscheinSeite::ed_lieferschein_nummerEnter() {
    SetStatus(1, QStringLiteral("0 bedeutet Nr. wird vom System vergeben;in Liste nächste freie Nr."));
    bool ok = false;
    const int periode = ed_periode_ls->currentText().trimmed().toInt(&ok);
    if (!ok)
        return ShowMessage(QStringLiteral("Periode muß Zahl sein!"));
    if (!PeriodeExists(baLieferschein, Session().CurrentFirma, periode))
        return ShowMessage(QStringLiteral("Periode existiert nicht!"));
    // Clearing the box also empties its text, and the first entry added would become the text.
    // What the user had is therefore kept and put back: a "0" stays "0", and the system still
    // assigns the number.
    const QString text = ed_lieferschein_nummer->currentText();
    ed_lieferschein_nummer->clear();
    ed_lieferschein_nummer->addItem(FindFreieNummer(baLieferschein, Session().CurrentFirma, periode));
    ed_lieferschein_nummer->setEditText(text);
}

void TLieferscheinSeite::ed_lieferschein_nummerExit() { SetStatus(1, QString()); }
