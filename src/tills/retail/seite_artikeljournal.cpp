#include "tills/retail/seite_artikeljournal.h"

#include "core/clock.h"
#include "core/data/query.h"
#include "core/data/sqlwindowmodel.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/report/report.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/spaltenbreiten.h"
#include "core/ui/frm_exportassistent.h"
#include "tills/retail/bondruck.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/kassenfelder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kGroessenspalte = 3;
constexpr int kBetragspalte = 6;
constexpr int kGruppensummenspalte = 9;
const QString kGeschlossen = QStringLiteral("1 = 2");

// A lookup: the row "all" (-1) first, then the rows of the statement, shown as "number;name".
void LookupFuellen(QComboBox* c, const QString& alle, TQuery& q, const QString& nummer, const QString& name) {
    const QSignalBlocker still(c);
    c->clear();
    c->addItem(QStringLiteral("-1;") + alle, -1);
    for (q.Open(); !q.Eof(); q.Next())
        c->addItem(q.AsString(nummer) + QLatin1Char(';') + q.AsString(name), q.AsInteger(nummer));
    c->setCurrentIndex(0);
}

// The chosen value of a lookup; -1 when none.
int Gewaehlt(const QComboBox* c) {
    const QVariant v = c->currentData();
    return v.isValid() ? v.toInt() : -1;
}
} // namespace

namespace {
TJournalKasse Laden(Tfrm_barverkauf& k) {
    TJournalKasse j;
    j.Kassa = [&k] {
        int kassa = 0;
        if (!ToInteger(k.Einstellungen1().ed_kassanummer->text(), kassa))
            throw ETestException(QStringLiteral("Kassennummer muß eine Zahl sein!"));
        return kassa;
    };
    j.SteuerbefreiteKlasseD = [&k] { return k.Einstellungen3().cb_steuerbefreiteArtikelBeruecksichtigen->isChecked(); };
    j.Drucke = [&k](const TJournalFilter& f, int kunde, bool vorschau) {
        TJournaldruck d;
        d.E = k.Einstellungen();
        d.Filter = f;
        d.KundeGewaehlt = kunde != -1;
        const auto& b = d.E.BonDrucker;
        d.Ziel.Drucker = b.cb_drucker;
        d.Ziel.Papier = b.cb_papier;
        d.Ziel.Zufuhr = b.cb_zufuhr;
        d.Ziel.Kopien = 1;
        d.Ziel.Ziel = vorschau ? TKassenDruck::TZiel::Vorschau : TKassenDruck::TZiel::Drucker;
        TReport rp_journal;
        TakeReportPdfDrucke();  // files of an earlier print are not this one's
        const bool gedruckt = DruckeArtikeljournal(rp_journal, d);
        // Printed to the "PDF-Datei" printer: the user is told which file to look for.
        const QStringList dateien = TakeReportPdfDrucke();
        if (gedruckt && !dateien.isEmpty())
            ShowMessage(DateiErstelltText(dateien));
    };
    return j;
}
} // namespace

TSeiteArtikeljournal::TSeiteArtikeljournal(Tfrm_barverkauf& kasse, QWidget* parent) : TSeiteArtikeljournal(Laden(kasse), parent) {}

