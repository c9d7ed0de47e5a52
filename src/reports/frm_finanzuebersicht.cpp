/*
 * Fills and serves three lists: paid invoices, open items and expenses. A load puts its query
 * result into the Zeilen of the list's TFinanzAnsicht, and Zeigen copies that to the grid;
 * sorting, report and export work on the same Zeilen and not on grid cells. FormShow has to run
 * before a load, because it sets the columns, the tax rates and the default dates. Expense entry
 * goes through Bearbeitung: a chosen row or a new expense sets it, the entry fields are read back
 * over it, and saving, cancelling, reloading or leaving the page empties it.
 */
#include "reports/frm_finanzuebersicht.h"

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/report/report_pipeline.h"
#include "core/rules/report_format.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/frm_exportassistent.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <numeric>

RV_INSTANZ(Tfrm_finanzuebersicht, frm_finanzuebersicht);

namespace {
const QString kDatumFormat = QStringLiteral("dd.MM.yyyy");

// Pairs of field name and column title, in grid order. The position matters: FormShow overwrites
// the titles at index 6 to 9, the four MWST amounts, so a column inserted before them means
// changing that index too.
QList<QPair<QString, QString>> RechnungsSpalten() {
    return {{"Rechnungsdatum", "Datum"}, {"Rechnung_nr", "Rech.Nr."}, {"Kunde", "Kunde Nr"}, {"Kundenname", "Rechnungsempfänger"},
            {"Rechnungsbetrag", "Betrag"}, {"BezahltAm", "Bezahlt am"}, {"MWSTABetrag", "MWSTABetrag"},
            {"MWSTBBetrag", "MWSTBBetrag"}, {"MWSTCBetrag", "MWSTCBetrag"}, {"MWSTDBetrag", "MWSTDBetrag"}, {"UIDNummer", "UID"},
            {"Periode_re", "Periode"}, {"Land", "Land Nr"}, {"Name_LA", "Land"}, {"Strasse_Hnr", "Strasse"}, {"PLZ", "PLZ"},
            {"Ort", "Ort"}};
}

// Unlike the titles of RechnungsSpalten, these stay as written here; FormShow puts no tax rate
// into them.
QList<QPair<QString, QString>> OffeneSpalten() {
    return {{"Rechnungsdatum", "Datum"}, {"Rechnung_nr", "Rech.Nr."}, {"Kunde", "Kunde"}, {"Kundenname", "Kundenname"},
            {"Rechnungsbetrag", "Re.betrag"}, {"ZahlungsStatus", "Zahlungsstatus"}, {"ZahlungBis", "Zahlung bis"},
            {"Hinweis", "Hinweis"}, {"EMail1", "EMail"}, {"Periode_re", "Periode"}, {"MWSTABetrag", "MWSTA"},
            {"MWSTBBetrag", "MWSTB"}, {"MWSTCBetrag", "MWSTC"}, {"MWSTDBetrag", "MWSTD"}};
}

// The text of one grid cell. A date loses its time, an invalid date becomes an empty cell, and a
// double gets two decimals and grouped thousands; other types show their own text.
QString Zelle(const QVariant& v) {
    if (v.userType() == QMetaType::QDateTime)
        return v.toDateTime().isValid() ? v.toDateTime().toString(kDatumFormat) : QString();
    if (v.userType() == QMetaType::Double)
        return FormatFloat(QStringLiteral(",0.00;-,0.00"), v.toDouble());
    return v.toString();
}

// Compares two values of one column as the column's type sorts them.
bool Kleiner(const QVariant& a, const QVariant& b) {
    // One date among the two values is enough to compare both as dates, so an empty cell beside a
    // date does not push the pair into text comparison.
    if (a.userType() == QMetaType::QDateTime || b.userType() == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime();
    // Compared as numbers 9 comes before 10; as text "10" would come before "9".
    if (a.userType() == QMetaType::Double || a.userType() == QMetaType::Int || a.userType() == QMetaType::LongLong)
        return a.toDouble() < b.toDouble();
    return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
}
} // namespace

// Builds the widgets only. The contents follow at the first show, through showEvent and FormShow.
Tfrm_finanzuebersicht::Tfrm_finanzuebersicht(QWidget* parent) : QDialog(parent) {
    Aufbauen();
}

// A window can receive several show events, for instance after being hidden. The flag lets
// FormShow run for the first one alone, as a second run would put the dates, filters and totals
// back to their starting values.
void Tfrm_finanzuebersicht::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_gezeigt) {
        m_gezeigt = true;
        FormShow();
    }
}

