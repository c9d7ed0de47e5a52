/*
 * Lets the user write a letter, save it, and print, preview or mail it to one customer or to all
 * ticked ones, and manages stored letters and text templates. The variant page in front decides
 * who receives the letter. Each output button of the entry page goes through Speichern, which
 * checks the input, commits the letter and then hands its number to Ausgeben; the overview page
 * calls Ausgeben directly with a stored number. Grid rows and the lists behind them share the same
 * index, so whoever reorders or reloads a list must redraw its grid as well.
 */
#include "reports/frm_kundenbriefe.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/transaction.h"
#include "core/prompts.h"
#include "core/report/druckerwahl.h"
#include "core/report/report.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/eingabe.h"
#include "core/rules/checks.h"
#include "core/rules/firmentext.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"
#include "core/ui/richtext.h"
#include "core/ui/richtextlesen.h"
#include "reports/frm_briefvorlagenauswahl.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <iterator>

RV_INSTANZ(Tfrm_kundenbriefe, frm_kundenbriefe);

// The letters' mail texts as the program proposes them, in the firm's name (firmentext.h).
const QString Tfrm_kundenbriefe::kBriefBetreff = QStringLiteral("Brief der Firma %FIRMA%");
const QString Tfrm_kundenbriefe::kBriefText =
    QStringLiteral("Sehr geehrte Damen und Herren,\n\nanbei ein Brief der Firma %FIRMA% für sie.\n\nmfg.\n\n\n%FIRMA% ");
const QString Tfrm_kundenbriefe::kKeinKunde = QStringLiteral("kein Kunde angeführt");

// The group box is filled before KundenLaden, which reads the group from its current entry.
// btn_neuClick comes last and brings the entry into the same state as the button does.
Tfrm_kundenbriefe::Tfrm_kundenbriefe(QWidget* parent) : QDialog(parent) {
    Aufbauen();
    for (const TBriefKundengruppe& g : BriefKundengruppen())
        ed_kundengruppe_re->addItem(g.Name_KG, g.Kundengruppe);
    KundenLaden();
    btn_neuClick();
}

// Reloads the customers of the chosen group and rebuilds the grid so that row r is m_kunden[r].
// The filter, the double click and Speichern rely on that match. The fresh rows start unticked, so
// a change of group drops the earlier choice.
void Tfrm_kundenbriefe::KundenLaden() {
    const QVariant gruppe = ed_kundengruppe_re->currentData();
    m_kunden = BriefKundenDerGruppe(gruppe.isValid() ? gruppe.toInt() : kAlleKundengruppen);
    gr_kunden->setRowCount(int(m_kunden.size()));
    for (int r = 0; r < m_kunden.size(); ++r) {
        auto* wahl = new QTableWidgetItem;
        wahl->setCheckState(Qt::Unchecked);
        gr_kunden->setItem(r, 0, wahl);
        gr_kunden->setItem(r, 1, new QTableWidgetItem(QString::number(m_kunden[r].Kunde)));
        gr_kunden->setItem(r, 2, new QTableWidgetItem(m_kunden[r].Name_KU));
    }
    // mark and number as wide as they show; the name takes the rest and wraps onto a second line
    gr_kunden->resizeColumnToContents(0);
    gr_kunden->resizeColumnToContents(1);
    ed_finden->clear();
    // Called directly because clearing an already empty field signals no change. Rows hidden by an
    // earlier search would otherwise stay hidden, although they now hold other customers.
    ed_findenChange(QString());
}

void Tfrm_kundenbriefe::ed_kundengruppe_reCloseUp() { KundenLaden(); }

// Rows are hidden, not removed, so the row index still fits m_kunden and ticks survive a search.
void Tfrm_kundenbriefe::ed_findenChange(const QString& text) {
    const QString suche = text.trimmed();
    for (int r = 0; r < m_kunden.size(); ++r)
        gr_kunden->setRowHidden(r, !BriefKundePasst(m_kunden[r], suche));
}

// Takes over a customer only while the single-customer page is in front; on the other page the
// ticks decide. The row is checked against m_kunden before it is used as an index.
void Tfrm_kundenbriefe::gr_kundenDblClick(int row, int) {
    if (pc_variante->currentWidget() != ts_kunde || row < 0 || row >= m_kunden.size())
        return;
    // The text set here is a number, which ed_kundeChange ignores, so the list keeps its current
    // filter.
    ed_kunde->setText(QString::number(m_kunden[row].Kunde));
    TKundenDaten k;
    ReadKundenDaten(QString::number(Session().CurrentFirma), ed_kunde->text(), k);
    if (k.Gefunden)
        KundeZeigen(k);
}

