#include "tills/retail/frm_kundenanzeige.h"

#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "tills/retail/frm_picshow.h"
#include "tills/retail/kassenfelder.h"
#include "tills/rules/kassengeraete.h"
#include "tills/retail/picshow.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

QPointer<Tfrm_kundenanzeige> frm_kundenanzeige;

namespace {
// Total ("Gesamt", green), cash given ("BAR") and change ("Zurück", yellow) with their captions, in large
// type; the fields are named after the till's own with `zusatz` appended.
void DreiBetraege(QWidget* panel, QGridLayout* g, const char* zusatz, int punkte, TBetragsFeld*& gesamt, TBetragsFeld*& bar,
                  TBetragsFeld*& zurueck) {
    const struct {
        const char* name;
        QString titel;
        QColor farbe;
        TBetragsFeld*& feld;
    } felder[] = {{"ed_gesamtbetrag", QStringLiteral("Gesamt"), QColor(Qt::green), gesamt},
                  {"ed_baranzeige", QStringLiteral("BAR"), QColor(), bar},
                  {"ed_wechselgeld", QStringLiteral("Zurück"), QColor(Qt::yellow), zurueck}};
    int zeile = 0;
    for (const auto& f : felder) {
        auto* l = new QLabel(f.titel, panel);
        const QByteArray name = QByteArray(f.name) + zusatz;
        auto* e = new TBetragsFeld(panel, name.constData());
        e->setFocusPolicy(Qt::NoFocus);
        QFont font = e->font();
        font.setPointSize(punkte);
        font.setBold(true);
        e->setFont(font);
        l->setFont(font);
        if (f.farbe.isValid()) {
            QPalette pal = e->palette();
            pal.setColor(QPalette::Base, f.farbe);
            pal.setColor(QPalette::Text, Qt::black);
            e->setPalette(pal);
        }
        g->addWidget(l, zeile, 0);
        g->addWidget(e, zeile++, 1);
        f.feld = e;
    }
}
} // namespace

Tfrm_kundenanzeige::Tfrm_kundenanzeige(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frm_kundenanzeige"));
    setWindowTitle(QStringLiteral("Kundenmonitor"));
    auto* stapel = new QVBoxLayout(this);
    stapel->setContentsMargins(0, 0, 0, 0);

    pnl_monitor = new QWidget(this);
    pnl_monitor->setObjectName(QStringLiteral("pnl_monitor"));
    auto* gross = new QVBoxLayout(pnl_monitor);
    gr_positionen = new TDatenGrid(pnl_monitor);
    gr_positionen->setObjectName(QStringLiteral("gr_positionen"));
    gr_positionen->setAlternatingRowColors(true);
    gr_positionen->setFocusPolicy(Qt::NoFocus);
    // The customer's screen only shows: a touch there never moves the cashier's current line.
    gr_positionen->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    gr_positionen->horizontalHeader()->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont grid = gr_positionen->font();
    grid.setPointSize(16);
    gr_positionen->setFont(grid);
    gross->addWidget(gr_positionen, 1);
    auto* gg = new QGridLayout;
    gross->addLayout(gg);
    DreiBetraege(pnl_monitor, gg, "", 28, ed_gesamtbetrag, ed_baranzeige, ed_wechselgeld);
    stapel->addWidget(pnl_monitor);

    pnl_monitorsmall = new QWidget(this);
    pnl_monitorsmall->setObjectName(QStringLiteral("pnl_monitorsmall"));
    auto* gk = new QGridLayout(pnl_monitorsmall);
    DreiBetraege(pnl_monitorsmall, gk, "small", 40, ed_gesamtbetragsmall, ed_baranzeigesmall, ed_wechselgeldsmall);
    stapel->addWidget(pnl_monitorsmall);

    pnl_slideshow = new QWidget(this);
    pnl_slideshow->setObjectName(QStringLiteral("pnl_slideshow"));
    auto* gs = new QVBoxLayout(pnl_slideshow);
    gs->setContentsMargins(0, 0, 0, 0);
    PicShow = new TPicShow(pnl_slideshow);
    gs->addWidget(PicShow);
    stapel->addWidget(pnl_slideshow);

    cb_nurerstesbild = new QCheckBox(this);
    cb_nurerstesbild->setObjectName(QStringLiteral("cb_nurerstesbild"));
    cb_nurerstesbild->hide();
    cbStyle = new QComboBox(this);
    cbStyle->setObjectName(QStringLiteral("cbStyle"));
    cbStyle->hide();
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(1000);
    Bildershow = new TBildershow(PicShow, Timer, cbStyle, cb_nurerstesbild, this);
    // Hidden, the show waits: its timer would change pictures nobody sees.
    Bildershow->Sichtbar = [this] { return isVisible() && pnl_slideshow->isVisible(); };
    for (QWidget* p : {pnl_monitor, pnl_monitorsmall, pnl_slideshow})
        p->hide();
}

