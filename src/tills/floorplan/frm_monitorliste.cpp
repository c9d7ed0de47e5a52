/*
 * Runs the kitchen and bar monitor windows, which poll a list of open order lines and show it in a
 * grid with coloured heading rows. Each window wraps a query of the shared data module in a
 * TMonitorListe; showing the window opens the list and starts a timer, and each tick checks the
 * list again. When the query's model resets, the heading rows are spanned anew, and the cell
 * delegate asks the window which rows are headings and what text to paint. Closing stops the timer
 * and closes the list, as long as the data module still exists. ZeigeMonitor keeps one window per
 * kind through two global pointers.
 */
#include "tills/floorplan/frm_monitorliste.h"

#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

// QPointer turns null by itself when the window is deleted, which is how ZeigeMonitor knows to
// build a new one.
QPointer<Tfrm_kuechenliste> frm_kuechenliste;
QPointer<Tfrm_schankliste> frm_schankliste;

namespace {

int g_intervall = 5;

// TColor values are stored as $00BBGGRR.
QColor AusTColor(int farbe) { return QColor(farbe & 0xFF, (farbe >> 8) & 0xFF, (farbe >> 16) & 0xFF); }

// The order must match the field list given to SetDaten in the window's constructor, since these
// values are compared with column numbers.
enum TSpalte { spZeit, spTisch, spArtikel, spInformation };

// The cells of the monitor grid: times as date and time, the note cut to what a monitor shows, the line
// colour behind every line, and heading rows painted by the window.
class TMonitorZellen : public QStyledItemDelegate {
public:
    explicit TMonitorZellen(TMonitorFenster* fenster) : QStyledItemDelegate(fenster), m_fenster(fenster) {}

    // A heading is painted once, from its first column, whose rectangle covers the whole row
    // thanks to the span. The other columns of that row paint nothing, so no stored values show
    // through.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QString text;
        if (m_fenster->GruppenAusdruck(index.row(), text)) {
            if (index.column() == spZeit)
                m_fenster->DrawGroupingCell(painter, option.rect, index.row());
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

protected:
    // The base paint() calls this for ordinary lines. The base version runs first because it fills
    // in text and background from the model, which are then replaced.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = m_fenster->Zellentext(index);
        option->backgroundBrush = TMonitorFenster::Zeilenfarbe();
    }

private:
    const TMonitorFenster* m_fenster;
};

} // namespace

TMonitorFenster::TMonitorFenster(TMonitorArt art, const char* formName, const char* gridName, const QString& caption, QWidget* parent)
    : QWidget(parent, Qt::Window), m_art(art) {
    setObjectName(QString::fromLatin1(formName));
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(800, 600);
    // The window can be opened before anything else has needed the data module, and the query
    // below is taken from it.
    if (!dm_barverkaeufe_g)
        CreateRegisteredInstance(QStringLiteral("dm_barverkaeufe_g"));
    TDataSet* abfrage = art == TMonitorArt::Kueche ? dm_barverkaeufe_g->qry_kuechenliste : dm_barverkaeufe_g->qry_schankliste;
    // The list and the grid work on the same query, so a row number means the same line in both.
    m_liste = std::make_unique<TMonitorListe>(art, abfrage);

    auto* l = new QVBoxLayout(this);
    m_grid = new TDatenGrid(this);
    m_grid->setObjectName(QString::fromLatin1(gridName));
    m_grid->setFont(QFont(QStringLiteral("Tahoma"), 12));
    m_grid->verticalHeader()->setDefaultSectionSize(29);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->SetDaten(abfrage, {{QStringLiteral("ZeitStempel"), QStringLiteral("Zeit")},
                               {QStringLiteral("Tischnummer"), QStringLiteral("Tisch")},
                               {QStringLiteral("ArtikelName"), QStringLiteral("Artikel")},
                               {QStringLiteral("KuechenInfo"), QStringLiteral("Information")}});
    // sorting by a column would tear the rounds from their headings
    m_grid->SortierenErlaubt = [](int) { return false; };
    m_grid->setItemDelegate(new TMonitorZellen(this));
    // A reset can change which rows are headings, so the spans are worked out again after each
    // one.
    connect(abfrage, &QAbstractItemModel::modelReset, this, &TMonitorFenster::SetzeGruppenSpannen);
    l->addWidget(m_grid, 1);

    auto* fuss = new QHBoxLayout;
    btn_artikelgruppe_up = MakeButton(this, "btn_artikelgruppe_up", QStringLiteral("▲"));
    btn_artikelgruppe_down = MakeButton(this, "btn_artikelgruppe_down", QStringLiteral("▼"));
    btn_Papierkorb = MakeButton(this, "btn_Papierkorb", QStringLiteral("erledigt"));
    btn_help = MakeButton(this, "btn_help", QStringLiteral("Hilfe"));
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("Schliessen"));
    for (QPushButton* b : {btn_artikelgruppe_up, btn_artikelgruppe_down, btn_Papierkorb})
        b->setMinimumSize(80, 50);
    fuss->addWidget(btn_artikelgruppe_up);
    fuss->addWidget(btn_artikelgruppe_down);
    fuss->addWidget(btn_Papierkorb);
    fuss->addStretch(1);
    fuss->addWidget(btn_help);
    fuss->addWidget(BitBtn1);
    l->addLayout(fuss);

    tm_datenerneuern = new QTimer(this);
    tm_datenerneuern->setObjectName(QStringLiteral("tm_datenerneuern"));
    connect(tm_datenerneuern, &QTimer::timeout, this, &TMonitorFenster::tm_datenerneuernTimer);
    connect(btn_Papierkorb, &QPushButton::clicked, this, &TMonitorFenster::btn_PapierkorbClick);
    connect(btn_artikelgruppe_up, &QPushButton::clicked, this, &TMonitorFenster::btn_artikelgruppe_upClick);
    connect(btn_artikelgruppe_down, &QPushButton::clicked, this, &TMonitorFenster::btn_artikelgruppe_downClick);
    connect(btn_help, &QPushButton::clicked, this, &TMonitorFenster::btn_helpClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TMonitorFenster::BitBtn1Click);

    // the window's place only
    m_platz = new TFormPlacement(this);
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

