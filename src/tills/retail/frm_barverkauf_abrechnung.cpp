// The day closing of the retail till: "KASSE ABRECHNEN", the automatic closing, the backup button and the
// reprint of a stored receipt from the page "Tagesabrechnungen".

#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/frm_reportzielauswahl.h"

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/backup.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "tills/retail/panel_abrechnungen.h"
#include "core/ui/frm_wartefenster.h"
#include "tills/rules/kartenterminal.h"
#include "tills/fiscal/tagesabrechnung.h"
#include "core/data/sqlwindowmodel.h"
#include "core/report/report.h"
#include "core/ui/controls.h"
#include "tills/retail/dm_barverkaeufe.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/einstellungen_drucker.h"
#include "tills/retail/seite_tagesabrechnung.h"
#include "tills/retail/tagesabrechnungsdruck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Closes the till's day, makes the database backup and prints closings. A closing first gets a
// valid till number and a date and is then written; printing, emptying the cash and the card
// terminal's cut follow only after it has succeeded, and a failure there is reported without
// taking the closing back. The print handlers fill one print order from the settings and the
// closing page, then hand it with two callbacks, one for the file name and one for the report, to
// a shared routine that settles target and printer. The chosen target travels through the session,
// which that routine presets to cancel.
struct TAbschluss {
    int Firma = 0;
    int Kassa = 0;
    // The setting as entered, kept beside the parsed number because the failure messages take the
    // text.
    QString KassaText;
};

// The closing proper; nothing when it failed (shown and logged).
std::optional<TTagesabrechnung> Abrechnen(const TKassenEinstellungen& e, const QDateTime& datum, const TAbschluss& a) {
    TTagesabrechnungAuftrag auftrag;
    auftrag.Firma = a.Firma;
    auftrag.Kassa = a.Kassa;
    auftrag.Datum = datum;
    // The tax line is put together from the company lines of the receipt printer settings and the
    // till ID of the KassenSichV settings, so a change there shows in the next closing.
    auftrag.SteuerID = TagesabrechnungFirmenzeile(e.BonDrucker.ed_firma, e.BonDrucker.ed_strasse, e.BonDrucker.ed_ort,
                                                  e.BonDrucker.ed_firmennummer, e.KassenSichV.ed_kassenID2);
    // A std::exception ends here as a message and an empty result, so the callers only test the
    // optional and need no handler of their own.
    try {
        return SchreibeTagesabrechnung(auftrag);
    } catch (const std::exception& ex) {
        MeldeTagesabrechnungsFehler(a.Firma, a.KassaText, ExceptionMessage(ex));
        return std::nullopt;
    }
}

// The till number; a number that is not one stops before anything is done, as the program's errors do.
std::optional<TAbschluss> Abschluss(const TKassenEinstellungen& e) {
    TAbschluss a;
    a.Firma = Session().CurrentFirma;
    a.KassaText = e.Einstellungen1.ed_kassanummer;
    // Parses into a.Kassa and tests in one step; the closing order and the cash emptying later use
    // this number, not the text.
    if (!ToInteger(a.KassaText, a.Kassa)) {
        ShowMessage(QStringLiteral("Kassennummer muß eine Zahl sein!"));
        return std::nullopt;
    }
    return a;
}

} // namespace

