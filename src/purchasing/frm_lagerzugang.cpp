#include "purchasing/frm_lagerzugang.h"
#include "core/ui/spaltenbreiten.h"

#include "core/data/database.h"
#include "core/data/query.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "core/ui/mengenauswahl.h"
#include "core/ui/hilfe.h"
#include "purchasing/barcoderegeln.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_lagerzugang, frm_lagerzugang);

namespace {
std::function<int()>& StandardLagerort() {
    static std::function<int()> f;
    return f;
}
QString Zahl(double wert) { return QLocale().toString(wert, 'g', 12); }
} // namespace

void SetLagerzugangStandardLagerort(std::function<int()> lagerort) { StandardLagerort() = std::move(lagerort); }

Tfrm_lagerzugang::Tfrm_lagerzugang(const TLagerzugangKopf& kopf, QWidget* parent) : QDialog(parent), m_kopf(kopf) {
    setObjectName(QStringLiteral("frm_lagerzugang"));
    setWindowTitle(QStringLiteral("Lagerzugang buchen"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 500);
    frm_lagerzugang = this;

    lbl_bestellnr = MakeLabel(this, "lbl_bestellnr", QString());
    lbl_datum = MakeLabel(this, "lbl_datum", QString());
    lbl_lieferant = MakeLabel(this, "lbl_lieferant", QString());
    lbl_lieferant_name = MakeLabel(this, "lbl_lieferant_name", QString());
    ed_lagerort = MakeCombo(this, "ed_lagerort");
    // Only a store that exists can be chosen: a typed number would book into the store of the list's row.
    ed_lagerort->setEditable(false);
    gr_auswahl = Named<QTableWidget>(this, "gr_auswahl");
    gr_auswahl->setColumnCount(6);
    gr_auswahl->setHorizontalHeaderLabels({QStringLiteral("Menge wählen"), QStringLiteral("neuer Einkaufspreis"), QStringLiteral("Menge"),
                                           QStringLiteral("bereits gebucht"), QStringLiteral("Artikel"), QStringLiteral("Bezeichnung")});
    SpaltenNachInhalt(gr_auswahl, QStringLiteral("Bezeichnung"));
    gr_auswahl->setItemDelegateForColumn(kTeilMenge, new TMengenAuswahl(10, gr_auswahl));
    btn_alle = MakeButton(this, "btn_alle", QStringLiteral("Alle Mengen ins Lager buchen"));
    btn_menge = MakeButton(this, "btn_menge", QStringLiteral("ausgewählte Menge ins Lager buchen"));
    btn_markieren = MakeButton(this, "btn_markieren", QStringLiteral("als fertig markieren"));
    btn_help = MakeButton(this, "btn_help", QStringLiteral("Hilfe"));
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("&Schliessen"));

    auto* root = new QVBoxLayout(this);
    auto* kopfLayout = new QGridLayout;
    kopfLayout->addWidget(MakeLabel(this, "lbl_bestellung", QStringLiteral("Bestellung:")), 0, 0);
    kopfLayout->addWidget(lbl_bestellnr, 0, 1);
    kopfLayout->addWidget(lbl_datum, 0, 2);
    kopfLayout->addWidget(MakeLabel(this, "lbl_lieferant_titel", QStringLiteral("Lieferant:")), 1, 0);
    kopfLayout->addWidget(lbl_lieferant, 1, 1);
    kopfLayout->addWidget(lbl_lieferant_name, 1, 2);
    auto* lagerLabel = MakeLabel(this, "lbl_lagerort", QStringLiteral("Lagerort:"));
    kopfLayout->addWidget(lagerLabel, 2, 0);
    kopfLayout->addWidget(ed_lagerort, 2, 1);
    root->addLayout(kopfLayout);
    root->addWidget(gr_auswahl, 1);
    auto* knoepfe = new QHBoxLayout;
    for (QPushButton* b : {btn_alle, btn_menge, btn_markieren})
        knoepfe->addWidget(b);
    knoepfe->addStretch();
    knoepfe->addWidget(btn_help);
    knoepfe->addWidget(btn_schliessen);
    root->addLayout(knoepfe);

    // The store is chosen only where stores are kept.
    lagerLabel->setVisible(Session().LagerorteAktiv);
    ed_lagerort->setVisible(Session().LagerorteAktiv);

    connect(btn_alle, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_alleClick(); }); });
    connect(btn_menge, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_mengeClick(); }); });
    connect(btn_markieren, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_markierenClick(); }); });
    connect(btn_help, &QPushButton::clicked, this, [] { OpenHelpContext(440); });
    connect(btn_schliessen, &QPushButton::clicked, this, &QDialog::accept);
    connect(gr_auswahl, &QTableWidget::cellChanged, this, [this](int r, int c) { RunGuarded([this, r, c] { ZelleGeaendert(r, c); }); });

    new TFormPlacement(this, QStringLiteral("fp_lagerzugang"));
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

