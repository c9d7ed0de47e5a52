// The delivery-note overview tab: loading and sorting the list, and the commands on its selected note
// (details, print, preview, mail, change, delete, invoice); the page's number and period hints, its
// printer chooser and the help of its header.
#include "documents/entry/frm_artikelpositionen.h"

#include "core/clock.h"
#include "core/data/sqlwindowmodel.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/report/report.h"
#include "core/rules/checks.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/hilfe.h"
#include "documents/entry/ausgabehilfen.h"
#include "documents/rules/belegabfrage.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/entry/frm_artikelpositionen_details.h"
#include "documents/entry/frm_rechnungerstellen.h"
#include "documents/rules/lieferscheinspeichern.h"
#include "documents/rules/lieferscheinuebersicht.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>

namespace {
QStringList Zeilen(const QString& text) { return text.split(QLatin1Char('\n')); }
} // namespace

// ---- The list -------------------------------------------------------------------------------------------

void Tfrm_artikelpositionen::LadeLieferscheinUebersicht(const QVariantList& key) {
    const QSqlDatabase db = MainDb();
    ds_lieferscheine_uebersicht->SetTable(LieferscheinUebersichtTabelle(DialectOf(db)),
                                          {QStringLiteral("Firma"), QStringLiteral("Periode_ls"), QStringLiteral("Lieferschein_nr")});
    ds_lieferscheine_uebersicht->SetFilter(QString(), {{QStringLiteral("pfirma"), Session().CurrentFirma},
                                                       {QStringLiteral("pdatum"), LieferscheinUebersichtAb(rg_anzeige_ls->ItemIndex())}});
    if (ds_lieferscheine_uebersicht->Database().connectionName() != db.connectionName())
        ds_lieferscheine_uebersicht->SetDatabase(db);
    gr_lieferscheine->Aktualisieren(key, key.isEmpty() ? 0 : -1);
}

std::optional<Tfrm_artikelpositionen::TLsUebersichtZeile> Tfrm_artikelpositionen::GewaehlterLieferschein() const {
    const TSqlWindowModel* m = ds_lieferscheine_uebersicht;
    if (!m || m->RowCount() == 0)
        return std::nullopt;
    const int row = std::max(0, gr_lieferscheine->CurrentRow());
    const auto i = [m, row](const char* feld) { return m->Value(row, QLatin1String(feld)).toInt(); };
    TLsUebersichtZeile z;
    z.Firma = i("Firma");
    z.Periode = i("Periode_ls");
    z.Nummer = i("Lieferschein_nr");
    z.Kunde = i("Kunde");
    z.Rechnungsempfaenger = i("Rechnungsempfaenger");
    z.Status = i("Status");
    z.Rechnung_nr = i("Rechnung_nr");
    return z;
}

void Tfrm_artikelpositionen::pc_erfassungChange() {
    if (pc_erfassung->currentWidget() == ts_uebersicht_ls)
        LadeLieferscheinUebersicht(gr_lieferscheine->CurrentKey());
}

void Tfrm_artikelpositionen::gr_lieferscheineTitleBtnClick(int column) {
    TSqlWindowModel* m = ds_lieferscheine_uebersicht;
    if (column <= 0 || column >= m->columnCount())
        return;
    const QVariantList key = gr_lieferscheine->CurrentKey();
    if (column == 4)
        m->SetSort(m->Sort() == QLatin1String("KANU  ASC") ? QStringLiteral("KANU DESC") : QStringLiteral("KANU  ASC"));
    else
        m->TitleClick(column);
    gr_lieferscheine->SelectRow(key.isEmpty() ? (m->RowCount() > 0 ? 0 : -1) : m->RowOfKey(key));
}

// ---- Details, print, preview, mail ----------------------------------------------------------------------

void Tfrm_artikelpositionen::mnu_Detailsansehen_lsClick() {
    const auto z = GewaehlterLieferschein();
    if (!z)
        return;
    QObject* dm = Instance(QStringLiteral("dm_lieferscheine"));
    auto* details = dm ? dm->findChild<TBelegAbfrage*>(QStringLiteral("qry_lieferscheine_uebersicht_details")) : nullptr;
    if (!details)
        return NichtVerfuegbar();
    details->Close();
    details->Param(QStringLiteral("pfirma"), z->Firma)
        .Param(QStringLiteral("pperiode"), z->Periode)
        .Param(QStringLiteral("plieferschein"), z->Nummer);
    details->Oeffnen();
    auto* dialog = new Tfrm_artikelpositionen_details(details, this);
    dialog->setWindowTitle(QStringLiteral("Lieferscheinpositionen"));
    dialog->exec();
    details->Close();
}