// Asks, writes the closing and then runs the optional follow-up steps in a fixed order: page,
// print, cash book, terminal. Each early return lies before the closing is written or follows its
// failure, so no follow-up step runs without a closing.
void Tfrm_barverkauf::btn_kassa_abrechnenClick() {
    PromptRequest frage;
    frage.kind = PromptRequest::Question;
    frage.text = QStringLiteral("Tagesabrechnung starten?");
    frage.type = mtConfirmation;
    frage.buttons = mbYesNo;
    if (Prompts().Ask(frage).result != mrYes)
        return;
    // One copy of the settings serves the whole run, so a setting changed while a dialog is open
    // does not mix two states in one closing.
    const TKassenEinstellungen e = Einstellungen();
    const std::optional<TAbschluss> a = Abschluss(e);
    if (!a)
        return;
    // The stored index of the radio group is cast straight to the enum, so the order of the
    // options and the enum's values must stay in step.
    const auto art = static_cast<TAbrechnungsDatumArt>(e.Einstellungen3.rg_tagesabrechnungsdatum);
    const std::optional<QDate> gewaehlt =
        art == TAbrechnungsDatumArt::Waehlbar ? AbrechnungsdatumWaehlen(this, Abrechnungsdatumwahl) : std::nullopt;
    // The chosen date is filled only for the selectable kind; for the other kinds it is empty and
    // the date comes from the kind and the current time.
    const QDateTime datum = TagesabrechnungsDatum(art, Now(), gewaehlt);
    const std::optional<TTagesabrechnung> abrechnung = Abrechnen(e, datum, *a);
    if (!abrechnung)
        return;
    ts_tagesabrechnung->NachAbrechnung();
    // The report of the closing goes to the printer once it is committed: it prints exactly the receipts
    // closed, with the closing's number and stored cash block, and no printer waits inside the transaction.
    if (e.Einstellungen2.cb_tagesabrechnungdruckenauto && abrechnung->Nummer > 0) {
        // The order starts with the page's dates and payment types; kind and number then narrow it
        // to the closing just written.
        TAbrechnungsdruck d = Abrechnungsdruck();
        d.Auswahl.Art = TBerichtsauswahl::TArt::Abrechnung;
        d.Auswahl.Nummer = abrechnung->Nummer;
        // Declared outside the lambda so that a report placed in it by KassenBericht lives until
        // the print call has returned.
        std::unique_ptr<TReport> eigener;
        // With direkt set the target is the printer without a question, so the empty file callback
        // is never called. The printer dialog can still appear, and the result is ignored because
        // the closing stands whether or not it was printed.
        AbrechnungsdruckAusgeben(d, true, {}, [&](const TAbrechnungsdruck& x) {
            return DruckeTagesabrechnung(KassenBericht(&Tdm_barverkaeufe::rp_tagesabrechnung_w, eigener), x);
        });
    }
    if (e.Kassenbuch.sw_kassenbuch && e.Kassenbuch.cb_autoentnahme) {
        // Has its own handler: a failed cash emptying is reported, and the terminal's cut below
        // still runs.
        try {
            BucheKassenleerung(a->Firma, MainDb(), a->Kassa);
        } catch (const std::exception& ex) {
            MeldeTagesabrechnungsFehler(a->Firma, a->KassaText, ExceptionMessage(ex));
        }
    }
    if (e.Zahlungsterminal.sw_terminal_zvt && e.Zahlungsterminal.cb_kassenschnitt) {
        // The terminal can fail by returning a text or by throwing; both end in this one optional,
        // so the failure is reported once and in the same way.
        std::optional<QString> fehler;
        try {
            fehler = KartenKassenschnitt(TerminalVerbindung(e));
        } catch (const std::exception& ex) {
            fehler = ExceptionMessage(ex);
        }
        if (fehler)
            MeldeTagesabrechnungsFehler(a->Firma, a->KassaText, *fehler);
    }
}

// Closes without asking, dated now whatever date kind is set, and does no printing, cash emptying
// or terminal cut; the caller gets the closing or nothing. An invalid till number still brings up
// the message from Abschluss.
std::optional<TTagesabrechnung> Tfrm_barverkauf::RunAutoTagesabrechnung() {
    const TKassenEinstellungen e = Einstellungen();
    if (const std::optional<TAbschluss> a = Abschluss(e))
        return Abrechnen(e, Now(), *a);
    return std::nullopt;
}

