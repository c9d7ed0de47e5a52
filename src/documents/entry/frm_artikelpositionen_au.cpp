// The order page: the customer and invoice-recipient fields, the one-time customer, the customer grid's
// hand-over, the header confirmation, "Neu/Abbruch", a stored order loaded for change, and what the page
// adds to the frame's showing, reset and close.
#include "documents/entry/frm_artikelpositionen_au.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/uebergabe.h"
#include "core/ui/controls.h"
#include "core/ui/hilfe.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/rules/auftragspeichern.h"
#include "documents/rules/auftragsuebersicht.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/rules/positionspreis.h"
#include "core/rules/prices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

namespace {
// Takes an order from its customer fields to an open position table. Confirming the header checks
// right and customer, then KopfOkAuftrag either reopens the rows of a stored order or begins new
// positions under the current period. The caption of lbl_modus_au is the state that chooses
// between the two. LadeAuftrag fills header and scratch table first and sets that caption
// afterwards, so the next confirmation takes the change branch. The reset methods clear what would
// otherwise carry over into the next order.
const QString kKundenHinweis = QStringLiteral("Kunden Nr. oder Suchbegriff eingeben");
} // namespace

// The mode is nothing but the label's caption, compared with the kModus constants. Changing the
// visible text therefore changes which branch KopfOkAuftrag takes.
QString TAuftragsSeite::ModusAu() const { return lbl_modus_au->text(); }

void TAuftragsSeite::Vorbereiten() {
    ts_einstellungen_au->setEnabled(Session().UserRights[brDruckEinstellungen]);
    fs_auftraegeRestorePlacement();
}

void TAuftragsSeite::Schliessen() {
    // The queries are addressed by name as text, so a renamed query has to be changed here as
    // well.
    for (const char* q : {"qry_au_positionen", "qry_au_perioden", "qry_auftraege_uebersicht"})
        Rahmen().SchliesseModulAbfrage("dm_auftraege", q);
}

void TAuftragsSeite::KopfZurueckgesetzt() {
    // Clearing ed_hinweis_ls matters for loading: LadeAuftrag takes over a stored note only while
    // this field is empty, so an old note would block the new one.
    for (QLineEdit* e : {ed_lsperiode, ed_lsnummer, ed_hinweis_ls})
        e->clear();
    me_lieferadresse_au->clear();
    ed_datum_ls_m->setDate(Date());
    rg_auswahl_au->SetItemIndex(0);
}

void TAuftragsSeite::PositionenZurueckgesetzt() {
    rg_auswahl_au->SetItemIndex(0);
    Rahmen().SchliesseModulAbfrage("dm_auftraege", "qry_au_perioden");
}

void TAuftragsSeite::ed_kunde_auEnter() { SetStatus(1, kKundenHinweis); }
void TAuftragsSeite::ed_rechnungsempfaenger_auEnter() { SetStatus(1, kKundenHinweis); }

void TAuftragsSeite::ed_kunde_auChange() { KundeFeldChange(ed_kunde_au); }
void TAuftragsSeite::ed_rechnungsempfaenger_auChange() { KundeFeldChange(ed_rechnungsempfaenger_au); }

void TAuftragsSeite::ed_kunde_auButtonClick() {
    // The kind akAuftrag tells this request apart from that of the recipient field, which opens
    // the same form with akAuftragEmpfaenger. A false result means the form could not be opened.
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akAuftrag, ed_kunde_au->text()))
        NichtVerfuegbar();
}

void TAuftragsSeite::ed_rechnungsempfaenger_auButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akAuftragEmpfaenger, ed_rechnungsempfaenger_au->text()))
        NichtVerfuegbar();
}

void TAuftragsSeite::ed_kunde_auExit() { KundeFeldExit(); }
void TAuftragsSeite::ed_rechnungsempfaenger_auExit() { EmpfaengerFeldExit(); }

void TAuftragsSeite::sw_einmalkunde_auOn() {
    pnl_einmalkunde_au->show();
    ed_einmalkunde_au->setFocus();
}

void TAuftragsSeite::sw_einmalkunde_auOff() {
    pnl_einmalkunde_au->hide();
    ed_kunde_au->setFocus();
}

void TAuftragsSeite::ed_periode_auEnter() { SetStatus(1, QStringLiteral("Periode JJJJMMTT für Auftrag-Nummernvergabe")); }
void TAuftragsSeite::ed_periode_auExit() { SetStatus(1, QString()); }

