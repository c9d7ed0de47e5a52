#include "reports/seite_statistik.h"
#include "core/ui/spaltenbreiten.h"

#include "core/data/query.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/session.h"
#include "core/rules/report_format.h"
#include "core/ui/controls.h"
#include "core/ui/feldbreite.h"
#include "core/ui/frm_exportassistent.h"
#include "reports/statistikbericht.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QLocale>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

TReportDevice TStatistikSeite::BerichtGeraet = TReportDevice::Screen;
QString TStatistikSeite::BerichtDatei;
std::function<int(QWidget*, const QList<TExportSpalte>&, const TExportQuelle&, TExportOptionen&)> TStatistikSeite::Assistent;
std::function<void(QChartView*)> TStatistikSeite::ChartVorschau;

namespace {

bool IstArtikel(TStatistikArt art) { return art == TStatistikArt::Artikel; }

// The control names of the two pages.
struct TSeitenNamen {
    const char *vondatum, *bisdatum, *gruppenwahl, *gruppe, *bewertung, *berechnen, *grid, *einzelwert, *gesamtwert, *chartEinzeln,
        *chartGesamt, *druckEinzeln, *druckGesamt, *drucken, *monate, *exportKnopf, *innen, *uebersicht;
};
const TSeitenNamen kArtikelNamen{"ed_vondatum_artikel", "ed_bisdatum_artikel", "rg_artikelgruppe", "ed_artikelgruppe",
                                 "rg_bewertung_artikel", "btn_artikel", "gr_artikelstatistik", "rg_artikel", "rg_gesamt_a",
                                 "ch_artikel", "ch_gesamt_a", "btn_print_ch_artikel", "btn_print_ch_gesamt_a", "btn_drucken_a",
                                 "cb_monate_a", "btn_exportstatistikA", "pc_artikelstatistik", "ts_uebersicht_a"};
const TSeitenNamen kKundenNamen{"ed_vondatum_kunde", "ed_bisdatum_kunde", "rg_kundengruppe", "ed_kundengruppe",
                                "rg_bewertung_kunde", "btn_kunde", "gr_kundenstatistik", "rg_kunde", "rg_gesamt_k",
                                "ch_kunde", "ch_gesamt_k", "btn_print_ch_kunde", "btn_print_ch_gesamt_k", "btn_drucken_k",
                                "cb_monate_k", "btn_exportstatistikK", "pc_kundenstatistik", "ts_uebersicht_k"};

const QString kDatum = QStringLiteral("dd.MM.yyyy");
const QString kZahl = QStringLiteral(",0.00;-,0.00");

QDate Datum(const QLineEdit* ed) { return StatistikDatum(ed->text()); }

// The month names under the plot, each whole: where every month's name does not fit beside the next, only
// every second, third, ... month is named, so no name is cut or runs into its neighbour. A name seen before
// (the same month a year later) gets trailing blanks, which do not show: the axis keeps each label once.
void MonateBeschriften(QCategoryAxis* achse, const QStringList& namen, double breite) {
    const QFontMetrics fm(achse->labelsFont());
    int weiteste = 1;
    for (const QString& n : namen)
        weiteste = std::max(weiteste, fm.horizontalAdvance(n));
    const int anzahl = int(namen.size());
    // The chart gives each name the plot's width shared among the names and one more place, less a padding of
    // 4 px each side; a name wider than that it cuts to "D...".
    auto passt = [&](int schritt) {
        const int genannt = (anzahl + schritt - 1) / schritt;
        return breite / (genannt + 1) - 2 * 4 - 2 >= weiteste;
    };
    int schritt = 1;
    if (anzahl > 0 && breite > 0)
        while (schritt < anzahl && !passt(schritt))
            ++schritt;
    if (achse->property("schritt").toInt() == schritt && achse->count() > 0)
        return;
    achse->setProperty("schritt", schritt);
    for (const QString& l : achse->categoriesLabels())
        achse->remove(l);
    QHash<QString, int> gesehen;
    for (int i = 0; i < anzahl; i += schritt) {
        const int schon = gesehen[namen[i]]++;
        achse->append(namen[i] + QString(schon, QLatin1Char(' ')), i);
    }
}

QChartView* NeuesChart(QWidget* parent, const char* name, const QString& titel) {
    auto* c = new QChart;
    c->setTitle(titel);
    c->legend()->setAlignment(Qt::AlignBottom);
    auto* v = Named<QChartView>(parent, name, c);
    v->setRenderHint(QPainter::Antialiasing);
    v->setMinimumSize(360, 220);
    return v;
}

}  // namespace

