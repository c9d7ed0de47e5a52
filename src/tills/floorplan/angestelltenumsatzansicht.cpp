#include "tills/floorplan/angestelltenumsatzansicht.h"

#include "core/clock.h"
#include "core/prompts.h"
#include "core/report/report.h"
#include "core/rules/checks.h"
#include "core/rules/report_format.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "tills/restaurant/frm_barverkauf_g.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

TAngestelltenAnsichtKontext AngestelltenAnsichtKontext() {
    TAngestelltenAnsichtKontext k;
    k.Firma = Session().CurrentFirma;
    k.BruttoPreise = Session().CurrentPreisart == 1;
    if (Tfrm_barverkauf_g* kasse = frm_barverkauf_g) {
        k.Kassa = kasse->AbrechnungsOptionen.Kassennummer.trimmed().toInt();
        k.Drucker = kasse->Drucker.FuerRolle(TDruckerRolle::Rechnung);
        k.O = kasse->BerichtsOptionen;
    }
    return k;
}

TAngestelltenUmsatzAnsicht::TAngestelltenUmsatzAnsicht(const TAngestelltenAnsichtKontext& kontext, bool mitAbrechnung, QWidget* parent)
    : QDialog(parent), m_k(kontext), m_mitAbrechnung(mitAbrechnung) {
    setWindowTitle(QStringLiteral("Tageseinnahmen der Angestellten"));
    auto* l = new QVBoxLayout(this);
    gr_einang = Named<QTableView>(this, "gr_einang");
    gr_einang->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gr_einang->setSelectionBehavior(QAbstractItemView::SelectRows);
    gr_einang->setSelectionMode(QAbstractItemView::SingleSelection);
    m_modell = new QStandardItemModel(this);
    QStringList titel{QStringLiteral("AngNr"), QStringLiteral("Angestellte"), QStringLiteral("Zahlungsart"), QStringLiteral("Umsatz")};
    if (m_mitAbrechnung)
        titel << QStringLiteral("Tagesabrechnung");
    m_modell->setHorizontalHeaderLabels(titel);
    gr_einang->setModel(m_modell);
    gr_einang->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(gr_einang);
    auto* fuss = new QHBoxLayout;
    btn_drucken = MakeButton(this, "btn_drucken", QStringLiteral("Drucken"));
    btn_vorschau = MakeButton(this, "btn_vorschau", QStringLiteral("Vorschau"));
    btn_pdf = MakeButton(this, "btn_pdf", QStringLiteral("PDF"));
    lbl_hinweis = MakeLabel(this, "lbl_hinweis", QStringLiteral("<-- Artikeljournal für Angestellten"));
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Schliessen"));
    int tag = 0;
    for (QPushButton* b : {btn_drucken, btn_vorschau, btn_pdf}) {
        b->setProperty("Tag", tag);
        connect(b, &QPushButton::clicked, this, [this, tag] { btn_druckenClick(tag); });
        fuss->addWidget(b);
        ++tag;
    }
    fuss->addWidget(lbl_hinweis);
    fuss->addStretch();
    fuss->addWidget(btn_schliessen);
    l->addLayout(fuss);
    connect(btn_schliessen, &QPushButton::clicked, this, &QDialog::close);
    m_ablage = new TFormPlacement(this);  // keeps the position
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

void TAngestelltenUmsatzAnsicht::Fuellen(const QList<TAngestelltenUmsatz>& zeilen) {
    m_zeilen = zeilen;
    m_modell->removeRows(0, m_modell->rowCount());
    for (const TAngestelltenUmsatz& z : zeilen) {
        QList<QStandardItem*> zeile{new QStandardItem(QString::number(z.AngNr)), new QStandardItem(z.Angestellte), new QStandardItem(z.ArtZahlung),
                                    new QStandardItem(FormatFloat(QStringLiteral(",0.00;-,0.00"), z.Umsatz))};
        zeile[3]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (m_mitAbrechnung)
            zeile << new QStandardItem(z.Tagesabrechnung.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
        m_modell->appendRow(zeile);
    }
    if (!zeilen.isEmpty())
        gr_einang->selectRow(0);
}

void TAngestelltenUmsatzAnsicht::btn_druckenClick(int tag) {
    if (m_zeilen.isEmpty())
        return;
    const int row = gr_einang->currentIndex().isValid() ? gr_einang->currentIndex().row() : 0;
    const TAngestelltenUmsatz& z = m_zeilen.value(row, m_zeilen.first());
    TGastroAngestelltenJournaldruck d;
    d.O = m_k.O;
    d.Firma = z.Firma;
    d.Kassa = z.Kassa;
    d.AngNr = z.AngNr;
    d.Angestellte = z.Angestellte;
    d.TagesabrechnungNummer = JournalAbrechnung(z);
    d.BruttoPreise = m_k.BruttoPreise;
    d.Ziel.Drucker = m_k.Drucker.Drucker;
    d.Ziel.Papier = m_k.Drucker.Papier;
    d.Ziel.Zufuhr = m_k.Drucker.Zufuhr;
    d.Ziel.Kopien = 1;
    QString ordner;
    if (tag == 1)
        d.Ziel.Ziel = TKassenDruck::TZiel::Vorschau;
    else if (tag == 2) {
        ordner = StripQuotes(m_k.O.ed_tagesabrechnungen_pdf.trimmed());
        d.Ziel.Ziel = TKassenDruck::TZiel::Pdf;
        d.Ziel.PdfDatei = AngestelltenJournalDatei(ordner, z.Angestellte, Now());
    }
    TReport rp_journalangestellter(QStringLiteral("rp_journalangestellter"));
    if (DruckeGastroAngestelltenJournal(rp_journalangestellter, d) && tag == 2)
        ShowMessage(QStringLiteral("PDF wurde in \r") + ordner + QStringLiteral("\r") + QStringLiteral("erstellt"));
}
