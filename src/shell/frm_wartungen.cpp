/*
 * Runs the maintenance dialog: backups and settings, clean-up and till archive, an SQL console and
 * report templates, on tab pages that user rights switch on or off. Most handlers read the
 * controls, hand the work to free functions and show the outcome. The console keeps state between
 * clicks: the open query, its view, the row note and the last result belong together, and
 * SqlGridBearbeitbar decides after a run whether cells can be edited. OeffneWartungen picks the
 * page before the dialog shows, FormShow then applies the rights, and FormClose stores the
 * settings and gives up the console's connection.
 */
#include "shell/frm_wartungen.h"

#include "core/ui/hilfe.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/report/frm_reportdesigner.h"
#include "core/report/report_files.h"
#include "core/rules/utils.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/datensteuerung.h"
#include "core/ui/frm_exportassistent.h"
#include "core/ui/spaltenbreiten.h"
#include "core/ui/formstorage.h"
#include "core/ui/fortschritt.h"
#include "shell/frm_datenbankupgrade.h"
#include "shell/frm_hauptfenster.h"
#include "shell/login.h"
#include "shell/sqlkonsole.h"
#include "shell/wartung.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

// A QPointer becomes null by itself when its form is destroyed, so test it before use.
QPointer<Tfrm_wartungen> frm_wartungen;

Tfrm_wartungen::~Tfrm_wartungen() = default;

void Tfrm_wartungen::ZeigeSeite(const QString& seite) {
    // findChild also finds widgets nested inside a page, so indexOf confirms that the name is a
    // page of pc. An unknown or disabled page leaves the current one in front.
    if (auto* w = pc->findChild<QWidget*>(seite); w && pc->indexOf(w) >= 0 && pc->isTabEnabled(pc->indexOf(w)))
        pc->setCurrentWidget(w);
    // Called directly because the tab widget sends no change signal when the page stays the same.
    pcChange();
}

void Tfrm_wartungen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs FormShow once per form object; showing it again keeps what the user has entered.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void Tfrm_wartungen::FormShow() {
    const auto& r = Session().UserRights;
    // If the page in front is disabled here, QTabWidget moves to another enabled one. This way the
    // rights also hold for a page ZeigeSeite chose before the form was shown.
    pc->setTabEnabled(pc->indexOf(ts_datenbank_sichern), r[brDatenbank_Sichern]);
    pc->setTabEnabled(pc->indexOf(ts_datenwartung), r[brDatenLoeschen]);
    pc->setTabEnabled(pc->indexOf(ts_sql), r[brSQL_Ausfuehren]);
    pc->setTabEnabled(pc->indexOf(ts_reports), r[brReports_Aendern]);
    pcChange();
    qry_protokoll->Close();
    qry_protokoll->Open();
    // Only an empty field gets the default, so a folder already set stays.
    if (ed_sicherungsort->text().trimmed().isEmpty())
        ed_sicherungsort->setText(VorgabeSicherungsort());
    for (QLabel* l : lbl_wiederherstellung)
        l->setVisible(!Session().ClientServerMode);
    // Proposes the day 90 days back: on 31.03.2024 the field shows 01.01.2024.
    // btn_beschleunigenClick reads the text back as a date, so the user can change it.
    ed_beschleunigen->setText(Date().addDays(-90).toString(QStringLiteral("dd.MM.yyyy")));
}

void Tfrm_wartungen::pcChange() {
    btn_initialisieren->setVisible(Session().UserRights[brDatenLoeschen] && pc->currentWidget() == ts_datenwartung);
}

QString Tfrm_wartungen::Ordner() const {
    // Takes off one quotation mark at each end, as a pasted path may carry them: "D:\Daten"
    // becomes D:\Daten. Spaces inside the quotes stay.
    QString ordner = ed_sicherungsort->text().trimmed();
    if (ordner.startsWith(QLatin1Char('"')))
        ordner.remove(0, 1);
    if (ordner.endsWith(QLatin1Char('"')))
        ordner.chop(1);
    return ordner;
}