// ---- list model ---------------------------------------------------------------------------------------------

TStatistikModell::TStatistikModell(TStatistikArt art, QObject* parent) : QAbstractTableModel(parent), m_art(art) {}

void TStatistikModell::Setze(QList<TStatistikZeile> zeilen) {
    beginResetModel();
    m_zeilen = std::move(zeilen);
    endResetModel();
}

QStringList TStatistikModell::Felder() const {
    return {IstArtikel(m_art) ? QStringLiteral("Artikel") : QStringLiteral("Kunde"), IstArtikel(m_art) ? QStringLiteral("Name_AR") : QStringLiteral("Name_KU"),
            QStringLiteral("Nettoerloes"), QStringLiteral("VariableKosten"), QStringLiteral("Menge"), QStringLiteral("Gewinn")};
}

QVariant TStatistikModell::Wert(int zeile, const QString& feld) const {
    if (zeile < 0 || zeile >= m_zeilen.size())
        return {};
    const TStatistikZeile& z = m_zeilen[zeile];
    switch (Felder().indexOf(feld)) {
    case 0:
        return IstArtikel(m_art) ? QVariant(z.Nummer) : QVariant(z.Nummer.toInt());
    case 1:
        return z.Name;
    case 2:
        return z.Nettoerloes;
    case 3:
        return z.VariableKosten;
    case 4:
        return z.Menge;
    case 5:
        return z.Gewinn;
    default:
        return {};
    }
}

QVariant TStatistikModell::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole && index.column() >= 2)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const QVariant v = Wert(index.row(), Felder().value(index.column()));
    return index.column() >= 2 ? QVariant(FormatFloat(kZahl, v.toDouble())) : v;
}

QVariant TStatistikModell::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole || o != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, o, role);
    const QStringList titel{Felder().value(0), QStringLiteral("Name"), QStringLiteral("Umsatz"), QStringLiteral("var. Kosten"), QStringLiteral("Menge"),
                            QStringLiteral("Deck.Beitrag")};
    return titel.value(section);
}

// ---- group look-up ------------------------------------------------------------------------------------------

TGruppenLookup::TGruppenLookup(TStatistikArt art, QWidget* parent) : QComboBox(parent), m_art(art) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    auto* liste = new QTableView(this);
    liste->horizontalHeader()->hide();
    liste->verticalHeader()->hide();
    liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    setModel(new QStandardItemModel(0, 2, this));
    setView(liste);
    setModelColumn(1);  // the edit holds the number
    setEditText(QStringLiteral("0"));
    connect(this, &QComboBox::activated, this, [this](int) { Q_EMIT CloseUp(); });
}

void TGruppenLookup::showPopup() {
    // The groups are read when the list opens, so a group added meanwhile is there.
    const QString text = currentText();
    auto* m = static_cast<QStandardItemModel*>(model());
    m->removeRows(0, m->rowCount());
    const bool artikel = IstArtikel(m_art);
    TQuery q(MainDb(), artikel ? QStringLiteral("select Artikelgruppe, Name_AG from Artikelgruppen order by Name_AG, Artikelgruppe")
                               : QStringLiteral("select Kundengruppe, Name_KG from Kundengruppen order by Name_KG, Kundengruppe"));
    for (q.Open(); !q.Eof(); q.Next())
        m->appendRow({new QStandardItem(q.AsString(artikel ? QStringLiteral("Name_AG") : QStringLiteral("Name_KG"))),
                      new QStandardItem(q.AsString(artikel ? QStringLiteral("Artikelgruppe") : QStringLiteral("Kundengruppe")))});
    setCurrentIndex(findText(text));
    setEditText(text);
    QComboBox::showPopup();
}

void TGruppenLookup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        RunGuarded([this] { showPopup(); });
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

// ---- page ---------------------------------------------------------------------------------------------------