// The format has one section for positive and one for negative amounts, both with the currency
// sign in front, so with the sign "EUR" a negative amount reads "EUR -5,00" and not "-EUR 5,00".
QString Tfrm_finanzuebersicht::Geld(double betrag) const {
    const QString symbol = Session().CurrentWaehrungskuerzel;
    return FormatFloat(symbol + QStringLiteral(" ,0.00;") + symbol + QStringLiteral(" -,0.00"), betrag);
}

// Carries the settings into the working pages: combo entries from the two template memos, column
// titles and total captions from the caption edits, tax labels from the rates. Since showEvent
// calls it once per instance, a change in the settings reaches these places at the next opening.
void Tfrm_finanzuebersicht::FormShow() {
    lbl_filterart->setText(QStringLiteral("Filter ") + ed_art->text().trimmed());
    lbl_filterkonto->setText(QStringLiteral("Filter ") + ed_ko->text().trimmed());
    // Turns a memo into combo entries, one per line, trimmed and without blank lines: "Werbung",
    // an empty line and " Sonstiges " give two entries. The filter combo gets kAlleAnzeigen in
    // front, and the two CloseUp handlers rely on it being entry 0.
    const auto fuellen = [](QComboBox* eingabe, QComboBox* filter, const QPlainTextEdit* memo) {
        QStringList zeilen;
        for (const QString& z : memo->toPlainText().split(QLatin1Char('\n')))
            if (!z.trimmed().isEmpty())
                zeilen << z.trimmed();
        eingabe->clear();
        eingabe->addItems(zeilen);
        // Filling an empty combo selects its first entry; -1 takes that back, so no kind or
        // account is preselected.
        eingabe->setCurrentIndex(-1);
        filter->clear();
        filter->addItem(kAlleAnzeigen);
        filter->addItems(zeilen);
        filter->setCurrentIndex(0);
    };
    fuellen(ed_ausgabenart, cb_filter_art, me_ausgabenarten);
    fuellen(ed_konto, cb_filter_konto, me_konten);
    // The rates in force now, kept in m_saetze because Kopf later hands them to the report.
    ReadMwstSaetze(Session().CurrentFirma, Now(), m_saetze);
    const double saetze[] = {m_saetze.MWST_A, m_saetze.MWST_B, m_saetze.MWST_C, m_saetze.MWST_D};
    const QString label = Session().MwstLabel.isEmpty() ? QStringLiteral("MwSt.") : Session().MwstLabel;
    // Has to come before the loop, which replaces four of these titles.
    Rechnungen.Spalten = RechnungsSpalten();
    for (int i = 0; i < 4; ++i) {
        // A rate of 0 hides the class's labels and total fields on both invoice pages. Its grid
        // column stays.
        const bool sichtbar = saetze[i] != 0;
        const QString satz = FormatFloat(QStringLiteral(",0.0%"), saetze[i]);
        l_mwst[i]->setText(label + QLatin1Char(' ') + satz);
        l_mwstO[i]->setText(label + QLatin1Char(' ') + satz);
        l_mwstN[i]->setText(QStringLiteral("Netto ") + satz);
        for (QWidget* w : std::initializer_list<QWidget*>{l_mwst[i], l_mwstO[i], l_mwstN[i], ed_mwst_ue[i], ed_mwst_ueN[i], ed_mwst_ueO[i]})
            w->setVisible(sichtbar);
        Rechnungen.Spalten[6 + i].second = label + QLatin1Char(' ') + FormatFloat(QStringLiteral(",0.0"), saetze[i]);
    }
    Offene.Spalten = OffeneSpalten();
    // The date column has a fixed title. The other eleven pair felder with titel by index, so both
    // lists must keep the same length and order.
    AusgabenListe.Spalten = {{"Datum", "Datum"}};
    const QStringList felder{"Ausgabenart", "Konto", "Betrag", "MwSt", "MwStB", "MwStC", "Zoll", "Zusatztextkurz", "Zusatztextkurz2",
                             "Zusatztextkurz3", "Zusatztextkurz4"};
    // ed_sonstiges2 is left out on purpose: it is the caption of the long text, which has no grid
    // column.
    const QList<QLineEdit*> titel{ed_art, ed_ko, ed_betragtitel[0], ed_betragtitel[1], ed_betragtitel[2], ed_betragtitel[3],
                                  ed_betragtitel[4], ed_sonstiges1, ed_sonstiges3, ed_sonstiges4, ed_sonstiges5};
    for (int i = 0; i < felder.size(); ++i)
        AusgabenListe.Spalten.append({felder[i], titel[i]->text().trimmed()});
    for (int i = 0; i < 5; ++i)
        l_summe[i]->setText(ed_betragtitel[i]->text().trimmed());
    // All three pages start with the same default period; afterwards each page's date fields are
    // independent.
    const TFinanzZeitraum z = StandardZeitraum(Now().date());
    for (QLineEdit* von : {ed_vondatum, ed_vondatum_o, ed_vondatum_a})
        von->setText(z.Von.toString(kDatumFormat));
    for (QLineEdit* bis : {ed_bisdatum, ed_bisdatum_o, ed_bisdatum_a})
        bis->setText(z.Bis.toString(kDatumFormat));
    for (QLineEdit* e : {ed_gesamt, ed_gesamt_netto, ed_nettoohnemwst, ed_gesamtO, ed_gesamt_nettoO})
        e->setText(Geld(0));
    for (int i = 0; i < 4; ++i)
        for (QLineEdit* e : {ed_mwst_ue[i], ed_mwst_ueN[i], ed_mwst_ueO[i]})
            e->setText(Geld(0));
    // Comes last because the titles are complete only now. The column count is set before the
    // labels, since the grid ignores labels for columns it does not have.
    for (TFinanzAnsicht* a : {&Rechnungen, &Offene, &AusgabenListe}) {
        a->Grid->setColumnCount(int(a->Spalten.size()));
        QStringList t;
        for (const auto& s : a->Spalten)
            t << s.second;
        a->Grid->setHorizontalHeaderLabels(t);
    }
}

