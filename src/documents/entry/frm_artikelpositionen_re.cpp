// The invoice page: header, positions and the save of an invoice keyed directly, without a delivery note;
// barcode and freight lines, the preview, the invoice settings the other pages take, and what the page adds to
// the frame's showing, reset and close.
#include "documents/entry/frm_artikelpositionen_re.h"

#include "documents/entry/frm_artikelpositionen.h"

#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/data/sqlwindowmodel.h"
#include "core/errors.h"
#include "core/rules/belege.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/checks.h"
#include "core/rules/lookups.h"
#include "core/rules/numbering.h"
#include "core/rules/prices.h"
#include "core/uebergabe.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/eingabe.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "core/ui/fortschritt.h"
#include "core/ui/hilfe.h"
#include "documents/entry/ausgabehilfen.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/entry/positionsfelder.h"
#include "documents/rules/positionspreis.h"
#include "documents/rules/rechnungsexporte.h"
#include "documents/rules/rechnungspeichern.h"
#include "masterdata/stammdaten.h"
#include "core/paths.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/belegvorschau.h"
#include "documents/rules/seitenbefehle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QDoubleSpinBox>

namespace {
const QString kModusRechnungAusAngebot = QStringLiteral("RE aus Angebot");
const QString kKeinKunde = QStringLiteral("kein Kunde angeführt");
const QString kKeinEmpfaenger = QStringLiteral("kein Rechnungsempf. angeführt");
const QString kArtikelFehlt = QStringLiteral("Artikel im Artikelstamm nicht vorhanden!");

bool Ganzzahl(const QString& text) {
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

// ---- Showing, reset, close, keys, the settings for the other pages ---------------------------------------

void TRechnungsSeite::Vorbereiten() {
    const auto& r = Session().UserRights;
    pc_uebersetzung_re->setCurrentWidget(ts_uebersetzung_rechnung);
    for (QWidget* tab : {Tab("ts_einstellungen_re"), ts_spezifikationen_re})
        tab->setEnabled(r[brDruckEinstellungen]);
    // Exports invoice data: only for those who may write invoices.
    btn_rzl_export->setEnabled(r[brRE_Erfassung]);
    FehlerIgnorieren([this] {
        for (QLineEdit* e : {ed_pdf_ablage_faktura, ed_xml_ablage_faktura})
            if (e->text().trimmed().isEmpty())
                e->setText(ProgramFolder() + kRechnungsablageVorschlag);
        if (ed_pfadrzl->text().trimmed().isEmpty())
            ed_pfadrzl->setText(ProgramFolder() + kSonstigesVorschlag);
    });
    fs_rechnungRestorePlacement();
}

void TRechnungsSeite::Neubeginn() {
    sw_zahlschein_re->setChecked(false);
    lbl_zahlschein_re->setVisible(cb_zahlschein_aktivieren->isChecked());
    sw_zahlschein_re->setVisible(cb_zahlschein_aktivieren->isChecked());
}

void TRechnungsSeite::Schliessen() {
    for (const char* q : {"qry_re_positionen", "qry_re_perioden", "qry_rechnungen_uebersicht", "qry_sammelfakturen"})
        Rahmen().SchliesseModulAbfrage("dm_rechnungen", q);
}

void TRechnungsSeite::PositionenZurueckgesetzt() {
    Rahmen().SchliesseModulAbfrage("dm_rechnungen", "qry_re_perioden");
    sw_zahlschein_re->setChecked(false);
}

bool TRechnungsSeite::Taste(int key) {
    // F4: to an empty barcode field.
    if (key != Qt::Key_F4 || Rahmen().nb_1->currentWidget() != s.seite)
        return false;
    ed_barcode_re->clear();
    ed_barcode_re->setFocus();
    return true;
}

bool TRechnungsSeite::FakturaVorgaben(TFakturaVorgaben& v) const {
    v.PdfArchiv = cb_rechnung_als_pdf_sa->isChecked();
    v.PdfOrdner = ed_pdf_ablage_faktura->text();
    v.XmlOrdner = ed_xml_ablage_faktura->text();
    v.PdfBeiWiederholung = cb_pdf_bei_wiederholungsdruck->isChecked();
    v.Lagerabbuchen = cb_lagerabbuchen->isChecked();
    v.ZsDrucker = cb_drucker_zs->currentText();
    v.ZsPapier = cb_papier_zs->currentText();
    v.ZsZufuhr = cb_zufuhr_zs->currentText();
    v.ZsKopien = ed_anzahl_zs->value();
    v.Zahlschein = cb_zahlschein_aktivieren->isChecked();
    v.ZahlscheinFragen = cb_wartefenster_zahlschein_ls->isChecked();
    v.XmlBank = {ed_xml_bankname->text(), ed_xml_kontoinhaber->text(), ed_xml_iban->text(), ed_xml_bic->text()};
    v.Base64Anhang = cb_base64rechnung->isChecked();
    return true;
}

void TRechnungsSeite::fs_rechnungRestorePlacement() {
    // Settings stored before a printer was chosen fall back to the system's default printer on A4.
    for (auto [feld, vorgabe] : {std::pair{s.cb_drucker, "Default"}, std::pair{s.cb_papier, "A4"}, std::pair{s.cb_zufuhr, "Default"},
                                 std::pair{cb_drucker_zs, "Default"}, std::pair{cb_papier_zs, "A4"}, std::pair{cb_zufuhr_zs, "Default"}})
        if (feld->currentText().trimmed().isEmpty())
            feld->setEditText(QString::fromLatin1(vorgabe));
}

// ---- Pickers and master forms -------------------------------------------------------------------------

void TRechnungsSeite::ed_kunde_reChange() { KundeFeldChange(s.ed_kunde); }

void TRechnungsSeite::ed_rechnungsempfaenger_reChange() { KundeFeldChange(s.ed_rechnungsempfaenger); }

void TRechnungsSeite::ed_kunde_reButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akRechnung, s.ed_kunde->text()))
        ShowMessage(kNichtVerfuegbar);
}