void Tfrm_wartungen::btn_initialisierenClick() {
    if (!OpenRegisteredForm(QStringLiteral("Tfrm_datenbankinitialisieren")))
        ShowMessage(NichtVerfuegbarText());
}

void Tfrm_wartungen::btn_helpClick() {
    // The topic of the page in front; the help itself decides between the start page and the topic.
    static const int themen[] = {160, 170, 190, 200, 180};
    const int seite = pc->currentIndex();
    OpenHelpContext(seite >= 0 && seite < 5 ? themen[seite] : 160);
}

// ---- Backups ----

void Tfrm_wartungen::btn_sichernClick() { DatenbankSichern(ed_sicherungsort->text()); }

void Tfrm_wartungen::btn_pruefenClick() { DatenbankPruefen(); }

void Tfrm_wartungen::btn_einstellungenClick() {
    PruefeAdministrator();
    const QString ordner = EinstellungenOrdner(ed_sicherungsort->text());
    if (!SicherungsortBereit(ordner, QStringLiteral("Ablageort für Einstellungen existiert nicht!")))
        return;
    // The returned code is turned into text whatever its value, so success and failure are
    // reported by the same message.
    ShowMessage(SystemErrorText(SichereEinstellungen(ordner)));
}

void Tfrm_wartungen::btn_wiederherstellenClick() {
    PruefeAdministrator();
    // This form is open itself and has to be left out of the search, or the restore could never
    // start.
    if (const QWidget* offen = ErstesOffenesFormular({QStringLiteral("frm_wartungen")})) {
        ShowMessage(kMeldungFormulareSchliessen + offen->windowTitle());
        return;
    }
    if (!AskYesNo(QStringLiteral("Achtung!Es können aktuelle Einstellungen\rgeändert werden!\r\rWirklich Einstellungen wiederherstellen?")))
        return;
    const QString ordner = EinstellungenOrdner(ed_sicherungsort->text());
    if (!QFileInfo(ordner).isDir()) {
        ShowMessage(QStringLiteral("Ablageort für Einstellungen existiert nicht!"));
        return;
    }
    if (!QFileInfo(EinstellungenDatei(ordner)).isFile()) {
        ShowMessage(QStringLiteral("Datei mit Einstellungen existiert nicht im obigen Ordner!"));
        return;
    }
    const int code = LadeEinstellungen(ordner);
    // FormClose saves fst_wartung. Without loading it again here, closing the form would write
    // back the values from before the restore.
    fst_wartung->Load();
    ShowMessage(SystemErrorText(code));
}

// ---- Clean-up and till archive ----

void Tfrm_wartungen::btn_loeschen_vorschauClick() { VorschaudatenLoeschen(); }

void Tfrm_wartungen::btn_beschleunigenClick() {
    TFortschrittsAnzeige fortschritt(pb_beschleunigen);
    KasseBeschleunigen(rg_kasse->ItemIndex(), DatumAusText(ed_beschleunigen->text()), cb_intransaktion->isChecked(),
                       &fortschritt, [this](const QString& text) {
                           lbl_vorgang->setText(text);
                           // The work runs inside this click handler, so a normal update could
                           // wait until the event loop is reached again; repaint draws the step at
                           // once.
                           lbl_vorgang->repaint();
                       });
}

void Tfrm_wartungen::btn_zurueckholenClick() {
    TFortschrittsAnzeige fortschritt(pb_beschleunigen);
    TagesabrechnungenZurueckholen(rg_kasse->ItemIndex(), cb_intransaktion->isChecked(), &fortschritt,
                                  [this](const QString& text) {
                                      lbl_vorgang->setText(text);
                                      lbl_vorgang->repaint();
                                  });
}

// ---- SQL console ----