// Parses the fields anew at each call, so an edited date counts from the next load or report. The
// texts name the field for the message about a date that cannot be read.
TFinanzZeitraum Tfrm_finanzuebersicht::Zeitraum(QLineEdit* von, QLineEdit* bis) const {
    const QDate heute = Now().date();
    return {DatumAusEingabe(von->text(), QStringLiteral("das Anfangsdatum"), heute), DatumAusEingabe(bis->text(), QStringLiteral("das Enddatum"), heute)};
}

TAusgabenFilter Tfrm_finanzuebersicht::Filter() const { return {cb_filter_art->currentText(), cb_filter_konto->currentText()}; }

// Collects what a report needs besides its rows. Without a label in the session, the default that
// TFinanzKopf brings along stays in place.
TFinanzKopf Tfrm_finanzuebersicht::Kopf(const TFinanzZeitraum& z) const {
    TFinanzKopf k;
    k.Firma = Session().CurrentFirma;
    k.FirmaName = Session().CurrentFirmaName;
    k.Zeitraum = z;
    if (!Session().MwstLabel.isEmpty())
        k.MwstLabel = Session().MwstLabel;
    k.Saetze = m_saetze;
    k.ArtTitel = ed_art->text().trimmed();
    k.KontoTitel = ed_ko->text().trimmed();
    k.SonstigesTitel = ed_sonstiges1->text().trimmed();
    k.Filter = Filter();
    return k;
}