void Tfrm_artikelpositionen::DruckeGewaehltenLieferschein(bool aufBildschirm) {
    const auto z = GewaehlterLieferschein();
    if (!z)
        return;
    if (Session().WarnLanguageMismatch)
        CheckKundenUebersetzung(z->Firma, z->Kunde, {btn_deutsch, btn_englisch, btn_franzoesisch, btn_spanisch, btn_frei});
    TAusgabeAuftrag a;
    a.Firma = z->Firma;
    a.Periode = z->Periode;
    a.Nummer = z->Nummer;
    a.Drucker = cb_drucker_ls->currentText();
    a.Papier = cb_papier_ls->currentText();
    a.Zufuhr = cb_zufuhr_ls->currentText();
    a.Kopien = ed_anzahl_ls->value();
    a.AufBildschirm = aufBildschirm;
    a.Drucken = true;
    a.Sprache = GetBelegSprache();
    if (!BelegAusgeben(TAusgabeRoutine::PrintLieferschein, a))
        ShowMessage(QStringLiteral("keine Daten für Lieferschein gefunden"));
}

void Tfrm_artikelpositionen::mnu_ls_druckenClick() { DruckeGewaehltenLieferschein(false); }
void Tfrm_artikelpositionen::btn_LieferscheinVorschauClick() { DruckeGewaehltenLieferschein(true); }

void Tfrm_artikelpositionen::btn_lieferschein_mailen_ueClick() {
    const auto z = GewaehlterLieferschein();
    if (!z)
        return;
    if (Session().WarnLanguageMismatch)
        CheckKundenUebersetzung(z->Firma, z->Kunde, {btn_deutsch, btn_englisch, btn_franzoesisch, btn_spanisch, btn_frei});
    // The mail picks its PDF by the kind's name from the mail folder: only this note's file may be there.
    LoescheMailAnhaenge(baLieferschein);
    const TBelegSprache sprache = GetBelegSprache();
    TAusgabeAuftrag a;
    a.Firma = z->Firma;
    a.Periode = z->Periode;
    a.Nummer = z->Nummer;
    a.Drucker = cb_drucker_ls->currentText();
    a.Papier = cb_papier_ls->currentText();
    a.Zufuhr = cb_zufuhr_ls->currentText();
    a.Kopien = ed_anzahl_ls->value();
    a.Pdf = true;
    a.Sprache = sprache;
    if (!BelegAusgeben(TAusgabeRoutine::PrintLieferschein, a))
        return ShowMessage(QStringLiteral("keine Daten für Lieferschein gefunden"));
    TBelegMail m;
    m.Art = baLieferschein;
    m.Firma = z->Firma;
    m.Empfaenger = z->Kunde;
    GetMailSubject(baLieferschein, sprache, m.Betreff);
    GetMailBody(baLieferschein, sprache, m.Text);
    BelegMailSenden(m);
}

// ---- Change ---------------------------------------------------------------------------------------------