void TAuftragsSeite::gr_kunden_auDblClick() { KundeAusListe(); }

void TAuftragsSeite::btn_help_auClick() { OpenHelpContext(90); }
void TAuftragsSeite::SpeedButton3Click() { OpenHelpContext(280); }

// ---- Header confirmation ------------------------------------------------------------------------------

void TAuftragsSeite::btn_kopfok_stammkunde_auClick() {
    // The right is tested before the customer, so a user without it gets that message and no
    // complaints about the fields.
    if (!Session().UserRights[brAU_Erfassung])
        return ShowMessage(kKeinRechtAuftrag);
    if (!PruefeKopfKunde())
        return;
    KopfOkAuftrag();
}

// Expects right and customer to be checked already, as the button handler does. A stored order
// being changed is finished inside the first branch; the rest serves the other modes.
void TAuftragsSeite::KopfOkAuftrag() {
    TErfassungsTabelle* t = Tabelle();
    if (!t)
        throw ETestException(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));
    Tfrm_artikelpositionen& r = Rahmen();
    const int firma = Session().CurrentFirma;
    const QString modus = ModusAu();
    if (modus == kModusAuftragAenderung) {
        // The rows of the stored order are in the scratch table; number and period stay the order's.
        r.EnablePositionen(baAuftrag);
        r.LockKopfdaten(baAuftrag);
        // Number and period are closed to editing so that the changed order keeps its identity.
        ed_auftrag_nummer->setEnabled(false);
        ed_periode_au->setEnabled(false);
        rg_auswahl_au->SetItemIndex(0);
        // Called directly, so the handler's work is done even if index 0 was already chosen.
        rg_auswahl_auClick();
        pb_au->hide();
        t->Close();
        t->Oeffnen();
        // LadeAuftrag copies head and foot text into each row, so the first row is enough to get
        // them back. With an empty table both fields stay as they are.
        if (!t->IsEmpty()) {
            t->First();
            re_fusstext_au->setPlainText(t->AsString(QStringLiteral("Fusstext")));
            re_kopftext_au->setPlainText(t->AsString(QStringLiteral("Kopftext")));
        }
        // Adds a blank row at the end for the next entry. It must come after the texts are read,
        // because the appended row becomes the current one.
        t->Last();
        t->Append();
        t->Post();
        ed_artikel_au->setFocus();
        return;
    }

    // Looked up before anything is opened: -1 means no current period, and the page is then left
    // as it was.
    const int periode = GetAktuellePeriode(baAuftrag, firma);
    if (periode == -1)
        return ShowMessage(QStringLiteral("Es wurde keine Auftrag-Nummernperiode gefunden!\r\rStarten Sie in den Einstellungen eine "
                                          "Auftrag Periode."));
    SetStatus(2, QStringLiteral("Summe"));
    // The argument is true only in plain entry mode. If the positions cannot begin, the method
    // ends before period and number are filled in.
    if (!PositionenBeginnen(modus == kModusErfassung))
        return;

    FuellePeriodenUndNummer(periode);
    rg_auswahl_au->SetItemIndex(0);
    rg_auswahl_auClick();
    pb_au->hide();

    UebernimmTextvorschlaege(re_kopftext_au, re_fusstext_au);
    ed_artikel_au->setFocus();
}

void TAuftragsSeite::btn_cancel_auClick() { NeuAbbruchFragen(); }

// ---- A stored order into the page ------------------------------------------------------------------------