// Rewrites the whole grid from Zeilen; without Zeilen the grid ends up empty. Afterwards grid row
// r shows row r of Zeilen, which gr_ausgabenRowChange and btn_positionloeschenClick depend on, so
// the grid must not be sorted by itself.
void Tfrm_finanzuebersicht::Zeigen(TFinanzAnsicht& a) {
    QTableWidget* g = a.Grid;
    g->clearContents();
    const int n = a.Zeilen ? a.Zeilen->RowCount() : 0;
    g->setRowCount(n);
    for (int c = 0; c < a.Spalten.size(); ++c) {
        // The field is looked up once per column. A column whose field the rows lack stays visible
        // with empty cells.
        const int feld = a.Zeilen ? a.Zeilen->IndexOf(a.Spalten[c].first) : -1;
        for (int r = 0; r < n; ++r)
            g->setItem(r, c, new QTableWidgetItem(feld < 0 ? QString() : Zelle(a.Zeilen->Value(r, feld))));
    }
}

// Sorts the rows behind the grid and not the grid itself, so the export and the expense report
// come in the order on screen. Repeated clicks take their direction from the sort text, which each
// load clears.
void Tfrm_finanzuebersicht::TitleClick(TFinanzAnsicht& a, int spalte) {
    if (!a.Zeilen || spalte < 0 || spalte >= a.Spalten.size())
        return;
    // The name column sorts by the joined names, as it shows them.
    QString feld = a.Spalten[spalte].first;
    if (feld == QLatin1String("Kundenname"))
        feld = QStringLiteral("KANU");
    const int index = a.Zeilen->IndexOf(feld);
    if (index < 0)
        return;
    a.Sortierung = NaechsteSortierung(a.Sortierung, feld);
    const bool ab = a.Sortierung.endsWith(QStringLiteral("DESC"));
    // Sorts row numbers, not rows: the values 30, 10, 20 turn 0, 1, 2 into 1, 2, 0, and copying
    // the rows in that order gives 10, 20, 30.
    QVector<int> reihe(a.Zeilen->RowCount());
    std::iota(reihe.begin(), reihe.end(), 0);
    // Stable, so equal values keep their previous order: a click on Konto and then on Datum leaves
    // the rows of one day sorted by Konto.
    std::stable_sort(reihe.begin(), reihe.end(), [&](int x, int y) {
        const QVariant vx = a.Zeilen->Value(x, index), vy = a.Zeilen->Value(y, index);
        // Descending swaps the arguments. Negating the result instead would call equal values
        // smaller both ways, which std::stable_sort does not allow.
        return ab ? Kleiner(vy, vx) : Kleiner(vx, vy);
    });
    auto neu = std::make_shared<TMemoryPipeline>(a.Zeilen->FieldNames());
    // Copies all fields, also those without a column: the expense rows need their ID and long text
    // later.
    for (int r : reihe) {
        QVariantList werte;
        for (int f = 0; f < a.Zeilen->FieldNames().size(); ++f)
            werte << a.Zeilen->Value(r, f);
        neu->AddRow(werte);
    }
    a.Zeilen = neu;
    Zeigen(a);
}

// Reads the dates first, so a bad date stops before the old list is touched. Grid and totals come
// from the same query result and therefore agree.
void Tfrm_finanzuebersicht::btn_anzeigenClick() {
    const TFinanzZeitraum z = Zeitraum(ed_vondatum, ed_bisdatum);
    ReadMwstSaetze(Session().CurrentFirma, Now(), m_saetze);
    // The radio button's position is the enum value, so the captions in Filterpunkte must keep the
    // order of TKundenartFilter.
    const auto filter = static_cast<TKundenartFilter>(rg_ausgangsrechnungenfilter->ItemIndex());
    const QList<TFinanzRechnung> liste = BezahlteRechnungen(filter, z);
    Rechnungen.Zeilen = RechnungenPipeline(liste);
    Rechnungen.Sortierung.clear();
    Zeigen(Rechnungen);
    const TFinanzSummen s = FinanzSummen(liste, true);
    ed_gesamt->setText(Geld(s.Gesamt));
    ed_gesamt_netto->setText(Geld(s.GesamtNetto));
    ed_nettoohnemwst->setText(Geld(s.NettoOhneMwst));
    for (int i = 0; i < 4; ++i) {
        ed_mwst_ue[i]->setText(Geld(s.Mwst[i]));
        ed_mwst_ueN[i]->setText(Geld(s.Netto[i]));
    }
}

