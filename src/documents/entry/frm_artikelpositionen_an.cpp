// The offer page: the customer and invoice-recipient fields, the one-time customer, title and validity, the
// header confirmation "Angebot erfassen" in its three modes, loading a stored offer for change or as a copy,
// and "Neu/Abbruch".
#include "documents/entry/frm_artikelpositionen.h"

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

void FokusFarbe(QLineEdit* e) {
    if (Session().FocusColor == 0)
        return;
    QPalette p = e->palette();
    p.setColor(QPalette::Base, QColor::fromRgba(Session().FocusColor));
    e->setPalette(p);
}
} // namespace

QString Tfrm_artikelpositionen::ModusAn() const { return lbl_modus_an->text(); }

void Tfrm_artikelpositionen::ed_kunde_anEnter() { SetStatus(1, kKundenHinweis); }
void Tfrm_artikelpositionen::ed_rechnungsempfaenger_anEnter() { SetStatus(1, kKundenHinweis); }
void Tfrm_artikelpositionen::ed_kunde_anExit() { KundeFeldExit(Seite(baAngebot)); }
void Tfrm_artikelpositionen::ed_rechnungsempfaenger_anExit() { EmpfaengerFeldExit(Seite(baAngebot)); }
void Tfrm_artikelpositionen::ed_kunde_anChange() { KundeFeldChange(Seite(baAngebot), ed_kunde_an); }
void Tfrm_artikelpositionen::ed_rechnungsempfaenger_anChange() { KundeFeldChange(Seite(baAngebot), ed_rechnungsempfaenger_an); }
void Tfrm_artikelpositionen::gr_kunden_anDblClick() { KundeAusListe(Seite(baAngebot)); }

void Tfrm_artikelpositionen::ed_kunde_anButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akAngebot, ed_kunde_an->text()))
        NichtVerfuegbar();
}

void Tfrm_artikelpositionen::ed_rechnungsempfaenger_anButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akAngebotEmpfaenger, ed_rechnungsempfaenger_an->text()))
        NichtVerfuegbar();
}

void Tfrm_artikelpositionen::sw_einmalkunde_anOn() {
    pnl_einmalkunde_an->show();
    ed_einmalkunde_an->setFocus();
}

void Tfrm_artikelpositionen::sw_einmalkunde_anOff() {
    pnl_einmalkunde_an->hide();
    ed_kunde_an->setFocus();
}

// Title and validity keep their own colours when the focus leaves them.
void Tfrm_artikelpositionen::ed_angebotstitel_ekuEnter(QLineEdit* titel) { FokusFarbe(titel); }
void Tfrm_artikelpositionen::ed_angebotstitel_ekuExit(QLineEdit* titel) { SetzeFeldfarbe(titel, TFeldfarbe::Nummer); }
void Tfrm_artikelpositionen::ed_angebotgueltigbisEnter() { FokusFarbe(ed_angebotgueltigbis); }
void Tfrm_artikelpositionen::ed_angebotgueltigbisExit() { SetzeFeldfarbe(ed_angebotgueltigbis, TFeldfarbe::Telefon); }
void Tfrm_artikelpositionen::ed_angebotgueltigbisEKUEnter() { FokusFarbe(ed_angebotgueltigbisEKU); }
void Tfrm_artikelpositionen::ed_angebotgueltigbisEKUExit() { SetzeFeldfarbe(ed_angebotgueltigbisEKU, TFeldfarbe::Telefon); }

// ---- Header confirmation ------------------------------------------------------------------------------

void Tfrm_artikelpositionen::btn_kopfok_stammkunde_anClick() {
    // The picker sets the flag before it calls; only a confirmation that went through leaves it set.
    const bool angenommen = OfferHeaderAccepted;
    OfferHeaderAccepted = false;
    if (!Session().UserRights[brAN_Erfassung])
        return;
    if (!PruefeKopfKunde(Seite(baAngebot)))
        return;
    if (KopfOkAngebot())
        OfferHeaderAccepted = angenommen;
}