void Tfrm_artikelpositionen::mnu_Lieferschen_AendernClick() {
    const auto z = GewaehlterLieferschein();
    if (!z)
        return;
    if (!AskYesNo(QStringLiteral("Lieferschein %1 ändern ?").arg(z->Nummer)))
        return;
    // Every row of the note counts, not only the overview's line: a note invoiced in part stays as it is.
    const QString fehler = PruefeLieferscheinAenderung(z->Periode, z->Nummer, MainDb(), z->Firma);
    if (!fehler.isEmpty())
        return ShowMessage(fehler);
    // Loading replaces the scratch rows: positions keyed and not saved are not dropped without asking.
    if (UngespeichertePositionen() &&
        !AskYesNo(QStringLiteral("Es sind noch nicht gespeicherte Positionen vorhanden.\r\rSollen diese Positionen verworfen werden?")))
        return;
    const std::optional<TGeladenerLieferschein> beleg = LeseLieferscheinZurAenderung(z->Periode, z->Nummer, MainDb(), z->Firma);
    if (!beleg)
        return ShowMessage(QStringLiteral("keine Daten für Änderung gefunden!"));
    ResetPositionen(baLieferschein);
    ResetKopfdaten(baLieferschein);

    ed_datum_ls->setDate(beleg->Lieferdatum);
    if (beleg->Kunde != 0) {
        sw_einmalkunde->setChecked(false);
        pnl_einmalkunde_ls->hide();
        ed_kunde_ls->setText(QString::number(beleg->Kunde));
        ed_kunde_ls_name->setText(beleg->Name_KU);
        ed_rechnungsempfaenger_ls->setText(QString::number(beleg->Rechnungsempfaenger));
        ed_rechnungsempfaenger_ls_name->setText(beleg->Name_Rechnungsempfaenger);
        lbl_strasse->setText(beleg->Strasse_Hnr);
        lbl_plz_ort->setText(beleg->PLZ + QLatin1Char(' ') + beleg->Ort);
        sw_zahlschein->setChecked(beleg->Zahlschein);
    } else {
        sw_einmalkunde->setChecked(true);
        pnl_einmalkunde_ls->show();
        ed_einmalkunde_ls->setText(beleg->Name_EKU);
        ed_strasse_ls->setText(beleg->Strasse_Hnr_EKU);
        ed_plz_ls->setText(beleg->PLZ_EKU);
        ed_ort_ls->setText(beleg->Ort_EKU);
        me_lieferadresse_ls->setPlainText(beleg->Lieferadresse_EKU);
        sw_zahlschein->setChecked(cb_zahlschein_einmalkunde_ls->isChecked());
    }
    ed_periode_ls->setEditText(QString::number(z->Periode));
    ed_lieferschein_nummer->setEditText(QString::number(z->Nummer));

    TErfassungsTabelle* t = Tabelle(baLieferschein);
    if (t)
        t->Close();
    SchreibeInErfassung(*beleg);
    if (t)
        t->Oeffnen();
    ed_auftragperiode->setText(QString::number(beleg->AuftragPeriode));
    ed_auftragnummer->setText(QString::number(beleg->AuftragNummer));
    ed_hinweis->setText(beleg->Hinweis);
    ed_datum_au_m->setDate(Date());
    // The log says "geändert" when the change is saved (SpeichereLieferschein), not on loading: a change
    // given up leaves no trace.

    lbl_modus_ls->setText(kModusAenderung);
    pc_erfassung->setCurrentWidget(ts_lieferschein);
    if (!pnl_einmalkunde_ls->isHidden())
        ed_einmalkunde_ls->setFocus();
    else
        ed_kunde_ls->setFocus();
}

// ---- Delete ---------------------------------------------------------------------------------------------

void Tfrm_artikelpositionen::mnu_LieferscheinloeschenClick() {
    if (!Session().UserRights[brLS_Loeschen])
        return ShowMessage(kLsKeinLoeschrecht);
    const auto z = GewaehlterLieferschein();
    if (!z)
        return;
    const QString fehler = PruefeLieferscheinLoeschen(z->Periode, z->Nummer, MainDb(), z->Firma);
    if (!fehler.isEmpty())
        return ShowMessage(fehler);
    if (!AskYesNo(QStringLiteral("Lieferschein wirklich löschen ?")))
        return;
    const int lagerort = ed_lagerort->text().trimmed().isEmpty() ? -17 : ed_lagerort->text().trimmed().toInt();
    const bool ok = RunInTransaction(
        MainDb(), QStringLiteral("Lieferschein löschen"),
        [&] { LoescheLieferschein(z->Periode, z->Nummer, lagerort, MainDb(), z->Firma); },
        [this](const QString& text) { SetStatus(1, text); });
    if (ok) {
        SetStatus(1, QStringLiteral("Lieferschein wurde gelöscht."));
        ShowMessage(QStringLiteral("Lieferschein wurde gelöscht."));
    }
    LadeLieferscheinUebersicht(gr_lieferscheine->CurrentKey());
}

// ---- Invoice from the note ------------------------------------------------------------------------------