TStatistikSeite::TStatistikSeite(TStatistikArt art, QWidget* parent) : QWidget(parent), m_art(art) {
    const bool artikel = IstArtikel(art);
    const TSeitenNamen& n = artikel ? kArtikelNamen : kKundenNamen;
    setObjectName(artikel ? QStringLiteral("ts_artikelstatistik") : QStringLiteral("ts_kundenstatistik"));
    setWindowTitle(artikel ? QStringLiteral("Artikelstatistik") : QStringLiteral("Kundenstatistik"));

    Innen = Named<QTabWidget>(this, n.innen);
    Uebersicht = Named<QWidget>(Innen, n.uebersicht);
    Innen->addTab(Uebersicht, QStringLiteral("Übersicht"));
    (new QVBoxLayout(this))->addWidget(Innen);

    QWidget* u = Uebersicht;
    Vondatum = MakeEdit(u, n.vondatum, QStringLiteral("01.01.2000"));
    Bisdatum = MakeEdit(u, n.bisdatum, QStringLiteral("31.12.2099"));
    Gruppenwahl = Named<TRadioGroup>(u, n.gruppenwahl, artikel ? QStringLiteral("Artikelruppen") : QStringLiteral("Kundengruppen"),
                                     QStringList{QStringLiteral("Alle"), QStringLiteral("Spez.")});
    Gruppenwahl->SetItemIndex(0);
    Gruppe = new TGruppenLookup(art, u);
    Gruppe->setObjectName(QString::fromLatin1(n.gruppe));
    Bewertung = Named<TRadioGroup>(u, n.bewertung,
                                   artikel ? QStringLiteral("Artikelstatistikliste gereiht nach") : QStringLiteral("Kundenstatistikliste gereiht nach"),
                                   QStringList{QStringLiteral("Name"), artikel ? QStringLiteral("De.Be.") : QStringLiteral("De.Bei."),
                                               QStringLiteral("Umsatz"), QStringLiteral("Menge")});
    Bewertung->SetItemIndex(srDeckungsbeitrag);
    Berechnen = MakeButton(u, n.berechnen, QStringLiteral("Statistik berechnen"));
    Grid = Named<QTableView>(u, n.grid);
    Modell = new TStatistikModell(art, Grid);
    Grid->setModel(Modell);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setAlternatingRowColors(true);
    SpaltenNachInhalt(Grid);
    EinzelWert = Named<TRadioGroup>(u, n.einzelwert, QString(),
                                    QStringList{QStringLiteral("Deckungsbeitrag"), QStringLiteral("Umsatz"), QStringLiteral("Menge")});
    EinzelWert->SetItemIndex(swUmsatz);
    GesamtWert = Named<TRadioGroup>(u, n.gesamtwert, QString(),
                                    QStringList{QStringLiteral("Decku.Beitrag"), QStringLiteral("Umsatz"), QStringLiteral("Menge")});
    GesamtWert->SetItemIndex(swUmsatz);
    ChartEinzeln = NeuesChart(u, n.chartEinzeln, artikel ? QStringLiteral("Umsatzverlauf Artikel") : QStringLiteral("Umsatzverlauf Kunde"));
    ChartGesamt = NeuesChart(u, n.chartGesamt, QStringLiteral("Umsatzverlauf Gesamt"));
    DruckChartEinzeln = MakeButton(u, n.druckEinzeln, QString());
    DruckChartGesamt = MakeButton(u, n.druckGesamt, QString());
    for (QPushButton* b : {DruckChartEinzeln, DruckChartGesamt}) {
        b->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        b->setToolTip(QStringLiteral("Druckvorschau"));
    }
    Drucken = MakeButton(u, n.drucken, artikel ? QStringLiteral("Artikelstatistik drucken") : QStringLiteral("Kundenstatistik drucken"));
    Monate = MakeCheck(u, n.monate, QStringLiteral("Monatsverlauf andrucken"));
    Export = MakeButton(u, n.exportKnopf, QStringLiteral("Export Statistik"));

    // Left: range, groups, order and the list; right: the two charts with their choices.
    auto* links = new QVBoxLayout;
    auto* zeitraum = new QGridLayout;
    zeitraum->addWidget(new QLabel(QStringLiteral("Zeitraum"), u), 0, 0, 1, 2);
    zeitraum->addWidget(new QLabel(QStringLiteral("von"), u), 1, 0);
    zeitraum->addWidget(Vondatum, 1, 1);
    zeitraum->addWidget(new QLabel(QStringLiteral("bis"), u), 2, 0);
    zeitraum->addWidget(Bisdatum, 2, 1);
    auto* oben = new QHBoxLayout;
    oben->addLayout(zeitraum);
    auto* gruppen = new QVBoxLayout;
    gruppen->addWidget(Gruppenwahl);
    gruppen->addWidget(Gruppe);
    oben->addLayout(gruppen);
    oben->addWidget(Bewertung);
    links->addLayout(oben);
    links->addWidget(Berechnen);
    links->addWidget(Grid, 1);
    auto* unten = new QHBoxLayout;
    unten->addWidget(Drucken);
    unten->addWidget(Monate);
    unten->addStretch();
    unten->addWidget(Export);
    links->addLayout(unten);
    // The dates whole; the value choices of the charts in one row each, so both charts fit a screen 700 px high.
    for (QLineEdit* e : {Vondatum, Bisdatum})
        ZeigtGanz(e, QStringLiteral("00.00.0000"));
    for (TRadioGroup* g : {EinzelWert, GesamtWert})
        if (auto* reihe = qobject_cast<QBoxLayout*>(g->layout()))
            reihe->setDirection(QBoxLayout::LeftToRight);
    auto* rechts = new QGridLayout;
    rechts->addWidget(EinzelWert, 0, 0);
    rechts->addWidget(DruckChartEinzeln, 0, 1, Qt::AlignTop);
    rechts->addWidget(ChartEinzeln, 1, 0, 1, 2);
    rechts->addWidget(GesamtWert, 2, 0);
    rechts->addWidget(DruckChartGesamt, 2, 1, Qt::AlignTop);
    rechts->addWidget(ChartGesamt, 3, 0, 1, 2);
    auto* alles = new QHBoxLayout(u);
    alles->addLayout(links, 3);
    alles->addLayout(rechts, 2);

    const auto geschuetzt = [this](void (TStatistikSeite::*slot)()) { return [this, slot] { RunGuarded([this, slot] { (this->*slot)(); }); }; };
    connect(Vondatum, &QLineEdit::editingFinished, this, &TStatistikSeite::VondatumExit);
    connect(Bisdatum, &QLineEdit::editingFinished, this, &TStatistikSeite::BisdatumExit);
    connect(Berechnen, &QPushButton::clicked, this, geschuetzt(&TStatistikSeite::BerechnenClick));
    connect(Bewertung, &TRadioGroup::Click, this, geschuetzt(&TStatistikSeite::BerechnenClick));
    connect(Gruppenwahl, &TRadioGroup::Click, this, geschuetzt(&TStatistikSeite::BerechnenClick));
    connect(Gruppe, &TGruppenLookup::CloseUp, this, [this] {
        if (Gruppenwahl->ItemIndex() == 1)
            RunGuarded([this] { BerechnenClick(); });
    });
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, geschuetzt(&TStatistikSeite::ListeZeileGewechselt));
    connect(EinzelWert, &TRadioGroup::Click, this, geschuetzt(&TStatistikSeite::EinzelWertClick));
    connect(GesamtWert, &TRadioGroup::Click, this, geschuetzt(&TStatistikSeite::GesamtWertClick));
    connect(DruckChartEinzeln, &QPushButton::clicked, this, [this] { RunGuarded([this] { DruckChartClick(ChartEinzeln); }); });
    connect(DruckChartGesamt, &QPushButton::clicked, this, [this] { RunGuarded([this] { DruckChartClick(ChartGesamt); }); });
    connect(Drucken, &QPushButton::clicked, this, geschuetzt(&TStatistikSeite::DruckenClick));
    connect(Export, &QPushButton::clicked, this, geschuetzt(&TStatistikSeite::ExportClick));
}