bool Tfrm_artikelpositionen::KopfOkAngebot() {
    TErfassungsTabelle* t = Tabelle(baAngebot);
    if (!t)
        throw ETestException(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));
    TBelegSeite& s = Seite(baAngebot);
    const QString modus = ModusAn();
    if (modus != kModusAngebotAenderung) {
        const int periode = GetAktuellePeriode(baAngebot, Session().CurrentFirma);
        if (periode == -1) {
            ShowMessage(QStringLiteral("Es wurde keine Angebot-Nummernperiode gefunden!\r\rStarten Sie in den Einstellungen eine "
                                       "Angebots-Periode."));
            return false;
        }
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
        FuellePeriodenUndNummer(s, periode);
    }
    t->Close();
    t->Oeffnen();
    if (modus != kModusErfassung && !t->IsEmpty()) {
        // A stored offer's texts came in with its rows.
        t->First();
        re_fusstext_an->setPlainText(t->AsString(QStringLiteral("Fusstext")));
        re_kopftext_an->setPlainText(t->AsString(QStringLiteral("Kopftext")));
    }
    t->Last();
    t->Append();
    t->Post();
    EnablePositionen(baAngebot);
    LockKopfdaten(baAngebot);
    if (modus == kModusAngebotAenderung) {
        ed_angebot_nummer->setEnabled(false);
        ed_periode_an->setEnabled(false);
    }
    pb_an->hide();
    if (modus == kModusErfassung)
        UebernimmTextvorschlaege(s, re_kopftext_an, re_fusstext_an);
    ed_artikel_an->setFocus();
    return true;
}

void Tfrm_artikelpositionen::btn_cancel_anClick() { NeuAbbruch(Seite(baAngebot)); }

// ---- A stored offer into the page -------------------------------------------------------------------

bool Tfrm_artikelpositionen::LadeAngebot(int periode, int nummer, bool duplikat) {
    ResetPositionen(baAngebot);
    ResetKopfdaten(baAngebot);
    TErfassungsTabelle* t = Tabelle(baAngebot);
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

    ed_firma->setText(QString::number(firma));
    ed_datum_an->setDate(q.AsDateTime(QStringLiteral("Angebotsdatum")).date());
    const int kunde = q.AsInteger(QStringLiteral("Kunde"));
    const QString titel = q.AsString(QStringLiteral("AngebotsTitel"));
    if (kunde != 0) {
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
    ed_angebotgueltigbis->setText(q.AsString(QStringLiteral("AngebotGueltigBis")));
    ed_angebotgueltigbisEKU->setText(q.AsString(QStringLiteral("AngebotGueltigBis")));
    ed_periode_an->setEditText(QString::number(periode));
    ed_angebot_nummer->setEditText(QString::number(nummer));

    t->Leeren();
    t->Close();
    t->Oeffnen();
    const QStringList kopie{QStringLiteral("Artikel"), QStringLiteral("Baustein"), QStringLiteral("Menge"), QStringLiteral("Preis"),
                            QStringLiteral("Rabatt"), QStringLiteral("Text"), QStringLiteral("Info"), QStringLiteral("Einkaufspreis"),
                            QStringLiteral("Formel"), QStringLiteral("FormelDrucken"), QStringLiteral("Zusatztext1"),
                            QStringLiteral("Kopftext"), QStringLiteral("Fusstext")};
    for (; !q.Eof(); q.Next()) {
        t->Append();
        t->SetValue(QStringLiteral("ID_Artikelposition"), NextLokalPositionId(baAngebot));
        for (const QString& feld : kopie)
            t->SetValue(feld, q.Field(feld));
        for (int i = 1; i <= 30; ++i)
            t->SetValue(QStringLiteral("Menge%1").arg(i), q.Field(QStringLiteral("Menge%1").arg(i)));
        const QString artikel = q.AsString(QStringLiteral("Artikel"));
        TArtikelDaten a;
        if (!artikel.trimmed().isEmpty())
            ReadArtikelDaten(artikel, a);
        QString name, einheit;
        if (a.Gefunden) {
            name = q.AsString(QStringLiteral("ArtikelName"));
            einheit = a.Einheit;
        } else {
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
        t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(baAngebot));
        t->Post();
    }
    FehlerIgnorieren([&] {
        WriteProtokoll(ProtokollText(QStringLiteral("Angebot %1;Periode %2 wurde %3").arg(nummer).arg(periode).arg(
            duplikat ? QStringLiteral("dupliziert") : QStringLiteral("geändert"))));
    });
    lbl_modus_an->setText(duplikat ? kModusAngebotDuplikat : kModusAngebotAenderung);
    btn_angebotClick();
    if (sw_einmalkunde_an->isChecked())
        ed_einmalkunde_an->setFocus();
    else
        ed_kunde_an->setFocus();
    return true;
}