void Tfrm_finanzuebersicht::btn_anzeigen_offenepostenClick() {
    const TFinanzZeitraum z = Zeitraum(ed_vondatum_o, ed_bisdatum_o);
    const auto filter = static_cast<TKundenartFilter>(rg_offenepostenfilter->ItemIndex());
    const QList<TFinanzRechnung> liste = OffenePosten(filter, z);
    Offene.Zeilen = RechnungenPipeline(liste);
    Offene.Sortierung.clear();
    Zeigen(Offene);
    const TFinanzSummen s = FinanzSummen(liste, false);
    ed_gesamtO->setText(Geld(s.Gesamt));
    ed_gesamt_nettoO->setText(Geld(s.GesamtNetto));
    for (int i = 0; i < 4; ++i)
        ed_mwst_ueO[i]->setText(Geld(s.Mwst[i]));
}

// The totals are a query of their own, not a sum over the loaded rows. They match the grid because
// AusgabenLaden calls this straight after loading, with the same dates and filters.
void Tfrm_finanzuebersicht::AusgabenSummenZeigen() {
    const TAusgabenSummen s = AusgabenSummen(Zeitraum(ed_vondatum_a, ed_bisdatum_a), Filter());
    ed_gesamtbetrag->setText(Geld(s.Betrag));
    ed_gesamtust->setText(Geld(s.MwSt));
    ed_gesamtustb->setText(Geld(s.MwStB));
    ed_gesamtustc->setText(Geld(s.MwStC));
    ed_gesamtzoll->setText(Geld(s.Zoll));
}

// Reads the expenses again and drops the entry in progress without saving it; a caller that wants
// to keep the entry has to store it first, as btn_uebernehmenClick does.
void Tfrm_finanzuebersicht::AusgabenLaden() {
    AusgabenListe.Zeilen = AusgabenPipeline(Ausgaben(Zeitraum(ed_vondatum_a, ed_bisdatum_a), Filter()));
    AusgabenListe.Sortierung.clear();
    Bearbeitung.reset();
    Zeigen(AusgabenListe);
    AusgabenSummenZeigen();
}

// The filter check belongs to this path, which the two filter combos also take. Changing the page,
// saving and deleting call AusgabenLaden directly.
void Tfrm_finanzuebersicht::btn_anzeigen_aClick() {
    PruefeAusgabenFilter(Filter());
    AusgabenLaden();
}

// Kind and account filter exclude each other: choosing one sets the other to entry 0,
// kAlleAnzeigen. Setting an index in code does not emit the combo's activated signal, so the two
// handlers do not call each other.
void Tfrm_finanzuebersicht::cb_filter_artCloseUp() {
    cb_filter_konto->setCurrentIndex(0);
    btn_anzeigen_aClick();
}

void Tfrm_finanzuebersicht::cb_filter_kontoCloseUp() {
    cb_filter_art->setCurrentIndex(0);
    btn_anzeigen_aClick();
}

// Stores the open entry when the user leaves the page or closes the form. A row that was merely
// selected counts as open too and is stored with the contents of the fields.
void Tfrm_finanzuebersicht::AusstehendeAusgabeBeenden() {
    if (!Bearbeitung)
        return;
    try {
        TAusgabe a = AusgabeAusFeldern();
        AusgabeSpeichern(a);
    } catch (const EFehler&) {
        // a row that cannot be stored on leaving is dropped, as the user left it
    }
    Bearbeitung.reset();
}

// The expenses are loaded at each visit to their page and released on the others. The open entry
// is stored before the rows go.
void Tfrm_finanzuebersicht::pc_finanzenChange(int index) {
    if (pc_finanzen->widget(index) == ts_ausgaben) {
        AusgabenLaden();
        return;
    }
    AusstehendeAusgabeBeenden();
    AusgabenListe.Zeilen.reset();
    Zeigen(AusgabenListe);
}

