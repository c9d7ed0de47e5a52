#include "reports/frm_finanzuebersicht.h"

#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const char* const kKlassen[] = {"a", "b", "c", "d"};

QTableWidget* Grid(QWidget* parent, const char* name) {
    auto* g = Named<QTableWidget>(parent, name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setAlternatingRowColors(true);
    g->verticalHeader()->hide();
    return g;
}

QLineEdit* Summe(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QLabel* Beschriftung(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QStringList Filterpunkte(const QString& erster) {
    return {erster, QStringLiteral("nur innergem. Lieferungen"), QStringLiteral("nur sonstige steuerfreie Rechnungen (Drittländer)")};
}
} // namespace

void Tfrm_finanzuebersicht::Aufbauen() {
    setWindowTitle(QStringLiteral("Finanzübersicht"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* haupt = new QVBoxLayout(this);
    pc_finanzen = Named<QTabWidget>(this, "pc_finanzen");
    haupt->addWidget(pc_finanzen);

    // Paid invoices and open items share their build: heading, period, filter, buttons, grid and totals.
    const auto rechnungsSeite = [&](const char* name, const QString& caption, const QString& kopf, const QString& hinweis,
                                    QLineEdit*& von, QLineEdit*& bis, TRadioGroup*& rg, const QString& erster, const QString& s,
                                    QPushButton*& drucken, QPushButton*& pdf, QPushButton*& anzeigen, QPushButton*& exp,
                                    QTableWidget*& grid, const char* gridName) {
        auto* seite = Named<QWidget>(pc_finanzen, name);
        pc_finanzen->addTab(seite, caption);
        auto* v = new QVBoxLayout(seite);
        v->addWidget(MakeLabel(seite, nullptr, kopf));
        if (!hinweis.isEmpty())
            v->addWidget(MakeLabel(seite, nullptr, hinweis));
        auto* zeile = new QHBoxLayout;
        von = new QLineEdit(seite);
        von->setObjectName(QStringLiteral("ed_vondatum") + (s.isEmpty() ? QString() : QStringLiteral("_o")));
        bis = new QLineEdit(seite);
        bis->setObjectName(QStringLiteral("ed_bisdatum") + (s.isEmpty() ? QString() : QStringLiteral("_o")));
        zeile->addWidget(MakeLabel(seite, nullptr, QStringLiteral("von")));
        zeile->addWidget(von);
        zeile->addWidget(MakeLabel(seite, nullptr, QStringLiteral("bis")));
        zeile->addWidget(bis);
        rg = new TRadioGroup(QString(), Filterpunkte(erster), seite);
        rg->setObjectName(s.isEmpty() ? QStringLiteral("rg_ausgangsrechnungenfilter") : QStringLiteral("rg_offenepostenfilter"));
        rg->SetItemIndex(0);
        zeile->addWidget(rg);
        drucken = new QPushButton(QStringLiteral("Drucken"), seite);
        drucken->setObjectName(QStringLiteral("btn_drucken") + s);
        pdf = new QPushButton(QStringLiteral("als PDF "), seite);
        pdf->setObjectName(QStringLiteral("btn_speichern") + s);
        anzeigen = new QPushButton(QStringLiteral("Anzeigen"), seite);
        anzeigen->setObjectName(s.isEmpty() ? QStringLiteral("btn_anzeigen") : QStringLiteral("btn_anzeigen_offeneposten"));
        exp = new QPushButton(QStringLiteral("Export"), seite);
        exp->setObjectName(QStringLiteral("btn_export") + s);
        for (QPushButton* b : {drucken, pdf, anzeigen, exp})
            zeile->addWidget(b);
        v->addLayout(zeile);
        grid = Grid(seite, gridName);
        v->addWidget(grid, 1);
        return seite;
    };

    ts_allebezahlten = rechnungsSeite("ts_allebezahlten", QStringLiteral("Liste Rechnungen"),
                                      QStringLiteral("EINNAHMEN - im Zeitraum bezahlte Ausgangsrechnungen"), QString(), ed_vondatum,
                                      ed_bisdatum, rg_ausgangsrechnungenfilter, QStringLiteral("Alle Ausgangsrechnungen"), QString(),
                                      btn_drucken, btn_speichern, btn_anzeigen, btn_export, gr_rechnungen, "gr_rechnungen");
    {
        auto* summen = new QGridLayout;
        ed_gesamt = Summe(ts_allebezahlten, QStringLiteral("ed_gesamt"));
        ed_gesamt_netto = Summe(ts_allebezahlten, QStringLiteral("ed_gesamt_netto"));
        ed_nettoohnemwst = Summe(ts_allebezahlten, QStringLiteral("ed_nettoohnemwst"));
        summen->addWidget(MakeLabel(ts_allebezahlten, nullptr, QStringLiteral("Gesamtbetrag")), 0, 0);
        summen->addWidget(ed_gesamt, 0, 1);
        summen->addWidget(MakeLabel(ts_allebezahlten, nullptr, QStringLiteral("Gesamt Netto")), 1, 0);
        summen->addWidget(ed_gesamt_netto, 1, 1);
        for (int i = 0; i < 4; ++i) {
            l_mwst[i] = Beschriftung(ts_allebezahlten, QStringLiteral("l") + QLatin1String(kKlassen[i]), QString());
            ed_mwst_ue[i] = Summe(ts_allebezahlten, QStringLiteral("ed_mwst%1_ue").arg(QLatin1String(kKlassen[i])));
            l_mwstN[i] = Beschriftung(ts_allebezahlten, QStringLiteral("l%1N").arg(QLatin1String(kKlassen[i])), QString());
            ed_mwst_ueN[i] = Summe(ts_allebezahlten, QStringLiteral("ed_mwst%1_ueN").arg(QLatin1String(kKlassen[i])));
            summen->addWidget(l_mwst[i], 0, 2 + 2 * i);
            summen->addWidget(ed_mwst_ue[i], 0, 3 + 2 * i);
            summen->addWidget(l_mwstN[i], 1, 2 + 2 * i);
            summen->addWidget(ed_mwst_ueN[i], 1, 3 + 2 * i);
        }
        summen->addWidget(MakeLabel(ts_allebezahlten, nullptr, QStringLiteral("Netto o. VAT")), 2, 0);
        summen->addWidget(ed_nettoohnemwst, 2, 1);
        summen->addWidget(MakeLabel(ts_allebezahlten, nullptr, QStringLiteral("Achtung dieser Wert kann Rundungsdifferenzen aufweisen")), 2, 2, 1, 6);
        static_cast<QVBoxLayout*>(ts_allebezahlten->layout())->addLayout(summen);
    }

    ts_offeneposten = rechnungsSeite("ts_offeneposten", QStringLiteral("offene Posten"), QStringLiteral("OFFENE POSTEN"),
                                     QStringLiteral("Teilzahlungen werden nicht berücksichtigt"), ed_vondatum_o, ed_bisdatum_o,
                                     rg_offenepostenfilter, QStringLiteral("Alle offenen Posten"), QStringLiteral("O"), btn_druckenO,
                                     btn_speichernO, btn_anzeigen_offeneposten, btn_exportO, gr_offeneposten, "gr_offeneposten");
    {
        auto* summen = new QGridLayout;
        ed_gesamtO = Summe(ts_offeneposten, QStringLiteral("ed_gesamtO"));
        ed_gesamt_nettoO = Summe(ts_offeneposten, QStringLiteral("ed_gesamt_nettoO"));
        summen->addWidget(MakeLabel(ts_offeneposten, nullptr, QStringLiteral("Gesamt Brutto")), 0, 0);
        summen->addWidget(ed_gesamtO, 0, 1);
        summen->addWidget(MakeLabel(ts_offeneposten, nullptr, QStringLiteral("Gesamt Netto")), 1, 0);
        summen->addWidget(ed_gesamt_nettoO, 1, 1);
        for (int i = 0; i < 4; ++i) {
            l_mwstO[i] = Beschriftung(ts_offeneposten, QStringLiteral("l%1O").arg(QLatin1String(kKlassen[i])), QString());
            ed_mwst_ueO[i] = Summe(ts_offeneposten, QStringLiteral("ed_mwst%1_ueO").arg(QLatin1String(kKlassen[i])));
            summen->addWidget(l_mwstO[i], 0, 2 + 2 * i);
            summen->addWidget(ed_mwst_ueO[i], 0, 3 + 2 * i);
        }
        static_cast<QVBoxLayout*>(ts_offeneposten->layout())->addLayout(summen);
    }

    // Expenses.
    ts_ausgaben = Named<QWidget>(pc_finanzen, "ts_ausgaben");
    pc_finanzen->addTab(ts_ausgaben, QStringLiteral("Ausgaben erfassen"));
    {
        auto* v = new QVBoxLayout(ts_ausgaben);
        v->addWidget(MakeLabel(ts_ausgaben, nullptr, QStringLiteral("AUSGABEN - Eingangsrechnungen")));
        auto* zeile = new QHBoxLayout;
        ed_vondatum_a = MakeEdit(ts_ausgaben, "ed_vondatum_a");
        ed_bisdatum_a = MakeEdit(ts_ausgaben, "ed_bisdatum_a");
        zeile->addWidget(MakeLabel(ts_ausgaben, nullptr, QStringLiteral("von")));
        zeile->addWidget(ed_vondatum_a);
        zeile->addWidget(MakeLabel(ts_ausgaben, nullptr, QStringLiteral("bis")));
        zeile->addWidget(ed_bisdatum_a);
        lbl_filterart = MakeLabel(ts_ausgaben, "lbl_filterart", QStringLiteral("Filter Ausgabenart"));
        cb_filter_art = Named<QComboBox>(ts_ausgaben, "cb_filter_art");
        lbl_filterkonto = MakeLabel(ts_ausgaben, "lbl_filterkonto", QStringLiteral("Filter Konto"));
        cb_filter_konto = Named<QComboBox>(ts_ausgaben, "cb_filter_konto");
        btn_pdfA = MakeButton(ts_ausgaben, "btn_pdfA", QStringLiteral("als PDF "));
        btn_druckenA = MakeButton(ts_ausgaben, "btn_druckenA", QStringLiteral("Drucken"));
        btn_druckenA->hide();
        btn_anzeigen_a = MakeButton(ts_ausgaben, "btn_anzeigen_a", QStringLiteral("Anzeigen"));
        btn_exportA = MakeButton(ts_ausgaben, "btn_exportA", QStringLiteral("Export"));
        for (QWidget* w : std::initializer_list<QWidget*>{lbl_filterart, cb_filter_art, lbl_filterkonto, cb_filter_konto, btn_pdfA,
                                                          btn_druckenA, btn_anzeigen_a, btn_exportA})
            zeile->addWidget(w);
        v->addLayout(zeile);
        gr_ausgaben = Grid(ts_ausgaben, "gr_ausgaben");
        v->addWidget(gr_ausgaben, 1);

        auto* eingabe = new QGridLayout;
        ed_datum = MakeEdit(ts_ausgaben, "ed_datum");
        ed_ausgabenart = MakeCombo(ts_ausgaben, "ed_ausgabenart");
        ed_konto = MakeCombo(ts_ausgaben, "ed_konto");
        ed_betrag = MakeEdit(ts_ausgaben, "ed_betrag");
        ed_mwst = MakeEdit(ts_ausgaben, "ed_mwst");
        ed_mwstb = MakeEdit(ts_ausgaben, "ed_mwstb");
        ed_mwstc = MakeEdit(ts_ausgaben, "ed_mwstc");
        ed_zoll = MakeEdit(ts_ausgaben, "ed_zoll");
        ed_zusatz1 = MakeEdit(ts_ausgaben, "ed_zusatz1");
        ed_zusatz2 = MakeEdit(ts_ausgaben, "ed_zusatz2");
        ed_zusatz3 = MakeEdit(ts_ausgaben, "ed_zusatz3");
        ed_zusatz4 = MakeEdit(ts_ausgaben, "ed_zusatz4");
        DBMemo1 = Named<QPlainTextEdit>(ts_ausgaben, "DBMemo1");
        const QList<QPair<QString, QWidget*>> felder{
            {QStringLiteral("Datum"), ed_datum},      {QStringLiteral("Ausgabenart"), ed_ausgabenart},
            {QStringLiteral("Konto"), ed_konto},      {QStringLiteral("Betrag"), ed_betrag},
            {QStringLiteral("MwSt"), ed_mwst},        {QStringLiteral("MwStB"), ed_mwstb},
            {QStringLiteral("MwStC"), ed_mwstc},      {QStringLiteral("Zoll"), ed_zoll},
            {QStringLiteral("Sonstiges"), ed_zusatz1}, {QStringLiteral("Sonstiges 2"), ed_zusatz2},
            {QStringLiteral("Sonstiges 3"), ed_zusatz3}, {QStringLiteral("Sonstiges 4"), ed_zusatz4}};
        for (int i = 0; i < felder.size(); ++i) {
            eingabe->addWidget(MakeLabel(ts_ausgaben, nullptr, felder[i].first), i / 4 * 2, i % 4);
            eingabe->addWidget(felder[i].second, i / 4 * 2 + 1, i % 4);
        }
        eingabe->addWidget(DBMemo1, 0, 4, 6, 1);
        v->addLayout(eingabe);
        auto* knoepfe = new QHBoxLayout;
        btn_neueAusgabe = MakeButton(ts_ausgaben, "btn_neueAusgabe", QStringLiteral("neuer Ausgabe"));
        btn_uebernehmen = MakeButton(ts_ausgaben, "btn_uebernehmen", QStringLiteral("Übernehmen"));
        btn_abbrechen = MakeButton(ts_ausgaben, "btn_abbrechen", QStringLiteral("Abbrechen"));
        btn_positionloeschen = MakeButton(ts_ausgaben, "btn_positionloeschen", QStringLiteral("Posit. löschen"));
        for (QPushButton* b : {btn_neueAusgabe, btn_uebernehmen, btn_abbrechen, btn_positionloeschen})
            knoepfe->addWidget(b);
        v->addLayout(knoepfe);
        auto* summen = new QHBoxLayout;
        ed_gesamtbetrag = Summe(ts_ausgaben, QStringLiteral("ed_gesamtbetrag"));
        ed_gesamtust = Summe(ts_ausgaben, QStringLiteral("ed_gesamtust"));
        ed_gesamtustb = Summe(ts_ausgaben, QStringLiteral("ed_gesamtustb"));
        ed_gesamtustc = Summe(ts_ausgaben, QStringLiteral("ed_gesamtustc"));
        ed_gesamtzoll = Summe(ts_ausgaben, QStringLiteral("ed_gesamtzoll"));
        QLineEdit* s[] = {ed_gesamtbetrag, ed_gesamtust, ed_gesamtustb, ed_gesamtustc, ed_gesamtzoll};
        for (int i = 0; i < 5; ++i) {
            l_summe[i] = Beschriftung(ts_ausgaben, QStringLiteral("l%1").arg(i + 1), QString());
            summen->addWidget(l_summe[i]);
            summen->addWidget(s[i]);
        }
        v->addLayout(summen);
    }

    // Settings.
    ts_Einstellungen = Named<QWidget>(pc_finanzen, "ts_Einstellungen");
    pc_finanzen->addTab(ts_Einstellungen, QStringLiteral("Einstellungen"));
    {
        auto* form = new QFormLayout(ts_Einstellungen);
        me_ausgabenarten = Named<QPlainTextEdit>(ts_Einstellungen, "me_ausgabenarten");
        me_konten = Named<QPlainTextEdit>(ts_Einstellungen, "me_konten");
        ed_standardkonto = MakeEdit(ts_Einstellungen, "ed_standardkonto");
        form->addRow(QStringLiteral("Ausgabenarten"), me_ausgabenarten);
        form->addRow(QStringLiteral("Konten"), me_konten);
        form->addRow(QStringLiteral("Standardkonto"), ed_standardkonto);
        ed_art = MakeEdit(ts_Einstellungen, "ed_art", QStringLiteral("Ausgabenart"));
        ed_ko = MakeEdit(ts_Einstellungen, "ed_ko", QStringLiteral("Konto"));
        form->addRow(QStringLiteral("Spalte Ausgabenart"), ed_art);
        form->addRow(QStringLiteral("Spalte Konto"), ed_ko);
        const char* betraege[] = {"Betrag", "MwSt", "MwStB", "MwStC", "Zoll"};
        for (int i = 0; i < 5; ++i) {
            ed_betragtitel[i] = new QLineEdit(QLatin1String(betraege[i]), ts_Einstellungen);
            ed_betragtitel[i]->setObjectName(QStringLiteral("ed_betrag%1").arg(i + 1));
            form->addRow(QStringLiteral("Spalte %1").arg(QLatin1String(betraege[i])), ed_betragtitel[i]);
        }
        ed_sonstiges1 = MakeEdit(ts_Einstellungen, "ed_sonstiges1", QStringLiteral("Sonstiges"));
        ed_sonstiges3 = MakeEdit(ts_Einstellungen, "ed_sonstiges3", QStringLiteral("Sonstiges 2"));
        ed_sonstiges4 = MakeEdit(ts_Einstellungen, "ed_sonstiges4", QStringLiteral("Sonstiges 3"));
        ed_sonstiges5 = MakeEdit(ts_Einstellungen, "ed_sonstiges5", QStringLiteral("Sonstiges 4"));
        for (QLineEdit* e : {ed_sonstiges1, ed_sonstiges3, ed_sonstiges4, ed_sonstiges5})
            form->addRow(QStringLiteral("Spalte ") + e->text(), e);
        form->addRow(MakeLabel(ts_Einstellungen, nullptr,
                               QStringLiteral("Bei Änderungen in den Einstellungen das Modul neu öffnen damit die Änderungen übernommen werden.")));
    }
    BehaeltEnter(DBMemo1);
    BehaeltEnter(me_ausgabenarten);
    BehaeltEnter(me_konten);

    auto* fuss = new QHBoxLayout;
    btn_hilfe = MakeButton(this, "btn_hilfe", QStringLiteral("Hilfe"));
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Schliessen"));
    fuss->addWidget(btn_hilfe);
    fuss->addStretch(1);
    fuss->addWidget(btn_schliessen);
    haupt->addLayout(fuss);
    EnterWechseltFeld(this);

    fs_finanzen = new TFormStorage(this, QStringLiteral("fs_finanzen"));
    fs_finanzen->StoredProps = {QStringLiteral("me_ausgabenarten.plainText"), QStringLiteral("me_konten.plainText"),
                                QStringLiteral("ed_standardkonto.text"),      QStringLiteral("ed_art.text"),
                                QStringLiteral("ed_ko.text"),                 QStringLiteral("ed_sonstiges1.text"),
                                QStringLiteral("ed_sonstiges3.text"),         QStringLiteral("ed_sonstiges4.text"),
                                QStringLiteral("ed_sonstiges5.text")};
    for (int i = 1; i <= 5; ++i)
        fs_finanzen->StoredProps << QStringLiteral("ed_betrag%1.text").arg(i);
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);

    PdfDateiWaehlen = [this](const QString& vorschlag) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("PDF Ablage auswählen"), vorschlag,
                                            QStringLiteral("PDF (*.pdf);;Alle Dateien (*.*)"));
    };

    connect(pc_finanzen, &QTabWidget::currentChanged, this, &Tfrm_finanzuebersicht::pc_finanzenChange);
    connect(btn_anzeigen, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_anzeigenClick);
    connect(rg_ausgangsrechnungenfilter, &TRadioGroup::Click, this, &Tfrm_finanzuebersicht::btn_anzeigenClick);
    connect(btn_anzeigen_offeneposten, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_anzeigen_offenepostenClick);
    connect(btn_anzeigen_a, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_anzeigen_aClick);
    connect(btn_drucken, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_druckenClick);
    connect(btn_speichern, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_speichernClick);
    connect(btn_druckenO, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_druckenOClick);
    connect(btn_speichernO, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_speichernOClick);
    connect(btn_pdfA, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_pdfAClick);
    connect(btn_druckenA, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_pdfAClick);
    connect(btn_export, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_exportClick);
    connect(btn_exportO, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_exportOClick);
    connect(btn_exportA, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_exportAClick);
    connect(cb_filter_art, QOverload<int>::of(&QComboBox::activated), this, &Tfrm_finanzuebersicht::cb_filter_artCloseUp);
    connect(cb_filter_konto, QOverload<int>::of(&QComboBox::activated), this, &Tfrm_finanzuebersicht::cb_filter_kontoCloseUp);
    connect(btn_neueAusgabe, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_neueAusgabeClick);
    connect(btn_uebernehmen, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_uebernehmenClick);
    connect(btn_abbrechen, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_abbrechenClick);
    connect(btn_positionloeschen, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_positionloeschenClick);
    connect(gr_ausgaben, &QTableWidget::itemSelectionChanged, this, &Tfrm_finanzuebersicht::gr_ausgabenRowChange);
    connect(btn_hilfe, &QPushButton::clicked, this, [] { OpenHelpContext(250); });
    connect(btn_schliessen, &QPushButton::clicked, this, &QWidget::close);
    Rechnungen.Grid = gr_rechnungen;
    Offene.Grid = gr_offeneposten;
    AusgabenListe.Grid = gr_ausgaben;
    for (TFinanzAnsicht* a : {&Rechnungen, &Offene, &AusgabenListe})
        connect(a->Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, a](int spalte) { TitleClick(*a, spalte); });
}