Tfrm_kundenanzeige::~Tfrm_kundenanzeige() = default;

void Tfrm_kundenanzeige::SetPositionen(TDataSet* positionen) {
    gr_positionen->SetDaten(positionen, {{QStringLiteral("ArtikelName"), QStringLiteral("Artikel")},
                                         {QStringLiteral("Menge"), QStringLiteral("Menge")},
                                         {QStringLiteral("Einheit"), QStringLiteral("EH")},
                                         {QStringLiteral("Preis"), QStringLiteral("Preis")},
                                         {QStringLiteral("Rabatt"), QStringLiteral("Rab.")},
                                         {QStringLiteral("Betrag"), QStringLiteral("Betrag")}});
    auto* formate = new TSpaltenFormate(gr_positionen);
    formate->SetzeMengen(1, QStringLiteral(",0.00;-,0.00"));
    for (int spalte : {3, 4, 5})
        formate->Setze(spalte, QStringLiteral(",0.00;-,0.00"));
    gr_positionen->setItemDelegate(formate);
    gr_positionen->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    gr_positionen->horizontalHeader()->setStretchLastSection(false);
}

void Tfrm_kundenanzeige::SetAnzeigeformat(const QString& format) {
    for (TBetragsFeld* f : {ed_gesamtbetrag, ed_baranzeige, ed_wechselgeld, ed_gesamtbetragsmall, ed_baranzeigesmall, ed_wechselgeldsmall})
        f->SetAnzeigeformat(format);
}

void Tfrm_kundenanzeige::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_eingerichtet) {
        m_eingerichtet = true;
        FormShow();
    }
    Bildershow->Armieren();
}

void Tfrm_kundenanzeige::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    Timer->stop();
}

void Tfrm_kundenanzeige::FormShow() {
    pnl_slideshow->hide();
    pnl_monitor->setVisible(Anzeigeauswahl == 0);
    pnl_monitorsmall->setVisible(Anzeigeauswahl == 1);
    if (Bildershowverwenden)
        EinstellungenLesen();
}

void Tfrm_kundenanzeige::EinstellungenLesen() {
    try {
        Tfrm_picshow einstellungen;
        einstellungen.setAttribute(Qt::WA_DeleteOnClose, false);
        einstellungen.fst_picshow->Load();
        const TPicShow& q = *einstellungen.PicShow;
        PicShow->FrameColor = q.FrameColor;
        PicShow->FrameWidth = q.FrameWidth;
        PicShow->ExactTiming = q.ExactTiming;
        PicShow->SetBackgroundPicture(q.BackgroundPicture());
        PicShow->Center = q.Center;
        PicShow->Stretch = q.Stretch;
        PicShow->Proportional = q.Proportional;
        PicShow->BackgroundMode = q.BackgroundMode;
        PicShow->OverDraw = q.OverDraw;
        PicShow->SetStyle(q.Style());
        PicShow->SetDelay(q.Delay());
        PicShow->Threaded = q.Threaded;
        PicShow->SetStep(q.Step());
        cb_nurerstesbild->setChecked(einstellungen.cb_nurerstesbild->isChecked());
        Timer->setInterval(einstellungen.Timer->interval());
        Bildershow->OrdnerLaden(einstellungen.Ordner());
        Bildershow->StileFuellen();
        Bildershow->Folge = TStilfolge(std::clamp(einstellungen.rgStyleControl->ItemIndex(), 0, 2));
    } catch (const std::exception&) {
    }
}

void Tfrm_kundenanzeige::Verkaufsansicht() {
    try {
        PicShow->Stop();
    } catch (const std::exception&) {
    }
    Timer->stop();
    pnl_slideshow->hide();
    if (Anzeigeauswahl == 0) {
        pnl_monitorsmall->hide();
        pnl_monitor->show();
    } else if (Anzeigeauswahl == 1) {
        pnl_monitor->hide();
        pnl_monitorsmall->show();
    }
}

void Tfrm_kundenanzeige::Betraege(const TKundenmonitorBetraege& b) {
    Verkaufsansicht();
    ed_gesamtbetrag->SetWert(b.Gesamtbetrag);
    ed_gesamtbetragsmall->SetWert(b.Gesamtbetrag);
    ed_baranzeige->SetWert(b.Gegeben);
    ed_baranzeigesmall->SetWert(b.Gegeben);
    ed_wechselgeld->SetWert(b.Wechselgeld);
    ed_wechselgeldsmall->SetWert(b.Wechselgeld);
}

void Tfrm_kundenanzeige::BildershowZeigen() {
    if (!Bildershowverwenden)
        return;
    pnl_monitor->hide();
    pnl_monitorsmall->hide();
    pnl_slideshow->show();
    try {
        Bildershow->Starten();
    } catch (const std::exception&) {
    }
}