// For the two invoice lists the display handler runs first, so the report follows the dates and
// filter now set, even if the grid is older. Expenses are printed as loaded and sorted.
void Tfrm_finanzuebersicht::Ausgeben(TFinanzListe liste, bool pdf) {
    // A reference, so the check below sees the Zeilen that the display handler has just replaced.
    TFinanzAnsicht& a = liste == flBezahlteRechnungen ? Rechnungen : liste == flOffenePosten ? Offene : AusgabenListe;
    TFinanzZeitraum z;
    if (liste == flBezahlteRechnungen) {
        btn_anzeigenClick();
        z = Zeitraum(ed_vondatum, ed_bisdatum);
    } else if (liste == flOffenePosten) {
        btn_anzeigen_offenepostenClick();
        z = Zeitraum(ed_vondatum_o, ed_bisdatum_o);
    } else {
        z = Zeitraum(ed_vondatum_a, ed_bisdatum_a);
    }
    if (!a.Zeilen || a.Zeilen->RowCount() == 0) {
        ShowMessage(QStringLiteral("keine Daten für Druck!"));
        return;
    }
    TFinanzBericht bericht(liste);
    bericht.Vorbereiten(a.Zeilen, Kopf(z));
    if (!pdf) {
        bericht.Vorschau();
        return;
    }
    // The proposed folder is made before the file dialog shows it: a dialog on a missing folder opens
    // elsewhere, and the report could not be written there.
    const QString ordner = QDir(ProgramFolder()).filePath(QStringLiteral("Finanzen"));
    QDir().mkpath(ordner);
    const QString datei = PdfDateiWaehlen(QDir(ordner).filePath(TFinanzBericht::PdfVorschlag(liste, Now().date())));
    if (datei.isEmpty())
        return;
    if (bericht.AlsPdf(datei))
        ShowMessage(QStringLiteral("PDF wurde unter ") + datei + QStringLiteral(" gespeichert."));
}

void Tfrm_finanzuebersicht::btn_druckenClick() { Ausgeben(flBezahlteRechnungen, false); }
void Tfrm_finanzuebersicht::btn_speichernClick() { Ausgeben(flBezahlteRechnungen, true); }
void Tfrm_finanzuebersicht::btn_druckenOClick() { Ausgeben(flOffenePosten, false); }
void Tfrm_finanzuebersicht::btn_speichernOClick() { Ausgeben(flOffenePosten, true); }
void Tfrm_finanzuebersicht::btn_pdfAClick() { Ausgeben(flAusgaben, true); }

void Tfrm_finanzuebersicht::Exportieren(const TFinanzAnsicht& a, const QString& titel) {
    if (!a.Zeilen || a.Zeilen->RowCount() == 0)
        return;
    // The callbacks below hold this copy of the pointer. The exported rows thus stay alive and
    // unchanged even if the form sorts or reloads its list meanwhile.
    const auto zeilen = a.Zeilen;
    QList<TExportSpalte> spalten;
    for (const auto& s : a.Spalten) {
        TExportSpalte spalte{s.first, s.second};
        // Amounts and dates as the wizard's German formats write them ("1.234,50", "05.03.2026"), not as the
        // value's own text.
        const int feld = zeilen->IndexOf(s.first);
        // The first value that is not null decides the column's kind: null, null, 12.5 makes it an
        // amount column. A column with nothing but nulls keeps the default kind.
        for (int z = 0; z < zeilen->RowCount() && feld >= 0; ++z) {
            const QVariant v = zeilen->Value(z, feld);
            if (v.isNull())
                continue;
            if (v.typeId() == QMetaType::Double)
                spalte.Art = TSpaltenart::Betrag;
            else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                spalte.Art = TSpaltenart::Datum;
            break;
        }
        spalten.append(spalte);
    }
    TExportQuelle quelle{[zeilen] { return zeilen->RowCount(); },
                         [zeilen](int zeile, const QString& feld) { return zeilen->Value(zeile, zeilen->IndexOf(feld)); }};
    TExportOptionen optionen;
    optionen.Titel = titel;
    ExportAssistent(this, spalten, quelle, optionen);
}