void Tfrm_kundenbriefe::KundeZeigen(const TKundenDaten& k) {
    ed_kunde_name->setText(k.Name_KU);
    lbl_strasse->setText(k.Strasse_Hnr);
    // Both parts are trimmed so that padding does not widen the gap: " 1010 " and "Wien " give
    // "1010 Wien".
    lbl_plz_ort->setText(k.PLZ.trimmed() + QLatin1Char(' ') + k.Ort.trimmed());
}

void Tfrm_kundenbriefe::KeinKunde() {
    ed_kunde_name->setText(kKeinKunde);
    lbl_strasse->clear();
    lbl_plz_ort->clear();
}

// While a name is typed, the customer list is searched along with it: "Mai" goes to the search
// field, "123" and an empty entry do not.
void Tfrm_kundenbriefe::ed_kundeChange(const QString& text) {
    bool zahl = false;
    text.trimmed().toInt(&zahl);
    if (!zahl && !text.trimmed().isEmpty())
        ed_finden->setText(text);
}

// Resolves the entry, a number or a search word, to a customer number, writes that number back and
// shows the address. An empty entry leaves everything as it is.
void Tfrm_kundenbriefe::ed_kundeExit() {
    const QString eingabe = ed_kunde->text().trimmed();
    if (eingabe.isEmpty())
        return;
    // The filter that ed_kundeChange set while typing has done its work; the full list comes back.
    ed_finden->clear();
    const QString firma = QString::number(Session().CurrentFirma);
    const QString nummer = SearchMatchcode(mcKunde, eingabe, firma, QString(), QStringLiteral("%"), false);
    bool zahl = false;
    nummer.toInt(&zahl);
    // A result that is not a number counts as "nothing found". The field is emptied so that no
    // unresolved search word stays in it.
    if (!zahl) {
        ShowMessage(QStringLiteral("Keine gültige Kundeneingabe oder\nkein Kunde unter diesem Suchbegriff"));
        ed_kunde->clear();
        KeinKunde();
        return;
    }
    ed_kunde->setText(nummer);
    TKundenDaten k;
    ReadKundenDaten(firma, nummer, k);
    if (!k.Gefunden) {
        // Number 0 is accepted without a message; the name field then just shows kKeinKunde.
        if (nummer != QLatin1String("0"))
            ShowMessage(QStringLiteral("eingegebener Kunde wurde nicht gefunden"));
        KeinKunde();
        return;
    }
    KundeZeigen(k);
    // The customer as the letter's address block names it: a salutation typed in front would otherwise end up
    // glued to the name.
    if (ed_brieftitel->text().trimmed().isEmpty())
        ed_brieftitel->setText(BriefTitelVorschlag(nummer.toInt()));
}

void Tfrm_kundenbriefe::ed_kundeButtonClick() {
    OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akKundenbrief, ed_kunde->text());
}

// Receives the customer picked in the customer master. Name and address come from the handover, so
// the customer is not read again here.
bool Tfrm_kundenbriefe::UebernimmKunde(const TKundeUebergabe& kunde) {
    ed_kunde->setText(QString::number(kunde.Kunde));
    ed_kunde_name->setText(kunde.Name);
    lbl_strasse->setText(kunde.Strasse);
    lbl_plz_ort->setText(kunde.Ort);
    ed_kunde->setFocus();
    return true;
}