void Tfrm_wartungen::SqlGridBearbeitbar() {
    // Every condition must hold: the box ticked and visible, an administrator, an open query, and
    // a statement for which SqlTabelle names a table. If one fails, the edit triggers are removed
    // and no click or key opens a cell, whatever the view has marked as editable.
    const bool live = cb_live->isChecked() && cb_live->isVisible() && IstAdministrator() && qry_ausfuehren->Active() &&
                      !SqlTabelle(qry_ausfuehren->SQL()).isEmpty();
    gr_sql->setEditTriggers(live ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::AnyKeyPressed
                                 : QAbstractItemView::NoEditTriggers);
    if (live)
        for (const QString& feld : qry_ausfuehren->FieldNames())
            m_sqlAnsicht->Editierbar(feld);
}

// Runs the text as a command (true) or as a query that fills the grid (false). Errors are shown
// here and do not reach the caller.
void Tfrm_wartungen::Ausfuehren(bool befehl) {
    const QString sql = me_befehl->toPlainText();
    // A text refused before it ran leaves the last rows in the grid: their note stays with them.
    const QString hinweis = lbl_zeilen->text();
    try {
        if (befehl) {
            // The old rows are closed before the command runs, so if it fails the query is
            // inactive and the note stays empty.
            qry_ausfuehren->Close();
            lbl_zeilen->clear();
            SqlBefehlAusfuehren(sql);
            ShowMessage(QStringLiteral("Befehl ausgeführt"));
        } else {
            lbl_zeilen->clear();
            ZeilenHinweis(SqlAbfrageOeffnen(*qry_ausfuehren, sql));
        }
    } catch (const EDatenbankFehler& e) {
        // An open query still shows the earlier rows, so their note returns; otherwise there is
        // nothing for it to describe.
        lbl_zeilen->setText(qry_ausfuehren->Active() ? hinweis : QString());
        ShowMessage(QStringLiteral("SQL Error ") + e.Message());
    } catch (const ETestException& e) {
        lbl_zeilen->setText(qry_ausfuehren->Active() ? hinweis : QString());
        ShowMessage(e.Message());
    }
    // Also needed after an error, since the query may have been closed meanwhile.
    SqlGridBearbeitbar();
}

void Tfrm_wartungen::ZeilenHinweis(const TKonsolenErgebnis& ergebnis) {
    // Kept for btn_exportClick, whose closing message needs the result of the run that filled the
    // grid.
    m_konsolenErgebnis = ergebnis;
    lbl_zeilen->setText(ergebnis.Hinweis);
    // Set after each opening because another statement brings other columns.
    for (const QString& feld : qry_ausfuehren->FieldNames())
        m_sqlAnsicht->Anzeige(feld, [](const QVariant& wert) { return KonsolenAnzeige(wert); });
    // the columns as wide as what the cells now show
    SpaltenNachInhalt(gr_sql);
}

void Tfrm_wartungen::btn_ausfuehrenClick() { Ausfuehren(false); }
void Tfrm_wartungen::btn_updateClick() { Ausfuehren(true); }

void Tfrm_wartungen::btn_exportClick() {
    PruefeRecht(brSQL_Ausfuehren);
    if (!qry_ausfuehren->Active() || qry_ausfuehren->IsEmpty())
        return;
    // Creates missing parent folders as well and succeeds if the folder already exists.
    QDir().mkpath(QFileInfo(TextExportPfad()).absolutePath());
    Tfrm_exportassistent assistent(KonsolenExportSpalten(*qry_ausfuehren), ExportQuelle(*qry_ausfuehren), KonsolenExportVorschlag(), this);
    if (assistent.exec() != 1)
        return;
    ShowMessage(KonsolenExportMeldung(assistent.Ergebnis(), assistent.Optionen(), m_konsolenErgebnis));
}