void Tfrm_finanzuebersicht::btn_exportClick() { Exportieren(Rechnungen, QStringLiteral("EINNAHMEN - im Zeitraum bezahlte Ausgangsrechnungen")); }
void Tfrm_finanzuebersicht::btn_exportOClick() { Exportieren(Offene, QStringLiteral("OFFENE POSTEN")); }
void Tfrm_finanzuebersicht::btn_exportAClick() { Exportieren(AusgabenListe, QStringLiteral("AUSGABEN - Eingangsrechnungen")); }

// Amounts are written without grouped thousands, 1234.5 as four digits and two decimals, because
// the user edits them and AusgabeAusFeldern parses them again.
void Tfrm_finanzuebersicht::AusgabeInFelder(const TAusgabe& a) {
    ed_datum->setText(a.Datum.toString(kDatumFormat));
    ed_ausgabenart->setCurrentText(a.Ausgabenart);
    ed_konto->setCurrentText(a.Konto);
    const auto betrag = [](double v) { return FormatFloat(QStringLiteral("0.00"), v); };
    ed_betrag1x->setText(betrag(a.Betrag));
    DBEdit2->setText(betrag(a.MwSt));
    // The numbers do not follow the amounts: DBEdit6 is MwStB and DBEdit5 is MwStC.
    // AusgabeAusFeldern must use the same pairs, or saving would swap the two.
    DBEdit6->setText(betrag(a.MwStB));
    DBEdit5->setText(betrag(a.MwStC));
    DBEdit9->setText(betrag(a.Zoll));
    DBEdit1->setText(a.Zusatztextkurz);
    DBEdit3->setText(a.Zusatztextkurz2);
    DBEdit7->setText(a.Zusatztextkurz3);
    DBEdit8->setText(a.Zusatztextkurz4);
    DBMemo1->setPlainText(a.Zusatztextlang);
}

TAusgabe Tfrm_finanzuebersicht::AusgabeAusFeldern() const {
    // Starts from the open expense so that values without an entry field, such as ID and Firma,
    // survive. As it works on a copy, a parse error leaves Bearbeitung unchanged.
    TAusgabe a = Bearbeitung.value_or(NeueAusgabe(ed_standardkonto->text(), Now().date()));
    a.Datum = DatumAusEingabe(ed_datum->text(), QStringLiteral("Datum"), Now().date());
    a.Ausgabenart = ed_ausgabenart->currentText();
    a.Konto = ed_konto->currentText();
    a.Betrag = BetragAusEingabe(ed_betrag1x->text(), ed_betragtitel[0]->text().trimmed());
    a.MwSt = BetragAusEingabe(DBEdit2->text(), ed_betragtitel[1]->text().trimmed());
    a.MwStB = BetragAusEingabe(DBEdit6->text(), ed_betragtitel[2]->text().trimmed());
    a.MwStC = BetragAusEingabe(DBEdit5->text(), ed_betragtitel[3]->text().trimmed());
    a.Zoll = BetragAusEingabe(DBEdit9->text(), ed_betragtitel[4]->text().trimmed());
    a.Zusatztextkurz = DBEdit1->text();
    a.Zusatztextkurz2 = DBEdit3->text();
    a.Zusatztextkurz3 = DBEdit7->text();
    a.Zusatztextkurz4 = DBEdit8->text();
    a.Zusatztextlang = DBMemo1->toPlainText();
    return a;
}