void TRechnungsSeite::ed_rechnungsempfaenger_reButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akRechnungEmpfaenger, s.ed_rechnungsempfaenger->text()))
        ShowMessage(kNichtVerfuegbar);
}

void TRechnungsSeite::btn_artikelstamm_reClick() { ArtikelstammOeffnen(); }

void TRechnungsSeite::gr_kunden_reDblClick() {
    const int row = s.gr_kunden->CurrentRow();
    if (row < 0 || Rahmen().qry_kunden->RowCount() == 0)
        return;
    if (s.sw_einmalkunde->isChecked())
        return ShowMessage(QStringLiteral("Bei Einmalkundeauswahl kann kein Kunde übergeben werden!"));
    if (!s.pnl_kopf->isEnabled())
        return ShowMessage(QStringLiteral("Während der Erfassung kann der Kunde nicht geändert werden!\r\rNeuerfassung anklicken "
                                          "um eine neue Erfassung mit anderen Kunden zu beginnen."));
    s.ed_kunde->setText(QString::number(Rahmen().qry_kunden->Value(row, QStringLiteral("Kunde")).toInt()));
    // Leaving the field shows the customer and puts in its own invoice recipient.
    ed_kunde_reExit();
    s.ed_kunde->setFocus();
}

void TRechnungsSeite::gr_artikeln_reDblClick() { ArtikelAusListe(); }

void TRechnungsSeite::ed_kundengruppe_reCloseUp() {
    if (Rahmen().mt_kundengruppen->IsEmpty() || Session().SkipKundenListen)
        return;
    Rahmen().SetzeGruppenfilter(Rahmen().qry_kunden, s.ed_kundengruppe, s.ed_kundensuche, true);
}