void TStatistikSeite::SetzeZeitraum(const QDate& heute) {
    Vondatum->setText(heute.addDays(-365).toString(kDatum));
    Bisdatum->setText(heute.toString(kDatum));
    BisdatumExit();
    VondatumExit();
}

void TStatistikSeite::VondatumExit() {
    const QDate d = Datum(Vondatum);
    if (d.isValid())
        Vondatum->setText(QDate(d.year(), d.month(), 1).toString(kDatum));
}

void TStatistikSeite::BisdatumExit() {
    const QDate d = Datum(Bisdatum);
    if (d.isValid())
        Bisdatum->setText(QDate(d.year(), d.month(), d.daysInMonth()).toString(kDatum));
}

TGruppenbereich TStatistikSeite::SeitenGruppen() const { return GruppenbereichAus(m_art, Gruppenwahl->ItemIndex() == 1, Gruppe->currentText()); }

TMonatsbereich TStatistikSeite::SeitenMonate() const {
    const QDate von = Datum(Vondatum);
    if (!von.isValid())
        throw ETestException(QStringLiteral("kein gültiges von Datum!"));
    const QDate bis = Datum(Bisdatum);
    if (!bis.isValid())
        throw ETestException(QStringLiteral("kein gültiges bis Datum!"));
    return {MonatsSchluessel(von), MonatsSchluessel(bis)};
}