void Tfrm_artikelpositionen::btn_rechnung_erstellenClick() {
    const auto z = GewaehlterLieferschein();
    if (!z)
        return;
    const TBelegSprache sprache = GetBelegSprache();
    const QString sfx = SprachSuffix(sprache);
    const auto vorschlag = [this, &sfx](const char* basis) {
        auto* t = findChild<QTextEdit*>(QLatin1String(basis) + sfx);
        return Zeilen(t ? t->toPlainText() : QString());
    };
    const QStringList kopf = vorschlag("re_kopftextvorschlag_re");
    const QStringList fuss = vorschlag("re_fusstextvorschlag_re");
    if (LeseLieferscheinStand(z->Periode, z->Nummer, MainDb(), z->Firma).Verrechnet)
        return ShowMessage(QStringLiteral("Lieferschein wurde bereits verrechnet!"));
    if (Session().WarnLanguageMismatch)
        CheckKundenUebersetzung(z->Firma, z->Rechnungsempfaenger, {btn_deutsch, btn_englisch, btn_franzoesisch, btn_spanisch, btn_frei});

    TSession& session = Session();
    session.SelectedDate = QDate();
    session.KeyboardText.clear();
    session.DialogCancelled = true;
    (new Tfrm_rechnungerstellen(this))->exec();
    if (session.DialogCancelled)
        return;
    const bool mail = session.DialogChoice == 1;

    TBelegSeite& re = Seite(baRechnung);
    TLieferscheinFaktura a;
    a.Firma = z->Firma;
    a.RechnungsPeriode = GetAktuellePeriode(baRechnung, z->Firma);
    a.LieferscheinPeriode = z->Periode;
    a.LieferscheinNummer = z->Nummer;
    a.Rechnungsdatum = session.SelectedDate;
    a.Leistungszeitraum = session.KeyboardText;
    a.Sprache = sprache;
    a.Drucker = re.cb_drucker->currentText();
    a.Papier = re.cb_papier->currentText();
    a.Zufuhr = re.cb_zufuhr->currentText();
    a.Kopien = re.ed_anzahl->value();
    a.PdfArchiv = cb_rechnung_als_pdf_sa->isChecked();
    a.PdfOrdner = StripQuotes(ed_pdf_ablage_faktura->text());
    a.Drucken = !mail;
    a.MailPdf = mail;
    a.Kopftext = kopf;
    a.Fusstext = fuss;
    if (mail)
        LoescheMailAnhaenge(baRechnung);

    const QVariantList key = gr_lieferscheine->CurrentKey();
    std::optional<int> nummer;
    {
        // What the run opens sees the caller code; it is back to none afterwards, also when the run fails.
        struct TKontext {
            TKontext() { Session().AufrufKontext = akLieferschein; }
            ~TKontext() { Session().AufrufKontext = akKeiner; }
        } kontext;
        nummer = ErstelleRechnungAusLieferschein(a);
    }
    if (nummer) {
        SetStatus(1, QStringLiteral("Transaktion erfolgreich"));
        if (mail) {
            TBelegMail m;
            m.Art = baRechnung;
            m.Firma = z->Firma;
            m.Empfaenger = z->Rechnungsempfaenger;
            GetMailSubject(baRechnung, sprache, m.Betreff);
            GetMailBody(baRechnung, sprache, m.Text);
            BelegMailSenden(m);
        }
    }
    LadeLieferscheinUebersicht(key);
}

// ---- Number and period fields ---------------------------------------------------------------------------

void Tfrm_artikelpositionen::ed_periode_lsEnter() { SetStatus(1, QStringLiteral("Periode JJJJMMTT für LS-Nummernvergabe")); }
void Tfrm_artikelpositionen::ed_periode_lsExit() { SetStatus(1, QString()); }

void Tfrm_artikelpositionen::ed_lieferschein_nummerEnter() {
    SetStatus(1, QStringLiteral("0 bedeutet Nr. wird vom System vergeben;in Liste nächste freie Nr."));
    bool ok = false;
    const int periode = ed_periode_ls->currentText().trimmed().toInt(&ok);
    if (!ok)
        return ShowMessage(QStringLiteral("Periode muß Zahl sein!"));
    if (!PeriodeExists(baLieferschein, Session().CurrentFirma, periode))
        return ShowMessage(QStringLiteral("Periode existiert nicht!"));
    const QString text = ed_lieferschein_nummer->currentText();
    ed_lieferschein_nummer->clear();
    ed_lieferschein_nummer->addItem(FindFreieNummer(baLieferschein, Session().CurrentFirma, periode));
    ed_lieferschein_nummer->setEditText(text);
}

void Tfrm_artikelpositionen::ed_lieferschein_nummerExit() { SetStatus(1, QString()); }

// ---- Printer settings and help --------------------------------------------------------------------------

void Tfrm_artikelpositionen::cb_drucker_lsChange() {
    const QString drucker = cb_drucker_ls->currentText();
    cb_papier_ls->clear();
    cb_papier_ls->addItems(ReportPaperNames(drucker));
    cb_papier_ls->setEditText(QStringLiteral("A4"));
    cb_zufuhr_ls->clear();
    cb_zufuhr_ls->addItems(ReportBinNames(drucker));
    cb_zufuhr_ls->setCurrentIndex(0);
    ed_anzahl_ls->setValue(1);
}

void Tfrm_artikelpositionen::FormStorage1RestorePlacement() {
    if (cb_drucker_ls->currentText().trimmed().isEmpty())
        cb_drucker_ls->setEditText(QStringLiteral("Default"));
    if (cb_papier_ls->currentText().trimmed().isEmpty())
        cb_papier_ls->setEditText(QStringLiteral("A4"));
    if (cb_zufuhr_ls->currentText().trimmed().isEmpty())
        cb_zufuhr_ls->setEditText(QStringLiteral("Default"));
}

void Tfrm_artikelpositionen::btn_helpClick() { OpenHelpContext(80); }