void TRechnungsSeite::ed_artikelgruppe_reCloseUp() {
    if (Rahmen().mt_artikelgruppen->IsEmpty() || Session().SkipArtikelListen)
        return;
    Rahmen().SetzeGruppenfilter(Rahmen().qry_artikeln, s.ed_artikelgruppe, s.ed_artikelsuche, false);
}

void TRechnungsSeite::RechnungsseiteGezeigt() {
    // The lists are shared with the other pages, which may have left them filtered.
    if (!Rahmen().mt_kundengruppen->Active() || !Rahmen().mt_artikelgruppen->Active())
        return;
    Rahmen().mt_kundengruppen->First();
    Rahmen().mt_artikelgruppen->First();
    for (QLineEdit* e : {s.ed_kundensuche, s.ed_artikelsuche}) {
    const QSignalBlocker still(e);
        e->clear();
    }
    for (QComboBox* c : {s.ed_kundengruppe, s.ed_artikelgruppe})
        c->setCurrentIndex(c->findData(kAlleGruppen));
    ed_kundengruppe_reCloseUp();
    ed_artikelgruppe_reCloseUp();
}

void TRechnungsSeite::cb_drucker_reChange() { Rahmen().FillDruckerListen(baRechnung); }

// ---- Header -------------------------------------------------------------------------------------------

void TRechnungsSeite::ed_kunde_reExit() {
    SetStatus(1, QString());
    const QString text = s.ed_kunde->text().trimmed();
    if (text.isEmpty())
        return;
    const QString nummer = SearchMatchcode(mcKunde, text, Rahmen().ed_firma->text(), QString(), QStringLiteral("%"), false);
    s.ed_kunde->setText(nummer);
    if (!Ganzzahl(nummer)) {
    ShowMessage(QStringLiteral("Keine gültige Kundeneingabe oder\rkein Kunde unter diesem Suchbegriff"));
        s.ed_kunde->clear();
        s.ed_kunde_name->setText(kKeinKunde);
        return;
    }
    TKundenDaten k;
    if (nummer.trimmed().toInt() != 0)
        ReadKundenDaten(Rahmen().ed_firma->text(), nummer, k);
    if (!k.Gefunden) {
    if (nummer.trimmed() != QLatin1String("0"))
            ShowMessage(QStringLiteral("eingegebener Kunde wurde nicht gefunden"));
        s.ed_kunde_name->setText(kKeinKunde);
        return;
    }
    s.ed_kunde_name->setText(k.Name_KU);
    s.lbl_strasse->setText(k.Strasse_Hnr);
    s.lbl_plz_ort->setText(k.PLZ.trimmed() + QLatin1Char(' ') + k.Ort.trimmed());
    s.ed_rechnungsempfaenger->setText(QString::number(k.Rechnungsempfaenger));
    s.ed_rechnungsempfaenger_name->setText(kKeinEmpfaenger);
    ZeigeKunde(k.Rechnungsempfaenger, s.ed_rechnungsempfaenger_name, nullptr, nullptr);
}

void TRechnungsSeite::ed_rechnungsempfaenger_reExit() {
    const QString text = s.ed_rechnungsempfaenger->text().trimmed();
    if (text.isEmpty())
        return;
    const QString nummer = SearchMatchcode(mcKunde, text, Rahmen().ed_firma->text(), QString(), QStringLiteral("%"), false);
    s.ed_rechnungsempfaenger->setText(nummer);
    if (!Ganzzahl(nummer)) {
    ShowMessage(QStringLiteral("Keine gültige Rechnungsempfängereingabe oder\rkein Rechnungsempfänger unter diesem Suchbegriff"));
        s.ed_rechnungsempfaenger->clear();
        s.ed_rechnungsempfaenger_name->setText(kKeinEmpfaenger);
        return;
    }
    TKundenDaten k;
    ReadKundenDaten(Rahmen().ed_firma->text(), nummer, k);
    if (!k.Gefunden) {
    if (nummer.trimmed() != QLatin1String("0"))
            ShowMessage(QStringLiteral("eingegebener Rechnungsempfänger wurde nicht gefunden"));
        s.ed_rechnungsempfaenger_name->setText(kKeinEmpfaenger);
        return;
    }
    s.ed_rechnungsempfaenger_name->setText(k.Name_KU);
    sw_zahlschein_re->setChecked(k.Zahlschein);
}