// Takes one of two ways by the session's mode: a direct backup that answers with a bool, or the
// server's backup under a waiting window. Each failure returns early, so the success message at
// the end is shared by both.
void Tfrm_barverkauf::btn_sichernClick() {
    const QString ordner = Session().BackupFolder.trimmed();
    if (!Session().ClientServerMode) {
        bool ok = false;
        // An exception counts like a false result; the user gets the same message for both,
        // without the reason.
        try {
            ok = BackupDatenbank(ordner, Now());
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok) {
            ShowMessage(QStringLiteral("Sicherungskopie konnte nicht erstellt werden!"));
            return;
        }
    } else {
        // The empty test is needed beside exists(), because QDir takes an empty path as the
        // current directory, which exists. A folder of blanks has become empty by the trimming
        // above.
        if (ordner.isEmpty() || !QDir(ordner).exists()) {
            ShowMessage(QStringLiteral("Ablageort existiert nicht!"));
            return;
        }
        try {
            RunMitWartefenster([&] { AutoBackupDatenbank(ordner); });
        } catch (const std::exception& ex) {
            ShowMessage(ExceptionMessage(ex));
            return;
        }
        // the server's backup logs its failure rather than throw it: a dump that did not run is no backup
        if (const QString grund = AutoBackupFehler(); !grund.isEmpty()) {
            ShowMessage(QStringLiteral("Sicherungskopie konnte nicht erstellt werden!\r\r") + grund);
            return;
        }
        PromptRequest meldung;
        meldung.caption = QStringLiteral("Sicherung");
        meldung.text = QStringLiteral("Sicherungsprozess abgeschlossen.\rÜberprüfen Sie ob die Sicherung vorhanden ist!");
        Prompts().Ask(meldung);
    }
    ShowMessage(QStringLiteral("Datenbank wurde gesichert."));
}

// ---- The closing prints -------------------------------------------------------------------------------------