void TAuftragsSeite::LadeAuftrag(const TGespeicherterAuftrag& auftrag, int periode, int nummer) {
    ed_datum_au->setDate(auftrag.Auftragsdatum.date());
    // Customer 0 marks a one-time customer, whose name and address come from the order's own EKU
    // fields and not from a registered customer.
    if (auftrag.Kunde != 0) {
        sw_einmalkunde_au->setChecked(false);
        pnl_einmalkunde_au->hide();
        ed_kunde_au->setText(QString::number(auftrag.Kunde));
        ed_kunde_au_name->setText(auftrag.Name_KU);
        ed_rechnungsempfaenger_au->setText(QString::number(auftrag.Rechnungsempfaenger));
        ed_rechnungsempfaenger_au_name->setText(auftrag.Name_Rechnungsempfaenger);
        lbl_strasse_au->setText(auftrag.Strasse_Hnr);
        lbl_plz_ort_au->setText(auftrag.PLZ + QLatin1Char(' ') + auftrag.Ort);
    } else {
        sw_einmalkunde_au->setChecked(true);
        pnl_einmalkunde_au->show();
        ed_einmalkunde_au->setText(auftrag.Name_EKU);
        ed_strasse_au->setText(auftrag.Strasse_Hnr_EKU);
        ed_plz_au->setText(auftrag.PLZ_EKU);
        ed_ort_au->setText(auftrag.Ort_EKU);
        me_lieferadresse_au->setPlainText(auftrag.Lieferadresse_EKU);
    }
    // Sets only the text of the combo box; the number need not be among its entries.
    ed_periode_au->setEditText(QString::number(periode));
    ed_auftrag_nummer->setEditText(QString::number(nummer));

    TErfassungsTabelle* t = Tabelle();
    // Removes rows left from an earlier entry, which would otherwise be mixed with those of the
    // loaded order.
    t->Leeren();
    t->Close();
    t->Oeffnen();
    // Built once, on the first call: 12 named fields plus Menge1 to Menge30, 42 in all. Gesamt is
    // not among them because it is calculated below.
    static const QStringList kFelder = [] {
        QStringList f{QStringLiteral("Artikel"), QStringLiteral("Menge"), QStringLiteral("Preis"), QStringLiteral("Rabatt"),
                      QStringLiteral("Text"), QStringLiteral("ArtikelName"), QStringLiteral("Info"), QStringLiteral("Einheit"),
                      QStringLiteral("Einkaufspreis"), QStringLiteral("Zusatztext1"), QStringLiteral("Kopftext"),
                      QStringLiteral("Fusstext")};
        for (int i = 1; i <= 30; ++i)
            f << QStringLiteral("Menge%1").arg(i);
        return f;
    }();
    for (const TAuftragsPosition& p : auftrag.Positionen) {
        // A position whose article left the master data cannot be posted again; it drops out, as it would
        // from any list of the order's articles.
        if (!p.Werte.value(QStringLiteral("Artikel")).toString().trimmed().isEmpty() &&
            p.Werte.value(QStringLiteral("ArtikelEinkaufspreis")).isNull())
            continue;
        // Rows without an article arrive here too: the test above drops only a row that names an
        // article and has a null ArtikelEinkaufspreis.
        t->Append();
        for (const QString& f : kFelder)
            t->SetValue(f, p.Werte.value(f));
        // Calculated anew from quantity, price and discount by the order's rule instead of being
        // taken from the stored row.
        t->SetValue(QStringLiteral("Gesamt"),
                    PositionBetrag(baAuftrag, p.Werte.value(QStringLiteral("Menge")).toDouble(),
                                   p.Werte.value(QStringLiteral("Preis")).toDouble(), p.Werte.value(QStringLiteral("Rabatt")).toDouble()));
        // The note is the order's, kept in each row: the first row that has one gives it back, so a row
        // without a note does not wipe it on the next save.
        const QString hinweis = p.Werte.value(QStringLiteral("Hinweis")).toString();
        // With the notes "", "A" and "B" in three rows, the field ends up with "A": the first is
        // empty, and the third finds the field filled.
        if (ed_hinweis_ls->text().isEmpty() && !hinweis.isEmpty())
            ed_hinweis_ls->setText(hinweis);
        t->Post();
    }
    // Number 12 and period 20240101 give "Auftrag 12;Periode 20240101 wurde geändert" as the text
    // handed to ProtokollText.
    WriteProtokoll(Session().CurrentUser, ProtokollText(QStringLiteral("Auftrag %1;Periode %2 wurde geändert").arg(nummer).arg(periode)),
                   Now());
    // From here on confirming the header reopens the rows just loaded instead of beginning new
    // positions.
    lbl_modus_au->setText(kModusAuftragAenderung);
    pc_auftraege->setCurrentWidget(ts_auftrag);
    // isHidden looks only at the panel's own state. isVisible would also be false while a parent
    // is not on screen, and the focus would go to the wrong field.
    if (!pnl_einmalkunde_au->isHidden())
        ed_einmalkunde_au->setFocus();
    else
        ed_kunde_au->setFocus();
}