void TRechnungsSeite::sw_einmalkunde_reOn() {
    s.pnl_einmalkunde->show();
    s.ed_einmalkunde->setFocus();
}

void TRechnungsSeite::sw_einmalkunde_reOff() {
    s.pnl_einmalkunde->hide();
    s.ed_kunde->setFocus();
}

void TRechnungsSeite::btn_kopfok_stammkunde_reClick() {
    // The recipient's language is the invoice's.
    if (!PruefeKopfKunde(s.ed_rechnungsempfaenger))
        return;
    if (!s.sw_einmalkunde->isChecked()) {
    TKundenDaten empfaenger;
        ReadKundenDaten(Rahmen().ed_firma->text(), s.ed_rechnungsempfaenger->text(), empfaenger);
        if (empfaenger.Gefunden)
            sw_zahlschein_re->setChecked(empfaenger.Zahlschein);
    }
    const int firma = Session().CurrentFirma;
    const int periode = GetAktuellePeriode(baRechnung, firma);
    if (periode == -1)
        return ShowMessage(QStringLiteral("Es wurde keine Rechnungsnummernperiode gefunden!\r\rStarten Sie in den Einstellungen eine "
                                          "Rechnungsperiode."));
    TErfassungsTabelle* t = Tabelle();
    if (!t)
        throw ETestException(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));
    SetStatus(2, QStringLiteral("Summe"));
    // The rows an offer handed over are the invoice's; positions keyed before and never saved are not thrown
    // away without asking.
    if (s.lbl_modus->text() != kModusRechnungAusAngebot) {
        if (t->PositionenVorhanden() &&
            !AskYesNo(QStringLiteral("Es sind noch nicht gespeicherte Positionen vorhanden.\r\rSollen diese Positionen verworfen werden?")))
            return;
        t->Leeren();
    }
    t->Close();
    t->Oeffnen();
    t->Last();
    t->Append();
    t->Post();
    Rahmen().EnablePositionen(baRechnung);
    Rahmen().LockKopfdaten(baRechnung);
    FuellePeriodenUndNummer(periode);
    s.pb->hide();
    UebernimmTextvorschlaege(re_kopftext_re, re_fusstext_re);
    m_preisVonHand = m_rabattVonHand = false;
    s.ed_artikel->setFocus();
}

// ---- Positions ----------------------------------------------------------------------------------------

bool TRechnungsSeite::ed_artikel_reKeyDown(int key) { return ArtikelTaste(key); }

void TRechnungsSeite::ed_artikel_reExit() {
    SetStatus(1, QString());
    TErfassungsTabelle* t = Tabelle();
    const QString text = s.ed_artikel->text().trimmed();
    if (text.isEmpty() || !ZeileInBearbeitung(t))
        return;
    TArtikelDaten a;
    ReadArtikelDaten(text, a);
    QString artikel = text;
    if (!a.Gefunden) {
    artikel = SearchMatchcode(mcArtikel, text, Rahmen().ed_firma->text(), QString(), QStringLiteral("%"), false);
        ReadArtikelDaten(artikel, a);
    }
    if (!a.Gefunden) {
    ShowMessage(kArtikelFehlt);
        s.ed_artikel->setFocus();
        return;
    }
    if (t->State() == dsInsert || t->OldValue(QStringLiteral("Artikel")).toString().trimmed() != artikel.trimmed()) {
    t->SetValue(QStringLiteral("Info"), OhneMarken(t->AsString(QStringLiteral("Info"))));
        m_preisVonHand = m_rabattVonHand = false;
    }
    t->SetValue(QStringLiteral("Artikel"), artikel);
    t->SetValue(QStringLiteral("ArtikelName"), ArtikelNameInSprache(a, Rahmen().GetBelegSprache()));
    t->SetValue(QStringLiteral("Einheit"), a.Einheit);
    if (a.ID_GS > 0 && Session().OpenGroessenschemaOnEntry && !GroessenauswahlZeigt() && HasGroessenauswahl())
        OeffneGroessenauswahl(a, true);
    if (ZeileInBearbeitung(t) && t->State() == dsEdit && t->AsFloat(QStringLiteral("Menge")) != 0)
        ed_menge_reExit();
    s.felder->Lesen();
}