// Repeats the clean-up of closeEvent, because a window deleted together with its parent gets no
// close event.
TMonitorFenster::~TMonitorFenster() {
    tm_datenerneuern->stop();
    // the data module that owns the list may be gone already at the program's end
    if (dm_barverkaeufe_g)
        m_liste->Schliessen();
}

Tfrm_kuechenliste::Tfrm_kuechenliste(QWidget* parent)
    : TMonitorFenster(TMonitorArt::Kueche, "frm_kuechenliste", "gr_kuechenliste", QStringLiteral("Küchen-Liste"), parent) {
    gr_kuechenliste = Grid();
}

Tfrm_schankliste::Tfrm_schankliste(QWidget* parent)
    : TMonitorFenster(TMonitorArt::Schank, "frm_schankliste", "gr_schankliste", QStringLiteral("Schank-Liste"), parent) {
    gr_schankliste = Grid();
}

// Out of range values are pulled to the nearest limit: 1 becomes 2 and 300 becomes 120. A running
// timer keeps its interval, as only FormShow passes the value on.
void TMonitorFenster::SetIntervall(int sekunden) { m_sekunden = std::clamp(sekunden, 2, 120); }

void TMonitorFenster::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window; they must not open the list again while it is being polled.
    if (!event->spontaneous() && !tm_datenerneuern->isActive())
        FormShow();
}

void TMonitorFenster::FormShow() {
    // The queries need their connection before the list can be opened.
    dm_barverkaeufe_g->AbfragenVerbinden(MainDb());
    tm_datenerneuern->setInterval(m_sekunden * 1000);
    // a list that cannot be read now is read by the next poll; the timer runs in any case
    RunGuarded([this] { m_liste->Oeffnen(MainDb()); });
    tm_datenerneuern->start();
}

void TMonitorFenster::tm_datenerneuernTimer() {
    // The list works on a query of the data module, so nothing may be polled once the module is
    // gone.
    if (!dm_barverkaeufe_g)
        return;
    RunGuarded([this] { m_liste->Pruefen(); });
}

void TMonitorFenster::btn_PapierkorbClick() {
    try {
        m_liste->ErledigtMarkieren();
    } catch (const std::exception& e) {
        // the line stays on the list; the log tells why
        WriteProtokoll(ProtokollText(windowTitle() + QStringLiteral(": erledigt gescheitert: ") + QString::fromUtf8(e.what())));
    }
}

// RecNo counts from 0, so the first line is where moving up stops.
void TMonitorFenster::btn_artikelgruppe_upClick() {
    TDataSet* ds = m_liste->Liste();
    if (ds->Active() && ds->RecNo() > 0)
        ds->Prior();
}

void TMonitorFenster::btn_artikelgruppe_downClick() {
    TDataSet* ds = m_liste->Liste();
    // With 3 records the cursor moves on from 0 and 1 but stays at 2; a negative RecNo, meaning no
    // current line, does not move either.
    if (ds->Active() && ds->RecNo() >= 0 && ds->RecNo() < ds->RecordCount() - 1)
        ds->Next();
}