namespace {

// "Ausdrucken", "Vorschau", the file or cancel; the file button names what the print writes: "als RTF", for
// the A4 list of closings "als PDF".
TReportZiel ZielDialog(QWidget* parent, bool pdf) {
    auto* d = new Tfrm_reportzielauswahl(parent);
    d->btn_pdf->setVisible(pdf);
    d->btn_rtf->setVisible(!pdf);
    d->exec();
    // The answer is read from the session, not from exec(); with the caller's preset, a dialog
    // left without a choice counts as cancel.
    return Session().ReportZielWahl;
}

// The printer dialog of the closing prints: the printers of this system (and the "PDF-Datei" target), preset
// to the till's printer; nullopt when cancelled.
std::optional<QString> DruckerDialog(QWidget* parent, const QString& drucker) {
    QDialog d(parent);
    d.setObjectName(QStringLiteral("frm_druckerauswahl"));
    d.setWindowTitle(QStringLiteral("Drucken"));
    auto* layout = new QVBoxLayout(&d);
    layout->addWidget(new QLabel(QStringLiteral("Drucker:"), &d));
    auto* liste = new QComboBox(&d);
    liste->setObjectName(QStringLiteral("cb_druckerwahl"));
    liste->addItems(ReportPrinterNames());
    // findText gives -1 for a printer this system does not have; the combo box then stays on its
    // first entry.
    const int vorschlag = liste->findText(drucker);
    if (vorschlag >= 0)
        liste->setCurrentIndex(vorschlag);
    layout->addWidget(liste);
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    knoepfe->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Drucken"));
    knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    QObject::connect(knoepfe, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(knoepfe, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    layout->addWidget(knoepfe);
    // With no printer in the list the current text is empty, and OK is treated like cancel.
    if (d.exec() != QDialog::Accepted || liste->currentText().isEmpty())
        return std::nullopt;
    return liste->currentText();
}

} // namespace

// Settles target, folder, printer and file in that order, so a cancel or a missing folder ends it
// before anything is printed. The order is taken by value, and the caller's own copy stays
// unchanged. True means that drucken reported success and that the files it was to leave, if any,
// exist.
bool Tfrm_barverkauf::AbrechnungsdruckAusgeben(TAbrechnungsdruck d, bool direkt, const std::function<QString(const QString& ordner)>& datei,
                                               const std::function<bool(const TAbrechnungsdruck& d)>& drucken, bool pdf) {
    Session().ReportZielWahl = rzAbbrechen;
    // A direct print skips the question; otherwise a set Reportzielwahl takes the place of the
    // dialog.
    Session().ReportZielWahl = direkt ? rzDrucken : Reportzielwahl ? Reportzielwahl() : ZielDialog(this, pdf);
    const TReportZiel ziel = Session().ReportZielWahl;
    if (ziel == rzAbbrechen)
        return false;
    QString ordner;
    if (ziel == rzDatei) {
        ordner = TagesabrechnungOrdner(d.E);
        if (ordner.isEmpty()) {
            ShowMessage(kAblageortFehlt);
            return false;
        }
    }
    const auto& b = d.E.BonDrucker;
    d.Ziel.Drucker = b.cb_drucker;
    d.Ziel.Papier = b.cb_papier;
    d.Ziel.Zufuhr = b.cb_zufuhr;
    d.Ziel.Kopien = b.ed_anzahl_bons;
    // An A4 print asks for the printer from now on.
    if (!d.E.Einstellungen3.cb_bondrucktagesabrechnungen)
        BonDrucker().cb_druckerauswahl->setChecked(true);
    // Reads the live check box, not the copy in d.E, so the tick set just above already counts: an
    // A4 print to the printer asks even when direkt is set.
    if (ziel == rzDrucken && BonDrucker().cb_druckerauswahl->isChecked()) {
        const std::optional<QString> gewaehlt = Druckerwahl ? Druckerwahl(d.Ziel.Drucker) : DruckerDialog(this, d.Ziel.Drucker);
        if (!gewaehlt)
            return false;
        d.Ziel.Drucker = *gewaehlt;
    }
    const TKassenDruck::TZiel datei_ziel = pdf ? TKassenDruck::TZiel::Pdf : TKassenDruck::TZiel::Rtf;
    d.Ziel.Ziel = ziel == rzDatei ? datei_ziel : ziel == rzVorschau ? TKassenDruck::TZiel::Vorschau : TKassenDruck::TZiel::Drucker;
    // The callback is called for the file target only, and its path goes into PdfDatei even when
    // the file is an RTF.
    if (ziel == rzDatei)
        d.Ziel.PdfDatei = datei(ordner);
    bool gedruckt = false;
    TakeReportPdfDrucke();  // files of an earlier print are not this one's
    try {
        gedruckt = drucken(d);
    } catch (const std::exception& ex) {
        // Files noted before the failure are dropped, so that they are not announced with a later
        // print.
        TakeReportPdfDrucke();
        ShowMessage(ExceptionMessage(ex));
        return false;
    }
    // The file target, or the "PDF-Datei" printer: the user is told which file to look for.
    const QStringList dateien = ziel == rzDatei ? QStringList{d.Ziel.PdfDatei} : TakeReportPdfDrucke();
    // A print on paper or a preview that leaves no file ends here without a message, with the
    // result of drucken.
    if (!gedruckt || dateien.isEmpty())
        return gedruckt;
    // A reported success is not enough: the first path that is no file on disk is shown to the
    // user and turns the result into false.
    for (const QString& datei : dateien)
        if (!QFileInfo(datei).isFile()) {
            ShowMessage(kDateiNichtErstellt.arg(QDir::toNativeSeparators(QFileInfo(datei).absoluteFilePath())));
            return false;
        }
    ShowMessage(DateiErstelltText(dateien, ziel == rzDatei && !pdf));
    return true;
}

// The common start of the closing prints: settings, company and till from the current state,
// payment types and dates from the page. The caller still has to set the kind of selection and
// what belongs to it.
TAbrechnungsdruck Tfrm_barverkauf::Abrechnungsdruck() const {
    TAbrechnungsdruck d;
    d.E = Einstellungen();
    d.Auswahl.Firma = Session().CurrentFirma;
    ToInteger(d.E.Einstellungen1.ed_kassanummer, d.Auswahl.Kassa);
    d.Auswahl.Zahlarten = ts_tagesabrechnung->Zahlarten();
    d.Von = ts_tagesabrechnung->ed_vondatum->date();
    d.Bis = ts_tagesabrechnung->ed_bisdatum->date();
    return d;
}

void Tfrm_barverkauf::btn_tagesabrechnungClick(bool direkt) {
    TSeiteTagesabrechnung& s = *ts_tagesabrechnung;
    // ListenOffen is tested first, so the row count is not asked for while the lists are closed.
    if (!s.ListenOffen() || s.qry_tagesbons->RowCount() == 0) {
        ShowMessage(kKeineDruckdaten);
        return;
    }
    TAbrechnungsdruck d = Abrechnungsdruck();
    d.Auswahl.Art = TBerichtsauswahl::TArt::Offen;
    std::unique_ptr<TReport> eigener;
    AbrechnungsdruckAusgeben(
        d, direkt, [](const QString& ordner) { return TagesabrechnungDatei(ordner, Now()); },
        [&](const TAbrechnungsdruck& x) { return DruckeTagesabrechnung(KassenBericht(&Tdm_barverkaeufe::rp_tagesabrechnung, eigener), x); });
}

void Tfrm_barverkauf::btn_tagesabrechnungenClick() {
    TSeiteTagesabrechnung& s = *ts_tagesabrechnung;
    if (!s.AbrechnungenOffen())
        return;
    TAbrechnungsdruck d = Abrechnungsdruck();
    d.Auswahl.Art = TBerichtsauswahl::TArt::Bereich;
    d.Auswahl.Bereich = s.ListenFilter();
    std::unique_ptr<TReport> eigener;
    // One setting decides report and file type together: receipt format gives rp_tagesabrechnung_w
    // and an RTF, A4 gives rp_tagesabrechnungen and a PDF. The file name and the last argument
    // both use !bon and must agree.
    const bool bon = d.E.Einstellungen3.cb_bondrucktagesabrechnungen;
    // The A4 list of closings is the one print to a file that writes a PDF.
    AbrechnungsdruckAusgeben(
        d, false, [&d, bon](const QString& ordner) { return TagesabrechnungenDatei(ordner, d.Von, d.Bis, !bon); },
        [&](const TAbrechnungsdruck& x) {
            return DruckeTagesabrechnungen(
                KassenBericht(bon ? &Tdm_barverkaeufe::rp_tagesabrechnung_w : &Tdm_barverkaeufe::rp_tagesabrechnungen, eigener), x);
        },
        !bon);
}

void Tfrm_barverkauf::btn_tagesabrechnung_wClick() {
    TSeiteTagesabrechnung& s = *ts_tagesabrechnung;
    const auto a = s.GewaehlteAbrechnung();
    if (!a || s.qry_tagesabrechnung_details->RowCount() == 0) {
        ShowMessage(kKeineDruckdaten);
        return;
    }
    TAbrechnungsdruck d = Abrechnungsdruck();
    d.Auswahl.Art = TBerichtsauswahl::TArt::Abrechnung;
    // Company and till of the chosen closing replace the current ones, so a closing of another
    // till is looked up under its own key.
    d.Auswahl.Firma = a->Firma;
    d.Auswahl.Kassa = a->Kassa;
    d.Auswahl.Nummer = a->Nummer;
    std::unique_ptr<TReport> eigener;
    AbrechnungsdruckAusgeben(
        d, false, [](const QString& ordner) { return TagesabrechnungDatei(ordner, Now()); },
        [&](const TAbrechnungsdruck& x) { return DruckeTagesabrechnung(KassenBericht(&Tdm_barverkaeufe::rp_tagesabrechnung_w, eigener), x); });
}