void TRechnungsSeite::ed_menge_reExit() {
    PreiseZeileNeu();
    s.felder->Lesen();
}

void TRechnungsSeite::ed_einzelpreis_reExit() {
    TErfassungsTabelle* t = Tabelle();
    const bool vonHand = m_preisVonHand;
    m_preisVonHand = false;
    if (!ZeileInBearbeitung(t))
        return;
    if (vonHand)
        t->SetValue(QStringLiteral("Info"), MitMarke(t->AsString(QStringLiteral("Info")), kPreisVonHand));
    t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(baRechnung));
    t->Post();
}

void TRechnungsSeite::ed_rabatt_reExit() {
    TErfassungsTabelle* t = Tabelle();
    const bool vonHand = m_rabattVonHand;
    m_rabattVonHand = false;
    if (!ZeileInBearbeitung(t))
        return;
    if (vonHand)
        t->SetValue(QStringLiteral("Info"), MitMarke(t->AsString(QStringLiteral("Info")), kRabattVonHand));
    t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(baRechnung));
    t->Post();
}

void TRechnungsSeite::btn_plus_reClick() {
    TErfassungsTabelle* t = Tabelle();
    if (!t || !t->Active())
        return;
    t->Append();
    t->Post();
    s.ed_artikel->setFocus();
}

void TRechnungsSeite::btn_cancel_reClick() { NeuAbbruchFragen(); }

void TRechnungsSeite::btn_zusatz_reClick() { ZusatztextBearbeiten(); }

void TRechnungsSeite::btn_help_reClick() { OpenHelpContext(70); }
void TRechnungsSeite::SpeedButton6Click() { OpenHelpContext(260); }
void TRechnungsSeite::btn_kopftext_reClick() { Rahmen().Kopftextdialog(re_kopftext_re, true); }
void TRechnungsSeite::btn_fusstext_reClick() { Rahmen().Kopftextdialog(re_fusstext_re, false); }
void TRechnungsSeite::btn_kopftextsetzen_reClick() { Rahmen().Textvorschlagdialog(QStringLiteral("re"), true); }
void TRechnungsSeite::btn_fusstextsetzen_reClick() { Rahmen().Textvorschlagdialog(QStringLiteral("re"), false); }

void TRechnungsSeite::btn_artikelliste_reClick() { ArtikellisteOeffnen(); }

// ---- Save ---------------------------------------------------------------------------------------------