void Tfrm_wartungen::btn_dep_exportClick() {
    PruefeRecht(brSQL_Ausfuehren);
    me_befehl->clear();
    // No is a choice here, not a way out: it selects the SHOP statement.
    const bool gastro = AskYesNo(QStringLiteral("Ja = GASTRO DEP\rNein = SHOP DEP"));
    me_befehl->setPlainText(DepExportSql(gastro));
    lbl_zeilen->clear();
    // Unlike in Ausfuehren, a failed query ends the handler, so no file is written after it.
    try {
        ZeilenHinweis(SqlAbfrageOeffnen(*qry_ausfuehren, me_befehl->toPlainText()));
    } catch (const EDatenbankFehler& e) {
        ShowMessage(QStringLiteral("SQL Error ") + e.Message());
        return;
    } catch (const ETestException& e) {
        ShowMessage(e.Message());
        return;
    }
    SqlGridBearbeitbar();
    // The file holds every receipt, also those beyond the rows the grid shows.
    const QString datei = DepExportPfad();
    if (SchreibeDep131Export(gastro, datei) == 0) {
        ShowMessage(kDepKeineDaten);
        return;
    }
    // The opener is optional; without one the file is still written, just not opened.
    if (DateiOeffnen)
        DateiOeffnen(datei);
}

void Tfrm_wartungen::ShiftF2() { OeffneDatenbankupgrade(this); }

void Tfrm_wartungen::ShiftF3() {
    // The write mode of the console is the administrator's alone.
    if (!IstAdministrator())
        return;
    const bool zeigen = !cb_live->isVisible();
    cb_live->setVisible(zeigen);
    btn_update->setVisible(zeigen);
    // Hiding the box also unticks it, so that showing it later does not bring write mode back
    // already switched on.
    if (!zeigen)
        cb_live->setChecked(false);
    SqlGridBearbeitbar();
}

// ---- Report templates ----

void Tfrm_wartungen::btn_designerClick() {
    PruefeRecht(brReports_Aendern);
    const QString datei = cb_reports->currentData().toString();
    // Entry 0 does not count as a report, and -1 means nothing is selected.
    if (cb_reports->currentIndex() <= 0 || datei.isEmpty())
        return;
    // A designer set from outside takes precedence; otherwise the built-in one opens, and only if
    // it could load the template.
    if (DesignerOeffnen) {
        DesignerOeffnen(ReportTemplatePath(datei));
        return;
    }
    Tfrm_reportdesigner designer(this);
    if (designer.Open(ReportTemplatePath(datei)))
        designer.exec();
}

void Tfrm_wartungen::btn_originalClick() {
    PruefeRecht(brReports_Aendern);
    if (cb_reports->currentIndex() <= 0) {
        // The question comes even with no report selected; only a Yes leads to the hint that one
        // is missing.
        if (AskYesNo(kReportOriginalFrage))
            ShowMessage(QStringLiteral("kein Report ausgewählt!"));
        return;
    }
    AskAndRestoreReportOriginal(cb_reports->currentData().toString());
}

// ---- Close ----

void Tfrm_wartungen::FormClose() {
    Session().BackupFolder = Ordner();
    Session().AutoBackupEnabled = cb_automatischsichern->isChecked();
    qry_protokoll->Close();
    // The console's own connection goes with the form.
    qry_ausfuehren->Close();
    // The query is closed and moved to the main connection before the console's own is shut, so it
    // never refers to a connection that is gone.
    qry_ausfuehren->SetDatabase(MainDb());
    SchliesseKonsolenVerbindung(MainDb());
    fst_wartung->Save();
}

void Tfrm_wartungen::done(int result) {
    FormClose();
    QDialog::done(result);
}

void OeffneWartungen(QWidget* parent, const QString& seite) {
    Tfrm_wartungen form(parent);
    // Chosen before exec(), whose show event triggers FormShow. The form lives on the stack and is
    // gone when this function returns.
    form.ZeigeSeite(seite);
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    form.exec();
}