// Makes the selected row the open expense. The values come from Zeilen, since the cells hold
// formatted text and ID, Firma and the long text are not shown. Without a current row r is -1 and
// nothing happens.
void Tfrm_finanzuebersicht::gr_ausgabenRowChange() {
    const int r = gr_ausgaben->currentRow();
    if (!AusgabenListe.Zeilen || r < 0 || r >= AusgabenListe.Zeilen->RowCount())
        return;
    const auto& z = *AusgabenListe.Zeilen;
    const auto wert = [&](const char* feld) { return z.Value(r, z.IndexOf(QLatin1String(feld))); };
    TAusgabe a;
    a.ID = wert("ID").toInt();
    a.Firma = wert("Firma").toInt();
    a.Datum = wert("Datum").toDateTime().date();
    a.Ausgabenart = wert("Ausgabenart").toString();
    a.Konto = wert("Konto").toString();
    a.Betrag = wert("Betrag").toDouble();
    a.MwSt = wert("MwSt").toDouble();
    a.MwStB = wert("MwStB").toDouble();
    a.MwStC = wert("MwStC").toDouble();
    a.Zoll = wert("Zoll").toDouble();
    a.Zusatztextkurz = wert("Zusatztextkurz").toString();
    a.Zusatztextkurz2 = wert("Zusatztextkurz2").toString();
    a.Zusatztextkurz3 = wert("Zusatztextkurz3").toString();
    a.Zusatztextkurz4 = wert("Zusatztextkurz4").toString();
    a.Zusatztextlang = wert("Zusatztextlang").toString();
    Bearbeitung = a;
    AusgabeInFelder(a);
}

// Only prepares the entry; it is stored by btn_uebernehmenClick or on leaving the page. Without a
// loaded list it does nothing.
void Tfrm_finanzuebersicht::btn_neueAusgabeClick() {
    if (!AusgabenListe.Zeilen)
        return;
    Bearbeitung = NeueAusgabe(ed_standardkonto->text(), Now().date());
    AusgabeInFelder(*Bearbeitung);
    ed_ausgabenart->setFocus();
}

void Tfrm_finanzuebersicht::btn_uebernehmenClick() {
    if (!Bearbeitung)
        return;
    TAusgabe a = AusgabeAusFeldern();  // a bad amount or date stops here with its message
    AusgabeSpeichern(a);
    AusgabenLaden();
    btn_neueAusgabe->setFocus();
}

// The fields show the defaults of a new expense, but none is open: leaving the page stores
// nothing, and btn_uebernehmenClick does nothing until a row or a new expense is chosen.
void Tfrm_finanzuebersicht::btn_abbrechenClick() {
    Bearbeitung.reset();
    AusgabeInFelder(NeueAusgabe(ed_standardkonto->text(), Now().date()));
}

void Tfrm_finanzuebersicht::btn_positionloeschenClick() {
    const int r = gr_ausgaben->currentRow();
    if (!AusgabenListe.Zeilen || r < 0 || r >= AusgabenListe.Zeilen->RowCount())
        return;
    if (!AskYesNo(QStringLiteral("Ausgabe wirklich löschen?")))
        return;
    AusgabeLoeschen(AusgabenListe.Zeilen->Value(r, AusgabenListe.Zeilen->IndexOf(QStringLiteral("ID"))).toInt());
    // Also empties Bearbeitung; otherwise the deleted expense would still be open and be stored
    // again on leaving the page.
    AusgabenLaden();
}

void Tfrm_finanzuebersicht::closeEvent(QCloseEvent* event) {
    AusstehendeAusgabeBeenden();
    QDialog::closeEvent(event);
}

void RegisterFinanzuebersicht() {
    RegisterFormOpener(QStringLiteral("Tfrm_finanzuebersicht"), [](const QString& seite) {
        auto* f = new Tfrm_finanzuebersicht;
        frm_finanzuebersicht = f;
        // Shown before the page is chosen: the show event runs FormShow, which supplies the dates,
        // filters and columns that loading the expenses needs.
        f->show();
        if (seite == QLatin1String("ts_ausgaben")) {
            // selecting the page loads the expenses; already selected, the change handler is called directly
            if (f->pc_finanzen->currentWidget() == f->ts_ausgaben)
                f->pc_finanzenChange(f->pc_finanzen->indexOf(f->ts_ausgaben));
            else
                f->pc_finanzen->setCurrentWidget(f->ts_ausgaben);
        }
    });
}