void TRechnungsSeite::btn_rechnungdruckenClick(QObject* sender) {
    const bool mail = sender == s.btn_mailen;
    if (!ErfassungBereit())
        return;
    TErfassungsTabelle* t = Tabelle();
    const QString fehler = PruefeRechnungKopf(s.ed_periode->currentText(), s.ed_datum->date());
    if (!fehler.isEmpty())
        return ShowMessage(fehler);

    // Printing happens inside the save: a missing printer would roll the keyed invoice back at its end.
    if (!mail && !DruckerBereit(s.cb_drucker->currentText()))
        return;
    if (!AbsenderBereit(true))
        return;

    TRechnungsBeleg beleg;
    TRechnungsspeicherung sp;
    RechnungDerSeite(beleg, sp, mail);
    const TRechnungsausgabeAuftrag& a = sp.Ausgabe;

    FortschrittZeigen(static_cast<int>(beleg.Zeilen.size()));
    const auto ergebnis = SpeichereRechnung(
        beleg, sp, [this](const QString& text) { SetStatus(1, text); },
        [this](int zeile) { s.pb->setValue(zeile); });
    if (!ergebnis) {
    // Rolled back and reported: the page keeps every keyed row, the user corrects and saves again.
        s.pb->hide();
        return;
    }
    QStringList hinweise;
    if (!ergebnis->Ausgegeben)
        hinweise << QStringLiteral("Der Rechnungsdruck ist in dieser Programmversion noch nicht verfügbar.");
    else if (mail) {
    QString betreff, text;
        Rahmen().GetMailSubject(baRechnung, a.Sprache, betreff);
        Rahmen().GetMailBody(baRechnung, a.Sprache, text);
        const QString mailFehler = SendeRechnungsMail(beleg, betreff, text);
        if (!mailFehler.isEmpty()) {
            WriteProtokoll(ProtokollText(QStringLiteral("Fehler Rechnung Email: ") + mailFehler));
            hinweise << QStringLiteral("Die E-Mail konnte nicht gesendet werden:\r") + mailFehler;
        }
    }
    FehlerIgnorieren([t] { t->Leeren(); });
    NeuAbbruch();
    GespeichertMelden(QStringLiteral("Rechnung"), ergebnis->Nummer);
    if (!hinweise.isEmpty())
        ShowMessage(QStringLiteral("Die Rechnung Nr. %1 wurde gespeichert.\r\r").arg(ergebnis->Nummer) + hinweise.join(QLatin1Char('\r')));
}

void TRechnungsSeite::RechnungDerSeite(TRechnungsBeleg& beleg, TRechnungsspeicherung& speicherung, bool mail) {
    beleg.Periode = s.ed_periode->currentText().trimmed().toInt();
    beleg.Datum = s.ed_datum->date();
    beleg.Einmalkunde = s.sw_einmalkunde->isChecked();
    beleg.Kunde = (beleg.Einmalkunde ? s.ed_einmalkunde_nummer : s.ed_kunde)->text().trimmed().toInt();
    beleg.Rechnungsempfaenger = (beleg.Einmalkunde ? s.ed_einmalkunde_nummer : s.ed_rechnungsempfaenger)->text().trimmed().toInt();
    beleg.Name_EKU = s.ed_einmalkunde->text();
    beleg.Strasse_Hnr_EKU = s.ed_strasse->text();
    beleg.PLZ_EKU = s.ed_plz->text();
    beleg.Ort_EKU = s.ed_ort->text();
    beleg.Kopftext = re_kopftext_re->toPlainText();
    beleg.Fusstext = re_fusstext_re->toPlainText();
    beleg.Leistungszeitraum = ed_leistungszeitraum->text();
    beleg.Lagerabbuchen = cb_lagerabbuchen->isChecked();
    beleg.Lagerort = Rahmen().Lagerort();
    beleg.Zeilen = LeseErfassungsZeilen();

    speicherung.Mail = mail;
    TRechnungsausgabeAuftrag& a = speicherung.Ausgabe;
    a.Sprache = Rahmen().GetBelegSprache();
    a.Drucker = s.cb_drucker->currentText();
    a.Papier = s.cb_papier->currentText();
    a.Zufuhr = s.cb_zufuhr->currentText();
    a.Kopien = s.ed_anzahl->value();
    a.PdfArchiv = cb_rechnung_als_pdf_sa->isChecked();
    a.PdfOrdner = StripQuotes(ed_pdf_ablage_faktura->text());
    a.ZsDrucker = cb_drucker_zs->currentText();
    a.ZsPapier = cb_papier_zs->currentText();
    a.ZsZufuhr = cb_zufuhr_zs->currentText();
    a.ZsKopien = ed_anzahl_zs->value();
    a.Zahlschein = cb_zahlschein_aktivieren->isChecked() && sw_zahlschein_re->isChecked();
    a.ZahlscheinFragen = cb_wartefenster_zahlschein_ls->isChecked();
    speicherung.FatturaPA = cb_fatturapa->isChecked();
    speicherung.Base64 = cb_base64rechnung->isChecked();
    speicherung.XmlOrdner = ed_xml_ablage_faktura->text();
    // The FatturaPA writer reads its settings from the form storage's entries: what was typed counts now,
    // not only after the editor closes.
    if (speicherung.FatturaPA)
        s.storage->Save();
}