void Tfrm_kundenbriefe::keyPressEvent(QKeyEvent* event) {
    // The editor keeps its own keys; F8 prints from anywhere else and F5 opens the look-ups.
    if (me_brieftext->hasFocus()) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_F8) {
        btn_briefdruckenClick();
        return;
    }
    if (event->key() == Qt::Key_F5 && ed_kunde->hasFocus()) {
        ed_kundeButtonClick();
        return;
    }
    if (event->key() == Qt::Key_F5 && ed_kundengruppe_re->hasFocus()) {
        ed_kundengruppe_re->showPopup();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tfrm_kundenbriefe::btn_hilfeClick() {
    // The settings page has no topic of its own; with the help in the browser every page opens the start page.
    if (pc_kundenbriefe->currentWidget() == ts_briefeschreiben)
        OpenHelpContext(550);
    else if (pc_kundenbriefe->currentWidget() == ts_uebersicht)
        OpenHelpContext(560);
    else if (Session().HelpInBrowser)
        OpenHelpContext(0);
}

// Brief is replaced by an empty record, so the next save no longer starts from the letter edited
// before. The chosen single customer and the date stay.
void Tfrm_kundenbriefe::btn_neuClick() {
    lbl_modus->setText(QStringLiteral("Erfassung"));
    Brief = TKundenbrief{};
    ed_briefnummer->clear();
    ed_brieftitel->clear();
    btn_keinenanhakenClick();
    me_brieftext->clear();
}

void Tfrm_kundenbriefe::btn_alleanhakenClick() {
    for (int r = 0; r < gr_kunden->rowCount(); ++r)
        gr_kunden->item(r, 0)->setCheckState(Qt::Checked);
    // The page is switched along with the ticks because Speichern reads the variant from the page
    // in front, not from the ticks.
    pc_variante->setCurrentWidget(ts_gewaehlte);
}

void Tfrm_kundenbriefe::btn_keinenanhakenClick() {
    for (int r = 0; r < gr_kunden->rowCount(); ++r)
        gr_kunden->item(r, 0)->setCheckState(Qt::Unchecked);
}

// Only the mark column reacts; a click on number or name leaves the ticks alone.
void Tfrm_kundenbriefe::gr_kundenCellClick(int row, int column) {
    if (column != 0)
        return;
    QTableWidgetItem* i = gr_kunden->item(row, 0);
    i->setCheckState(i->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    pc_variante->setCurrentWidget(ts_gewaehlte);
}

// Collected anew at each output, so a stored letter printed from the overview page goes out with
// the printer, copies and mail texts set at that moment.
TBriefAusgabeEinstellungen Tfrm_kundenbriefe::Einstellungen() const {
    TBriefAusgabeEinstellungen e;
    e.Drucker = cb_drucker->currentText();
    e.Papier = cb_papier->currentText();
    e.Zufuhr = cb_zufuhr->currentText();
    e.Kopien = ed_anzahl->value();
    e.Firmenkopf = cb_firmenkopf->isChecked();
    e.Kundendaten = cb_kundendaten->isChecked();
    e.Bearbeiter = ed_bearbeiter->text();
    e.BearbeiterVonLogin = cb_BearbeitervonLogin->isChecked();
    // A default the user never changed goes out in the firm's name as its firm data name it now.
    const QString firma = AktuellerFirmenname();
    e.Betreff = FirmenText(kBriefBetreff, ed_subject->text(), firma);
    e.Text = FirmenText(kBriefText, me_body->toPlainText(), firma);
    return e;
}

// Takes a TBriefModus, or -1 to save without output. The checks and questions run first, and each
// return among them leaves the database and Brief untouched.
void Tfrm_kundenbriefe::Speichern(int modus) {
    const bool masse = pc_variante->currentWidget() == ts_gewaehlte;
    // Only printing to many customers asks first; preview, mail and plain saving go on without
    // this question.
    if (masse && modus == bmDrucken && !AskYesNo(QStringLiteral("Briefe für alle links ausgewählten Kunden drucken?")))
        return;
    // The title is a recommendation: answering No continues with an empty title, Yes stops and
    // puts the cursor into the field.
    if (ed_brieftitel->text().trimmed().isEmpty() &&
        AskYesNo(QStringLiteral("Sie sollten einen Brieftitel vergeben um den Brief\nin der Übersicht erkennbar zu machen!\n\n"
                                "Brieftitel jetzt vergeben?"))) {
        ed_brieftitel->setFocus();
        return;
    }
    if (me_brieftext->toPlainText().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("keine Briefdaten für Druck!"));
        return;
    }
    // Checked before the save, so a print that cannot start does not leave a stored letter behind.
    if (modus == bmDrucken && !DruckerBereit())
        return;
    // The two lists are not parallel: a customer without a mail address appears in kunden only.
    // Three customers, one of them without an address, give three numbers and two addresses.
    QStringList kunden, adressen;
    if (!masse) {
        TFirmenDaten firma;
        ReadFirmenDaten(Session().CurrentFirma, firma);
        if (!firma.Gefunden) {
            ShowMessage(QStringLiteral("Firma nicht gefunden!\n\nüberprüfen sie die Firmeneingabe."));
            return;
        }
        // A typed entry that is no customer gets the retry dialog of every customer field.
        if (!CheckKundeEingabe(nullptr, ed_kunde, 0, ed_kunde)) {
            ed_kunde->setFocus();
            return;
        }
        bool ok = false;
        // Storing the parsed number instead of the text normalises it: "007" is saved as "7".
        const int nummer = ed_kunde->text().trimmed().toInt(&ok);
        TKundenDaten k;
        if (ok)
            ReadKundenDaten(QString::number(Session().CurrentFirma), QString::number(nummer), k);
        if (!ok || !k.Gefunden) {
            ShowMessage(QStringLiteral("eingegebener Kunde wurde nicht gefunden"));
            ed_kunde->setFocus();
            return;
        }
        kunden << QString::number(nummer);
        if (!k.EMail1.trimmed().isEmpty())
            adressen << k.EMail1.trimmed();
    } else {
        if (m_kunden.isEmpty())
            return;
        for (int r = 0; r < gr_kunden->rowCount(); ++r)
            if (gr_kunden->item(r, 0)->checkState() == Qt::Checked) {
                kunden << QString::number(m_kunden[r].Kunde);
                if (!m_kunden[r].Email1.isEmpty())
                    adressen << m_kunden[r].Email1;
            }
    }
    // Works on a copy, so a failed transaction leaves Brief as it was and the user can try again.
    TKundenbrief neu = Brief;
    neu.ZeitStempel = QDateTime(ed_datum->selectedDate(), QTime(0, 0));
    neu.Variante = masse ? 1 : 0;
    neu.BriefText = me_brieftext->toHtml();
    neu.Brieftitel = ed_brieftitel->text();
    neu.KundenListe = kunden;
    neu.EmailAdressen = adressen;
    neu.Firma = Session().CurrentFirma;
    // The letter is committed before any output: a printer, a preview or a mail client never holds the save open.
    if (!RunInTransaction(MainDb(), QStringLiteral("Briefspeicherung"),
                          [&] { KundenbriefSpeichern(neu, Session().CurrentUser, Now()); }))
        return;
    // From here on Brief is the stored letter. After a preview it stays loaded, and the next save
    // starts from the same ID_KB.
    Brief = neu;
    ed_briefnummer->setText(QString::number(Brief.ID_KB));
    if (modus < 0) {
        ShowMessage(QStringLiteral("Brief wurde gespeichert!"));
        return;
    }
    // The cast holds because the negative "save only" value has already returned above.
    Ausgeben(Brief.ID_KB, static_cast<TBriefModus>(modus));
    // Printing or mailing finishes the letter and clears the entry. A preview keeps it, so the
    // user can correct the text and go on.
    if (modus != bmVorschau)
        btn_neuClick();
}

bool Tfrm_kundenbriefe::DruckerBereit() {
    const QString fehlt = DruckerFehltText(cb_drucker->currentText());
    if (fehlt.isEmpty())
        return true;
    ShowMessage(fehlt);
    return false;
}

// The letter is passed by number only, so it must be stored before this call.
void Tfrm_kundenbriefe::Ausgeben(int nummer, TBriefModus modus) {
    TakeReportPdfDrucke();  // files of an earlier print are not this letter's
    Ausgabe.OutputKundenbrief(nummer, modus, Einstellungen());
    // Printed by the "PDF-Datei" printer: the user is told which files to look for.
    if (modus == bmDrucken)
        if (const QStringList dateien = TakeReportPdfDrucke(); !dateien.isEmpty())
            ShowMessage(QStringLiteral("PDF wurde erzeugt:\r") + dateien.join(QLatin1Char('\r')));
}

void Tfrm_kundenbriefe::btn_briefdruckenClick() { Speichern(bmDrucken); }
void Tfrm_kundenbriefe::btn_brief_vorschauClick() { Speichern(bmVorschau); }
void Tfrm_kundenbriefe::btn_brief_mailenClick() { Speichern(bmMail); }
void Tfrm_kundenbriefe::btn_speichernClick() { Speichern(-1); }

// The title is required because the template list shows nothing else and deletion finds a template
// by it.
void Tfrm_kundenbriefe::btn_vorlagespeichernClick() {
    if (ed_vorlagentitel->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Geben Sie zuerst bitte einen Vorlagentitel ein!"));
        ed_vorlagentitel->setFocus();
        return;
    }
    if (me_brieftext->toPlainText().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("keine Briefdaten für Druck!"));
        return;
    }
    VorlageSpeichern(ed_vorlagentitel->text(), me_brieftext->toHtml(), Session().CurrentUser, Now());
    ShowMessage(QStringLiteral("Vorlage wurde gespeichert."));
}