void TMonitorFenster::btn_helpClick() { OpenHelpContext(530); }

void TMonitorFenster::BitBtn1Click() { close(); }

void TMonitorFenster::closeEvent(QCloseEvent* event) {
    // The timer stops before the list is closed, so no tick can poll a closed list while the
    // window waits for its deletion.
    tm_datenerneuern->stop();
    if (dm_barverkaeufe_g)
        m_liste->Schliessen();
    QWidget::closeEvent(event);
}

// `text` is written only for a heading row; on false it keeps what the caller had in it.
bool TMonitorFenster::GruppenAusdruck(int row, QString& text) const {
    if (!m_liste->IstGruppenZeile(row))
        return false;
    text = MonitorGruppenText(m_liste->Wert(row, QStringLiteral("Tischnummer")).toInt());
    return true;
}

QString TMonitorFenster::Zellentext(const QModelIndex& index) const {
    // The edit role is read to get the value itself, which the date conversion below needs.
    const QVariant wert = index.data(Qt::EditRole);
    switch (index.column()) {
    case spZeit: return DateTimeFromVariant(wert).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case spInformation: return MonitorInfoText(wert.toString());
    default: return wert.toString();
    }
}

// The bar's 4227327 is $004080FF, which gives red 255, green 128 and blue 64.
QColor TMonitorFenster::Gruppenfarbe() const { return AusTColor(m_art == TMonitorArt::Kueche ? 65408 : 4227327); }

QFont TMonitorFenster::Gruppenschrift() const {
    if (m_art == TMonitorArt::Kueche)
        return QApplication::font();
    QFont f(QStringLiteral("Tahoma"), QApplication::font().pointSize());
    f.setBold(true);
    return f;
}

QColor TMonitorFenster::Zeilenfarbe() { return AusTColor(11599871); }

void TMonitorFenster::DrawGroupingCell(QPainter* painter, const QRect& rect, int row) const {
    QString text;
    GruppenAusdruck(row, text);
    // The painter is shared with the cells drawn after this one, so font and pen are put back at
    // the end.
    painter->save();
    painter->fillRect(rect, Gruppenfarbe());
    painter->setFont(Gruppenschrift());
    painter->setPen(Qt::black);
    // QPainter takes the text as it stands: no mnemonic, no markup
    painter->drawText(rect.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text);
    painter->restore();
}

void TMonitorFenster::SetzeGruppenSpannen() {
    // Old spans go first, even when the query is closed, or a former heading row would keep its
    // merged cells.
    m_grid->clearSpans();
    TDataSet* ds = m_liste->Liste();
    if (!ds->Active())
        return;
    for (int r = 0; r < ds->RecordCount(); ++r)
        if (m_liste->IstGruppenZeile(r))
            m_grid->setSpan(r, 0, 1, 4);
}

TMonitorFenster* ZeigeMonitor(TMonitorArt art, int sekunden) {
    TMonitorFenster* f = art == TMonitorArt::Kueche ? static_cast<TMonitorFenster*>(frm_kuechenliste.data())
                                                    : static_cast<TMonitorFenster*>(frm_schankliste.data());
    if (!f) {
        // A window opened beside a modal one (the floor plan) takes input only as its child.
        QWidget* eltern = QApplication::activeModalWidget();
        if (art == TMonitorArt::Kueche)
            f = frm_kuechenliste = new Tfrm_kuechenliste(eltern);
        else
            f = frm_schankliste = new Tfrm_schankliste(eltern);
        // Must come before show(), because the show event leads to FormShow, which reads the
        // interval.
        f->SetIntervall(sekunden);
        f->show();
    } else {
        // Restores a minimised window. `sekunden` is ignored here, so an open monitor keeps the
        // interval it was opened with.
        f->showNormal();
    }
    f->raise();
    f->activateWindow();
    return f;
}

// Affects windows opened later through the registered openers; monitors already open keep their
// own value.
void SetMonitorIntervall(int sekunden) { g_intervall = std::clamp(sekunden, 2, 120); }
int MonitorIntervall() { return g_intervall; }

void RegisterMonitore() {
    // The interval is read when the form is opened, not at registration, so a later
    // SetMonitorIntervall still counts.
    RegisterFormOpener(QStringLiteral("Tfrm_kuechenliste"), [](const QString&) { ZeigeMonitor(TMonitorArt::Kueche, MonitorIntervall()); });
    RegisterFormOpener(QStringLiteral("Tfrm_schankliste"), [](const QString&) { ZeigeMonitor(TMonitorArt::Schank, MonitorIntervall()); });
}