void TRechnungsSeite::btn_re_vorschauClick() {
    if (!ErfassungBereit())
        return;
    const QString fehler = PruefeRechnungKopf(s.ed_periode->currentText(), s.ed_datum->date());
    if (!fehler.isEmpty())
        return ShowMessage(fehler);
    TRechnungsBeleg beleg;
    TRechnungsspeicherung speicherung;
    RechnungDerSeite(beleg, speicherung, false);
    if (!HasAusgabe(TAusgabeRoutine::PreviewRechnung))
        return NichtVerfuegbar();
    FortschrittZeigen(static_cast<int>(beleg.Zeilen.size()));
    ZeigeRechnungVorschau(beleg, speicherung.Ausgabe, VorschauAnzeige(nullptr));
    s.pb->setValue(0);
    s.pb->hide();
}

// ---- The accounting export ---------------------------------------------------------------------------------

void TRechnungsSeite::btn_rzl_exportClick() {
    // Exports invoice data: only for those who may write invoices, also when the button is reached otherwise.
    if (!Session().UserRights[brRE_Erfassung])
        return;
    const TRechnungsexporte& exporte = Rechnungsexporte();
    if (!exporte.Rzl)
        return NichtVerfuegbar();
    // The export reads its accounts and folder from the form storage's entries.
    s.storage->Save();
    TFortschrittsAnzeige fortschritt(pb_fortschritt_rechnungen, nullptr, lbl_import_rechnungen_ist, lbl_import_rechnungen_soll);
    TRzlAuftrag a;
    a.Firma = Session().CurrentFirma;
    a.JahrText = Zeitraum.Jahr->currentText();
    a.MonatIndex = Zeitraum.Monat->currentIndex();
    a.MonatText = Zeitraum.Monat->currentText();
    a.Fortschritt = &fortschritt;
    if (const std::optional<QString> datei = exporte.Rzl(a))
        ShowMessage(QStringLiteral("Daten wurden nach ") + QDir::toNativeSeparators(*datei) + QStringLiteral(" exportiert!"));
}

// ---- Barcode, freight, service period ---------------------------------------------------------------------

bool TRechnungsSeite::ed_barcode_reKeyDown(int key) { return BarcodeErfassen(ed_barcode_re, key, [this] { btn_plus_reClick(); }); }

void TRechnungsSeite::btn_frachtClick() {
    TErfassungsTabelle* t = Tabelle();
    if (!t || !t->Active())
        return;
    const QString artikel = ed_artikelversand->text().trimmed();
    if (ed_versandprozent->value() == 0 || artikel.isEmpty())
        return ShowMessage(kFrachtEinstellungFehlt);
    TArtikelDaten fracht;
    ReadArtikelDaten(artikel, fracht);
    if (!fracht.Gefunden)
        return ShowMessage(kFrachtartikelFehlt);
    ErfasseFrachtPosition(*t, fracht, ed_versandprozent->value());
    s.felder->Lesen();
    s.ed_artikel->setFocus();
}

void TRechnungsSeite::ed_leistungszeitraumButtonClick() { ed_leistungszeitraum->setText(Rahmen().FrageLeistungszeitraum()); }