void Tfrm_kundenbriefe::pc_kundenbriefeChange(int index) {
    if (pc_kundenbriefe->widget(index) == ts_uebersicht)
        UebersichtOeffnen();
}

// Reloads letters and templates together; the delete buttons call it too, so the grids do not keep
// removed rows.
void Tfrm_kundenbriefe::UebersichtOeffnen() {
    // The second choice limits the list to 180 days: on 30.06.2024 it starts at 02.01.2024.
    // Otherwise the early date of 1900 stands for "no limit".
    const QDate ab = rg_anzeige->ItemIndex() == 1 ? Now().date().addDays(-180) : QDate(1900, 1, 1);
    m_uebersicht = KundenbriefeUebersicht(ab);
    // The fresh list comes in the order of the query, so the remembered sorting no longer applies.
    m_sortierung.clear();
    UebersichtZeigen();
    const QStringList titel = VorlagenTitel();
    gr_vorlagen->setRowCount(int(titel.size()));
    for (int r = 0; r < titel.size(); ++r)
        gr_vorlagen->setItem(r, 0, new QTableWidgetItem(titel[r]));
}

void Tfrm_kundenbriefe::UebersichtZeigen() {
    gr_angebote->setRowCount(int(m_uebersicht.size()));
    for (int r = 0; r < m_uebersicht.size(); ++r) {
        const TKundenbrief& b = m_uebersicht[r];
        const QStringList werte{b.ZeitStempel.date().toString(QStringLiteral("dd.MM.yyyy")), b.Brieftitel, b.VarianteBez(), b.Benutzer};
        for (int c = 0; c < werte.size(); ++c)
            gr_angebote->setItem(r, c, new QTableWidgetItem(werte[c]));
    }
}