Tfrm_lagerzugang::~Tfrm_lagerzugang() = default;

void Tfrm_lagerzugang::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_gezeigt)
        return;
    m_gezeigt = true;
    RunGuarded([this] { FormShow(); });
}

void Tfrm_lagerzugang::FormShow() {
    lbl_lieferant->setText(QString::number(m_kopf.Lieferant));
    lbl_lieferant_name->setText(m_kopf.Lieferantenname);
    lbl_bestellnr->setText(QString::number(m_kopf.Bestellung.Nummer));
    lbl_datum->setText(QStringLiteral("vom ") + m_kopf.Bestelldatum.toString(QStringLiteral("dd.MM.yyyy")));
    ed_lagerort->clear();
    if (Session().LagerorteAktiv) {
        TQuery q(MainDb(), QStringLiteral("select LagerortID, Name_LG from Lagerorte order by LagerortID"));
        for (q.Open(); !q.Eof(); q.Next())
            ed_lagerort->addItem(q.AsString(QStringLiteral("Name_LG")), q.AsInteger(QStringLiteral("LagerortID")));
        const int standard = StandardLagerort() ? StandardLagerort()() : 0;
        const int index = ed_lagerort->findData(standard);
        ed_lagerort->setCurrentIndex(index >= 0 ? index : 0);
    }
    LagerzugangArbeitswerteZuruecksetzen(m_kopf.Bestellung);
    ZeilenLaden();
    btn_menge->setEnabled(!BestellungHatGroessenschema(m_kopf.Bestellung));
}

int Tfrm_lagerzugang::Lagerort() const {
    if (!Session().LagerorteAktiv || ed_lagerort->count() == 0)
        return -1;
    return ed_lagerort->currentData().toInt();
}

void Tfrm_lagerzugang::ZeilenLaden() {
    m_laedt = true;
    const QList<TLagerzugangZeile> zeilen = LeseLagerzugangZeilen(m_kopf.Bestellung);
    gr_auswahl->setRowCount(zeilen.size());
    for (int r = 0; r < zeilen.size(); ++r) {
        const TLagerzugangZeile& z = zeilen[r];
        auto zelle = [&](int c, const QString& text, bool editierbar) {
            auto* item = new QTableWidgetItem(text);
            item->setData(Qt::UserRole, z.Id);
            if (!editierbar)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            gr_auswahl->setItem(r, c, item);
        };
        zelle(kTeilMenge, Zahl(z.TeilMenge), true);
        zelle(kNeuerPreis, Zahl(z.NeuerEinkaufspreis), true);
        zelle(kMenge, Zahl(z.Menge), false);
        zelle(kGeliefert, Zahl(z.BereitsGeliefert), false);
        zelle(kArtikel, z.Artikel, false);
        zelle(kName, z.Name_AR, false);
    }
    if (!zeilen.isEmpty())
        gr_auswahl->setCurrentCell(0, 0);
    m_laedt = false;
}

void Tfrm_lagerzugang::ZelleGeaendert(int row, int column) {
    if (m_laedt || (column != kTeilMenge && column != kNeuerPreis))
        return;
    const int id = gr_auswahl->item(row, column)->data(Qt::UserRole).toInt();
    try {
        const double teil = ErfassteZahl(gr_auswahl->item(row, kTeilMenge)->text(), QStringLiteral("Menge wählen"));
        const double preis = ErfassteZahl(gr_auswahl->item(row, kNeuerPreis)->text(), QStringLiteral("neuer Einkaufspreis"));
        SchreibeZugangsauswahl(id, teil, preis);
    } catch (const ETestException& e) {
        ShowMessage(e.Message());
        ZeilenLaden();
    }
}

void Tfrm_lagerzugang::btn_alleClick() {
    if (gr_auswahl->rowCount() == 0 || !AskYesNo(QStringLiteral("Alle noch nicht gebuchten Mengen ins Lager buchen?")))
        return;
    LagerzugangBuchen(m_kopf.Bestellung, TZugangsArt::Alle, Lagerort());
    ZeilenLaden();
}

void Tfrm_lagerzugang::btn_mengeClick() {
    if (gr_auswahl->rowCount() == 0 || !AskYesNo(QStringLiteral("Alle gewählten Mengen ins Lager buchen?")))
        return;
    LagerzugangBuchen(m_kopf.Bestellung, TZugangsArt::Gewaehlt, Lagerort());
    ZeilenLaden();
}

void Tfrm_lagerzugang::btn_markierenClick() {
    BestellungAlsFertigMarkieren(m_kopf.Bestellung);
    ShowMessage(QStringLiteral("Bestellung wurde als fertig ins Lager übernommen markiert:"));
}