TSeiteArtikeljournal::TSeiteArtikeljournal(TJournalKasse kasse, QWidget* parent) : QWidget(parent), m_k(std::move(kasse)) {
    setObjectName(QStringLiteral("ts_journal"));
    auto* v = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    ed_vondatumj = Named<QDateEdit>(this, "ed_vondatumj");
    ed_bisdatumj = Named<QDateEdit>(this, "ed_bisdatumj");
    for (QDateEdit* d : {ed_vondatumj, ed_bisdatumj}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    ed_vonzeit = Named<QTimeEdit>(this, "ed_vonzeit");
    ed_biszeit = Named<QTimeEdit>(this, "ed_biszeit");
    for (QTimeEdit* t : {ed_vonzeit, ed_biszeit})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    ed_vonzeit->setTime(QTime(0, 0, 0));
    ed_biszeit->setTime(QTime(23, 59, 59));
    btn_heute = MakeButton(this, "btn_heute", QStringLiteral("Heute"));
    btn_journalneu = MakeButton(this, "btn_journalneu", QStringLiteral("Journaldaten neu anzeigen"));
    kopf->addWidget(new QLabel(QStringLiteral("Zeitraum von:"), this));
    kopf->addWidget(ed_vondatumj);
    kopf->addWidget(ed_vonzeit);
    kopf->addWidget(new QLabel(QStringLiteral("bis:"), this));
    kopf->addWidget(ed_bisdatumj);
    kopf->addWidget(ed_biszeit);
    kopf->addWidget(btn_heute);
    kopf->addWidget(btn_journalneu);
    kopf->addStretch(1);
    v->addLayout(kopf);

    auto* filter = new QHBoxLayout;
    pnl_kundenfilter = Named<QWidget>(this, "pnl_kundenfilter");
    auto* kf = new QFormLayout(pnl_kundenfilter);
    ed_kundenwahl = Named<QComboBox>(pnl_kundenfilter, "ed_kundenwahl");
    ed_gruppenwahl = Named<QComboBox>(pnl_kundenfilter, "ed_gruppenwahl");
    // filled as the page shows: each box takes the width of its longest entry as the entries arrive
    for (QComboBox* c : {ed_kundenwahl, ed_gruppenwahl})
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    kf->addRow(QStringLiteral("Journal nach Kunden filtern"), ed_kundenwahl);
    kf->addRow(QStringLiteral("nach Gruppe filtern"), ed_gruppenwahl);
    pnl_kundenfilter->hide();
    filter->addWidget(pnl_kundenfilter);
    rg_steuerpflichtige = new TRadioGroup(QStringLiteral("Artikel"),
                                          {QStringLiteral("Alle"), QStringLiteral("Steuerpflichtige"), QStringLiteral("Nicht Steuerpflichtige")}, this);
    rg_steuerpflichtige->setObjectName(QStringLiteral("rg_steuerpflichtige"));
    rg_steuerpflichtige->SetItemIndex(0);
    rg_steuerpflichtige->hide();
    filter->addWidget(rg_steuerpflichtige);
    filter->addStretch(1);
    v->addLayout(filter);

    qry_journal = new TSqlWindowModel(MainDb(), this);
    qry_journal->setObjectName(QStringLiteral("qry_journal"));
    gr_journal = Named<TFensterGrid>(this, "gr_journal");
    v->addWidget(gr_journal, 1);

    auto* fuss = new QHBoxLayout;
    btn_kassajournalvorschau = MakeButton(this, "btn_kassajournalvorschau", QStringLiteral("Vorschau"));
    btn_kassajournaldruck = MakeButton(this, "btn_kassajournaldruck", QStringLiteral("Drucken"));
    btn_export = MakeButton(this, "btn_export", QStringLiteral("Export"));
    for (QPushButton* b : {btn_kassajournalvorschau, btn_kassajournaldruck, btn_export})
        fuss->addWidget(b);
    fuss->addStretch(1);
    fuss->addWidget(new QLabel(QStringLiteral("Gesamt"), this));
    ed_gesamt_journal = new TBetragsFeld(this, "ed_gesamt_journal");
    fuss->addWidget(ed_gesamt_journal);
    v->addLayout(fuss);

    // A closed journal still names its parameters.
    TJournalFilter geschlossen;
    geschlossen.Gastro = m_k.Gastro;
    const TAbrechnungsListe leer = JournalListe(geschlossen);
    qry_journal->SetTable(leer.Tabelle, {QStringLiteral("Zeile")});
    m_leer = leer.Parameter;
    qry_journal->SetSpalten({{QStringLiteral("Barverkauf_nr"), QStringLiteral("Re.Nr.")},
                             {QStringLiteral("Erfassung"), QStringLiteral("Erfassung")},
                             {QStringLiteral("Artikel"), QStringLiteral("Artikel Nr.")},
                             {QStringLiteral("GroessenBezeichnung"), QStringLiteral("Größe")},
                             {QStringLiteral("Name_AR"), QStringLiteral("Artikel")},
                             {QStringLiteral("Menge"), QStringLiteral("Menge")},
                             {QStringLiteral("Betrag"), QStringLiteral("Betrag")},
                             {QStringLiteral("MwStProzent"), QStringLiteral("MwSt %")},
                             {QStringLiteral("Name_AG"), QStringLiteral("Artikelgruppe")},
                             {QStringLiteral("ArtikelGruppenSumme"), QStringLiteral("Gruppensumme")}});
    qry_journal->SetZusatzfelder({QStringLiteral("Preis"), QStringLiteral("Rabatt"), QStringLiteral("KundeBruttoNetto"), QStringLiteral("ArtikelKlasse"),
                                  QStringLiteral("NichtSteuerpflichtig"), QStringLiteral("Artikelgruppe"), QStringLiteral("Flag")});
    qry_journal->Rollen = [this](const TSqlWindowModel&, int row, int column, int role) -> QVariant {
        if (role != Qt::DisplayRole)
            return {};
        if (column == kBetragspalte)
            return Betrag(row);
        if (column == kGruppensummenspalte)
            return qry_journal->Value(row, QStringLiteral("Flag")).toInt() == 1
                       ? m_summen.Gruppen.value(qry_journal->Value(row, QStringLiteral("Artikelgruppe")).toInt())
                       : 0.0;
        return {};
    };
    gr_journal->SetFenster(qry_journal);
    // the entry time reads whole beside the numbers; the article's name takes what is left
    SpaltenNachInhalt(gr_journal, QStringLiteral("Artikel"));
    gr_journal->SortierenErlaubt = [](int column) {
        if (column != kBetragspalte)
            return true;
        ShowMessage(kNichtSortierbar);
        return false;
    };
    Schliessen();

    connect(btn_heute, &QPushButton::clicked, this, &TSeiteArtikeljournal::btn_heuteClick);
    connect(btn_journalneu, &QPushButton::clicked, this, &TSeiteArtikeljournal::btn_journalneuClick);
    connect(ed_kundenwahl, QOverload<int>::of(&QComboBox::activated), this, [this](int) { ed_kundenwahlCloseUp(); });
    connect(ed_gruppenwahl, QOverload<int>::of(&QComboBox::activated), this, [this](int) { ed_gruppenwahlCloseUp(); });
    connect(btn_kassajournalvorschau, &QPushButton::clicked, this, [this] { btn_kassajournalvorschauClick(true); });
    connect(btn_kassajournaldruck, &QPushButton::clicked, this, [this] { btn_kassajournalvorschauClick(false); });
    connect(btn_export, &QPushButton::clicked, this, &TSeiteArtikeljournal::btn_exportClick);
    connect(rg_steuerpflichtige, &TRadioGroup::Click, this, &TSeiteArtikeljournal::btn_journalneuClick);
    connect(qry_journal, &QAbstractItemModel::modelReset, this, &TSeiteArtikeljournal::GroessenspalteAnwenden);
}

void TSeiteArtikeljournal::SetzeGroessenspalte(bool sichtbar) {
    m_groesse = sichtbar;
    GroessenspalteAnwenden();
}

void TSeiteArtikeljournal::GroessenspalteAnwenden() {
    gr_journal->setColumnHidden(kGroessenspalte, !m_groesse);
}

TJournalFilter TSeiteArtikeljournal::Filter() const {
    TJournalFilter f = JournalZeitraum(ed_vondatumj->date(), ed_vonzeit->time(), ed_bisdatumj->date(), ed_biszeit->time());
    f.Firma = Session().CurrentFirma;
    f.Kassa = m_k.Kassa();
    f.Gastro = m_k.Gastro;
    const bool filterbar = !pnl_kundenfilter->isHidden();
    if (filterbar && Gewaehlt(ed_gruppenwahl) != -1)
        f.VonGruppe = f.BisGruppe = Gewaehlt(ed_gruppenwahl);
    if (filterbar && Gewaehlt(ed_kundenwahl) != -1)
        f.VonKunde = f.BisKunde = Gewaehlt(ed_kundenwahl);
    if (!rg_steuerpflichtige->isHidden())
        f.Steuer = std::max(0, rg_steuerpflichtige->ItemIndex());
    return f;
}

TBonKontext TSeiteArtikeljournal::Kontext() const {
    return JournalKontext(Session().CurrentFirma, m_k.SteuerbefreiteKlasseD());
}

double TSeiteArtikeljournal::Betrag(int row) const {
    const TSqlWindowModel& m = *qry_journal;
    return JournalBetrag(m.Value(row, QStringLiteral("Preis")).toDouble(), m.Value(row, QStringLiteral("Menge")).toDouble(),
                         m.Value(row, QStringLiteral("Rabatt")).toDouble(), m.Value(row, QStringLiteral("KundeBruttoNetto")).toInt(),
                         m.Value(row, QStringLiteral("ArtikelKlasse")).toInt(), m.Value(row, QStringLiteral("NichtSteuerpflichtig")).toInt() == 1,
                         m_kontext);
}

void TSeiteArtikeljournal::LookupsOeffnen() {
    TQuery kunden(MainDb(), QStringLiteral("select Kunde, Name_KU from Kundenstamm where Firma = :pfirma order by Kunde"));
    kunden.Param(QStringLiteral("pfirma"), Session().CurrentFirma);
    LookupFuellen(ed_kundenwahl, QStringLiteral("alle Kunden anzeigen"), kunden, QStringLiteral("Kunde"), QStringLiteral("Name_KU"));
    TQuery gruppen(MainDb(), QStringLiteral("select Artikelgruppe, Name_AG from Artikelgruppen order by Artikelgruppe"));
    LookupFuellen(ed_gruppenwahl, QStringLiteral("alle Gruppen anzeigen"), gruppen, QStringLiteral("Artikelgruppe"), QStringLiteral("Name_AG"));
}

void TSeiteArtikeljournal::Aktivieren(bool vollerZugriff) {
    LookupsOeffnen();
    if (vollerZugriff)
        btn_heuteClick();
}

void TSeiteArtikeljournal::Schliessen() {
    qry_journal->SetFilter(kGeschlossen, m_leer);
    qry_journal->Refresh();
    m_offen = false;
    m_summen = TJournalSummen();
    ed_kundenwahl->clear();
    ed_gruppenwahl->clear();
}

void TSeiteArtikeljournal::btn_heuteClick() {
    // Today only: from today's start time up to today's end time.
    ed_vondatumj->setDate(Now().date());
    ed_bisdatumj->setDate(Now().date());
    btn_journalneuClick();
}

void TSeiteArtikeljournal::btn_journalneuClick() {
    ed_gesamt_journal->SetWert(0);
    const TJournalFilter f = Filter();
    m_kontext = Kontext();
    m_summen = JournalSummen(f, m_kontext);
    // The tax filter is part of the statement, so the table is set anew with it.
    const TAbrechnungsListe l = JournalListe(f);
    qry_journal->SetTable(l.Tabelle, {QStringLiteral("Zeile")});
    qry_journal->SetFilter(QString(), l.Parameter);
    qry_journal->SetSort(QStringLiteral("Zeile  ASC"));
    gr_journal->Aktualisieren({}, 0);
    m_offen = true;
    ed_gesamt_journal->SetWert(m_summen.Gesamt);
}

void TSeiteArtikeljournal::ed_kundenwahlCloseUp() {
    try {
        btn_journalneuClick();
    } catch (const std::exception&) {
        // A choice in the lookup reloads quietly; the buttons report errors.
    }
}

void TSeiteArtikeljournal::ed_gruppenwahlCloseUp() { ed_kundenwahlCloseUp(); }

void TSeiteArtikeljournal::cb_steuerbefreiteArtikelBeruecksichtigenClick(bool an) {
    rg_steuerpflichtige->setVisible(an);
    rg_steuerpflichtige->SetItemIndex(0);
}

void TSeiteArtikeljournal::btn_kassajournalvorschauClick(bool vorschau) {
    if (!m_offen)
        return;
    m_k.Drucke(Filter(), Gewaehlt(ed_kundenwahl), vorschau);
}

void TSeiteArtikeljournal::btn_exportClick() {
    if (!m_offen || qry_journal->RowCount() == 0)
        return;
    const QList<TExportSpalte> spalten = {{QStringLiteral("Barverkauf_nr"), QStringLiteral("Re.Nr."), TSpaltenart::Ganzzahl},
                                          {QStringLiteral("Erfassung"), QStringLiteral("Erfassung"), TSpaltenart::DatumZeit},
                                          {QStringLiteral("Artikel"), QStringLiteral("Artikel Nr."), TSpaltenart::Text},
                                          {QStringLiteral("GroessenBezeichnung"), QStringLiteral("Größe"), TSpaltenart::Text},
                                          {QStringLiteral("Name_AR"), QStringLiteral("Artikel"), TSpaltenart::Text},
                                          {QStringLiteral("Menge"), QStringLiteral("Menge"), TSpaltenart::Zahl},
                                          {QStringLiteral("Betrag"), QStringLiteral("Betrag"), TSpaltenart::Betrag},
                                          {QStringLiteral("MwStProzent"), QStringLiteral("MwSt %"), TSpaltenart::Zahl},
                                          {QStringLiteral("Name_AG"), QStringLiteral("Artikelgruppe"), TSpaltenart::Text},
                                          {QStringLiteral("ArtikelGruppenSumme"), QStringLiteral("Gruppensumme"), TSpaltenart::Betrag}};
    TExportQuelle quelle;
    quelle.Zeilen = [this] { return qry_journal->RowCount(); };
    quelle.Wert = [this](int row, const QString& feld) -> QVariant {
        if (feld == QLatin1String("Betrag"))
            return Betrag(row);
        if (feld == QLatin1String("ArtikelGruppenSumme"))
            return qry_journal->data(qry_journal->index(row, kGruppensummenspalte));
        return qry_journal->Value(row, feld);
    };
    TExportOptionen o;
    ExportAssistent(this, spalten, quelle, o);
}