void Tfrm_kundenbriefe::gr_angeboteTitleClick(int spalte) {
    // Same order as the columns filled in UebersichtZeigen; a column added there needs its field
    // name here.
    static const char* const felder[] = {"ZeitStempel", "Brieftitel", "VarianteBez", "Benutzer"};
    if (spalte < 0 || spalte >= int(std::size(felder)))
        return;
    // The list itself is sorted and then redrawn, which keeps row r equal to m_uebersicht[r] for
    // GewaehlterBrief.
    if (SortiereBriefe(m_uebersicht, m_sortierung, QString::fromLatin1(felder[spalte])))
        UebersichtZeigen();
}

// Copies only the text. Brief, title and customer of the entry stay, so this does not open the
// chosen letter for editing.
void Tfrm_kundenbriefe::btn_brieftext_uebergebenClick() {
    const int n = GewaehlterBrief();
    if (!n || !AskYesNo(QStringLiteral("Brieftext wirklich an Erfassung übergeben?")))
        return;
    ZeigeRichText(me_brieftext, KundenbriefLesen(n).BriefText);
    pc_kundenbriefe->setCurrentWidget(ts_briefeschreiben);
}

void Tfrm_kundenbriefe::btn_vorlageClick() {
    auto* picker = new Tfrm_briefvorlagenauswahl([this](const QString& text) { return UebernimmVorlage(text); }, this);
    picker->exec();
}

bool Tfrm_kundenbriefe::UebernimmVorlage(const QString& text) {
    ZeigeRichText(me_brieftext, text);
    return true;
}

// The lists depend on the printer, so cb_drucker must be set before the call. They are filled
// first, because the wanted entry can only be selected once it is there. Empty arguments fall back
// to "A4" and "Default".
void Tfrm_kundenbriefe::Druckerlisten(const QString& papier, const QString& zufuhr) {
    cb_papier->clear();
    cb_papier->addItems(ReportPaperNames(cb_drucker->currentText()));
    cb_zufuhr->clear();
    cb_zufuhr->addItems(ReportBinNames(cb_drucker->currentText()));
    cb_papier->setCurrentText(papier.isEmpty() ? QStringLiteral("A4") : papier);
    cb_zufuhr->setCurrentText(zufuhr.isEmpty() ? QStringLiteral("Default") : zufuhr);
}