void TStatistikSeite::BerechnenClick() {
    if (m_fuellt)
        return;
    // every check before anything changes, so a bad input leaves list and charts as they were
    const TGruppenbereich gruppen = SeitenGruppen();
    const TMonatsbereich monate = MonatsbereichAus(Vondatum->text(), Bisdatum->text());
    const auto reihung = TStatistikReihung(std::clamp(Bewertung->ItemIndex(), 0, 3));
    Modell->Setze(StatistikListe(m_art, Session().CurrentFirma, monate, gruppen, reihung));
    FillChartGesamt(TStatistikWert(std::clamp(GesamtWert->ItemIndex(), 0, 2)));
    if (Modell->rowCount() > 0)
        Grid->setCurrentIndex(Modell->index(0, 0));  // the chart follows the current row
    else
        ListeZeileGewechselt();
}

void TStatistikSeite::ListeZeileGewechselt() {
    const int zeile = Grid->currentIndex().row();
    const QString nummer = zeile >= 0 && zeile < Modell->Zeilen().size() ? Modell->Zeilen()[zeile].Nummer : QString();
    FillChartEinzeln(nummer, TStatistikWert(std::clamp(EinzelWert->ItemIndex(), 0, 2)));
}

namespace {
// Marks a chart fill as running for its scope, whatever way it is left.
struct TFuellung {
    explicit TFuellung(bool& laeuft) : m_laeuft(laeuft) { m_laeuft = true; }
    ~TFuellung() { m_laeuft = false; }
    bool& m_laeuft;
};
}  // namespace

void TStatistikSeite::FillChartEinzeln(const QString& nummer, TStatistikWert wert) {
    if (m_fuellt)
        return;
    TFuellung f(m_fuellt);
    m_einzeln = ::ChartEinzeln(m_art, Session().CurrentFirma, nummer, wert, SeitenMonate());
    Zeichne(ChartEinzeln, m_einzeln);
}

void TStatistikSeite::FillChartGesamt(TStatistikWert wert) {
    if (m_fuellt)
        return;
    TFuellung f(m_fuellt);
    m_gesamt = ::ChartGesamt(m_art, Session().CurrentFirma, wert, SeitenMonate(), SeitenGruppen(), Session().CurrentWaehrungskuerzel);
    Zeichne(ChartGesamt, m_gesamt);
}

void TStatistikSeite::EinzelWertClick() {
    if (Modell->rowCount() > 0)
        ListeZeileGewechselt();
}

void TStatistikSeite::GesamtWertClick() { FillChartGesamt(TStatistikWert(std::clamp(GesamtWert->ItemIndex(), 0, 2))); }

