#include "reports/seite_kundenumsatz.h"

#include "core/errors.h"
#include "core/ui/controls.h"
#include "core/ui/feldbreite.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TSeiteKundenumsatz::TSeiteKundenumsatz(QWidget* parent)
    : TAuswertungsSeite("ts_kundenumsatz", QStringLiteral("Kunden-Jahresumsätze"), parent) {
    m_felder->addWidget(MakeLabel(this, "lbl_kundenumsatz", QStringLiteral("Kunden-Jahresumsätze Shopkassenmodul")), m_zeile++, 0, 1, 3);
    auto* jahre = new QHBoxLayout;
    btn_zurueck = MakeButton(this, "btn_zurueck", QStringLiteral("<"));
    jahre->addWidget(btn_zurueck);
    for (int i = 0; i < 10; ++i) {
        ed_jahr[size_t(i)] = Named<QLineEdit>(this, qPrintable(QStringLiteral("ed_jahr%1").arg(i + 1)));
        ed_jahr[size_t(i)]->setReadOnly(true);
        ZeigtGanz(ed_jahr[size_t(i)], QStringLiteral("0000"));
        jahre->addWidget(ed_jahr[size_t(i)]);
    }
    btn_vor = MakeButton(this, "btn_vor", QStringLiteral(">"));
    jahre->addWidget(btn_vor);
    m_felder->addLayout(jahre, m_zeile++, 0, 1, 3);
    btn_kundenjahresumsatz = Knopf("btn_kundenjahresumsatz", QStringLiteral("Kunden-Jahresumsätze anzeigen"));
    BitBtn2 = Knopf("BitBtn2", QStringLiteral("Liste exportieren"));
    MitGrid("gr_kundenjahresumsaetze");
    gr_kundenjahresumsaetze = Grid;
    MitTitelSortierung();
    connect(btn_zurueck, &QPushButton::clicked, this, &TSeiteKundenumsatz::btn_zurueckClick);
    connect(btn_vor, &QPushButton::clicked, this, &TSeiteKundenumsatz::btn_vorClick);
    connect(btn_kundenjahresumsatz, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_kundenjahresumsatzClick(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &TAuswertungsSeite::Exportieren);
}

void TSeiteKundenumsatz::SetzeJahre(int letztesJahr) {
    for (int i = 0; i < 10; ++i)
        ed_jahr[size_t(i)]->setText(QString::number(letztesJahr - 9 + i));
}

int TSeiteKundenumsatz::ErstesJahr() const { return ed_jahr[0]->text().toInt(); }

void TSeiteKundenumsatz::btn_zurueckClick() { SetzeJahre(ErstesJahr() + 8); }

void TSeiteKundenumsatz::btn_vorClick() { SetzeJahre(ErstesJahr() + 10); }

void TSeiteKundenumsatz::btn_kundenjahresumsatzClick() {
    const QStringList felder{QStringLiteral("Markierung"),    QStringLiteral("Kundengruppe"),  QStringLiteral("Kunde"),
                             QStringLiteral("Anrede"),        QStringLiteral("Name_KU"),       QStringLiteral("Zusatzname_KU"),
                             QStringLiteral("PLZ"),           QStringLiteral("Ort"),           QStringLiteral("Strasse_Hnr"),
                             QStringLiteral("TelefonFirma"),  QStringLiteral("TelefonPrivat"), QStringLiteral("MobilTelefon"),
                             QStringLiteral("EMail1"),        QStringLiteral("Sonstiges1"),    QStringLiteral("Sonstiges2"),
                             QStringLiteral("Sonstiges3"),    QStringLiteral("Sonstiges4"),    QStringLiteral("Sonstiges5"),
                             QStringLiteral("Anlagedatum"),   QStringLiteral("Aenderungsdatum")};
    QStringList titel{QStringLiteral("M"),       QStringLiteral("KGR"),     QStringLiteral("KDNO."),    QStringLiteral("Anrede"),
                      QStringLiteral("Kundenname_1"), QStringLiteral("Kundenname_2"), QStringLiteral("PLZ"), QStringLiteral("Ort"),
                      QStringLiteral("Strasse_Hnr"), QStringLiteral("Tel. 1"), QStringLiteral("Tel. 2"), QStringLiteral("Mobil"),
                      QStringLiteral("EMail"),   QStringLiteral("Sonstiges1"), QStringLiteral("Sonstiges2"), QStringLiteral("Sonstiges3"),
                      QStringLiteral("Sonstiges4"), QStringLiteral("Sonstiges5"), QStringLiteral("Anlagedatum"), QStringLiteral("Aenderungsdatum")};
    QStringList alle = felder;
    for (int i = 1; i <= 10; ++i) {
        alle << QStringLiteral("Jahr%1").arg(i);
        titel << ed_jahr[size_t(i - 1)]->text();
    }
    alle << QStringLiteral("Gesamt");
    titel << QStringLiteral("Gesamt");
    Zeigen(KundenJahresumsaetze(ErstesJahr()), alle, titel);
}