void Tfrm_kundenbriefe::cb_druckerChange() {
    // value(0) yields an empty string for a printer without bins, which Druckerlisten turns into
    // "Default".
    Druckerlisten(QStringLiteral("A4"), ReportBinNames(cb_drucker->currentText()).value(0));
    ed_anzahl->setValue(1);
}

// Returns 0 when no row is chosen; the callers treat 0 as "do nothing".
int Tfrm_kundenbriefe::GewaehlterBrief() const {
    const int r = gr_angebote->currentRow();
    return r >= 0 && r < m_uebersicht.size() ? m_uebersicht[r].ID_KB : 0;
}

void Tfrm_kundenbriefe::btn_br_druckenClick() {
    if (const int n = GewaehlterBrief(); n && DruckerBereit())
        Ausgeben(n, bmDrucken);
}

void Tfrm_kundenbriefe::btn_BriefVorschauClick() {
    if (const int n = GewaehlterBrief())
        Ausgeben(n, bmVorschau);
}

void Tfrm_kundenbriefe::btn_br_mailenClick() {
    if (const int n = GewaehlterBrief())
        Ausgeben(n, bmMail);
}

void Tfrm_kundenbriefe::btn_briefloeschenClick() {
    const int n = GewaehlterBrief();
    if (!n || !AskYesNo(QStringLiteral("Brief wirklich löschen ?")))
        return;
    KundenbriefLoeschen(n);
    WriteProtokoll(QStringLiteral("Brief %1 wurde gelöscht").arg(n));
    UebersichtOeffnen();
}

void Tfrm_kundenbriefe::btn_briefeloeschenClick() {
    // An impossible date such as 31.02.2024 gives an invalid QDate and stops here, before the
    // first question.
    const QDate datum = QDate::fromString(ed_briefeloeschen->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!datum.isValid()) {
        ShowMessage(QStringLiteral("kein gültiges Datum!"));
        return;
    }
    if (!AskYesNo(QStringLiteral("Briefe wirklich löschen ?")))
        return;
    // LoeschFragen decides from the date and today whether a second confirmation is due. A No to
    // either question ends before the log entry and the deletion.
    if (LoeschFragen(datum, Now().date()) > 1 &&
        !AskYesNo(QStringLiteral("Briefe die nicht älter als ein Jahr sind\nwirklich löschen?")))
        return;
    WriteProtokoll(QStringLiteral("Briefe älter als ") + ed_briefeloeschen->text() + QStringLiteral(" wurden gelöscht"));
    KundenbriefeAelterLoeschen(datum);
    UebersichtOeffnen();
    ShowMessage(QStringLiteral("Daten wurden gelöscht."));
}

void Tfrm_kundenbriefe::btn_vorlageloeschenClick() {
    const int r = gr_vorlagen->currentRow();
    if (r < 0 || !AskYesNo(QStringLiteral("Briefvorlage wirklich löschen ?")))
        return;
    // The title is read before UebersichtOeffnen refills the grid; it is the key for the deletion.
    const QString titel = gr_vorlagen->item(r, 0)->text();
    WriteProtokoll(QStringLiteral("Briefvorlage: ") + titel + QStringLiteral(" wurde gelöscht"));
    VorlageLoeschen(titel);
    UebersichtOeffnen();
}

void RegisterKundenbriefe() {
    RegisterFormOpener(QStringLiteral("Tfrm_kundenbriefe"), [](const QString&) {
        // Modal to the main window alone: the customer master opened from here as a picker stays usable.
        auto* f = new Tfrm_kundenbriefe(QApplication::activeWindow());
        f->setWindowModality(Qt::WindowModal);
        // Set before exec, which blocks until the form closes: a customer picked meanwhile reaches
        // the form through this pointer.
        frm_kundenbriefe = f;
        f->exec();
    });
    // Without an open form the handover returns false, so the customer counts as not taken.
    RegisterKundeZiel(akKundenbrief, [](const TKundeUebergabe& k) { return frm_kundenbriefe && frm_kundenbriefe->UebernimmKunde(k); });
}