void TStatistikSeite::Zeichne(QChartView* view, const TChartDaten& daten) {
    QChart* c = view->chart();
    c->removeAllSeries();
    for (QAbstractAxis* a : c->axes()) {
        c->removeAxis(a);
        delete a;
    }
    c->setTitle(daten.Titel.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    // The value axis writes its numbers as the program does ("0,75"), not in the C format.
    c->setLocale(QLocale());
    c->setLocalizeNumbers(true);
    auto* serie = new QLineSeries;
    auto* vorjahr = new QLineSeries;
    serie->setName(daten.Serie);
    vorjahr->setName(daten.SerieVorjahr);
    serie->setPen(QPen(Qt::red, 2));
    vorjahr->setPen(QPen(Qt::darkGreen, 2));
    double hoechst = 0.0;
    auto* monate = new QCategoryAxis;
    monate->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    QStringList namen;
    for (int i = 0; i < daten.Punkte.size(); ++i) {
        const TChartPunkt& p = daten.Punkte[i];
        serie->append(i, p.Wert);
        vorjahr->append(i, p.Vorjahr);
        hoechst = std::max({hoechst, p.Wert, p.Vorjahr});
        namen << MonatsName(p.Monat);
    }
    c->addSeries(serie);
    c->addSeries(vorjahr);
    monate->setRange(-0.5, std::max(0.5, daten.Punkte.size() - 0.5));
    monate->setStartValue(-0.5);
    MonateBeschriften(monate, namen, c->plotArea().width());
    // The names are spaced anew whenever the plot changes its width (the window grows, the legend moves).
    QObject::connect(c, &QChart::plotAreaChanged, monate, [monate, namen](const QRectF& flaeche) {
        MonateBeschriften(monate, namen, flaeche.width());
    });
    auto* werte = new QValueAxis;
    // the value axis starts at 0 and follows the data upwards; points below 0 fall below its start
    werte->setRange(0.0, hoechst > 0.0 ? hoechst : 1.0);
    c->addAxis(monate, Qt::AlignBottom);
    c->addAxis(werte, Qt::AlignLeft);
    for (QLineSeries* s : {serie, vorjahr}) {
        s->attachAxis(monate);
        s->attachAxis(werte);
    }
}

void TStatistikSeite::DruckenClick() {
    const TGruppenbereich gruppen = SeitenGruppen();
    const TMonatsbereich monate = MonatsbereichAus(Vondatum->text(), Bisdatum->text());
    TStatistikBericht bericht(m_art);
    bericht.VonText = Vondatum->text();
    bericht.BisText = Bisdatum->text();
    bericht.Monatsverlauf = Monate->isChecked();
    bericht.Ausgeben(StatistikBerichtZeilen(m_art, Session().CurrentFirma, monate, gruppen), BerichtGeraet, BerichtDatei);
}

void TStatistikSeite::ExportClick() {
    if (Modell->rowCount() == 0)
        return;
    QList<TExportSpalte> spalten;
    const QStringList felder = Modell->Felder();
    for (int c = 0; c < felder.size(); ++c) {
        TExportSpalte s;
        s.Feld = felder[c];
        s.Titel = Modell->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        s.Art = c == 0 ? (IstArtikel(m_art) ? TSpaltenart::Text : TSpaltenart::Ganzzahl) : (c == 1 ? TSpaltenart::Text : TSpaltenart::Zahl);
        spalten << s;
    }
    const TStatistikModell* m = Modell;
    const TExportQuelle quelle{[m] { return m->rowCount(); }, [m](int zeile, const QString& feld) { return m->Wert(zeile, feld); }};
    // German formats whatever the system's settings, no title line, the proposal "SMExport.TXT"
    TExportOptionen o;
    o.Titelzeile = false;
    o.Datei = QStringLiteral("SMExport.TXT");
    if (Assistent)
        Assistent(this, spalten, quelle, o);
    else
        ExportAssistent(this, spalten, quelle, o);
}

void DruckeChart(QChartView* chart, QPrinter* printer) {
    QPainter painter(printer);
    const QRectF seite = printer->pageLayout().paintRectPixels(printer->resolution());
    const QSizeF gross = chart->size();
    // the chart as large as the page allows, its proportions kept
    const double faktor = std::min(seite.width() / gross.width(), seite.height() / gross.height());
    chart->render(&painter, QRectF(0, 0, gross.width() * faktor, gross.height() * faktor));
}

void TStatistikSeite::DruckChartClick(QChartView* chart) {
    if (ChartVorschau) {
        ChartVorschau(chart);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog vorschau(&printer, this);
    connect(&vorschau, &QPrintPreviewDialog::paintRequested, this, [chart](QPrinter* p) { DruckeChart(chart, p); });
    vorschau.exec();
}
