#include "tills/retail/seite_automatisation.h"

#include "core/ui/controls.h"
#include "tills/retail/kassenfelder.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

TSeiteAutomatisation::TSeiteAutomatisation(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_automatisation"));
    Q_UNUSED(kasse);
    auto* v = new QVBoxLayout(this);
    pc_automatisation = Named<QTabWidget>(this, "pc_automatisation");
    v->addWidget(pc_automatisation);
    ts_autotagesabrechnung = Named<QWidget>(pc_automatisation, "ts_autotagesabrechnung");
    pc_automatisation->addTab(ts_autotagesabrechnung, QStringLiteral("Tagesabrechnung"));
    TSeitenAufbau a(ts_autotagesabrechnung);
    // the alarm time in one row: hours, minutes, seconds
    auto* zeit = new QHBoxLayout;
    const std::pair<QSpinBox**, const char*> felder[] = {{&ed_stunden, "ed_stunden"}, {&ed_minuten, "ed_minuten"}, {&ed_sekunden, "ed_sekunden"}};
    for (const auto& [feld, name] : felder) {
        *feld = Named<QSpinBox>(ts_autotagesabrechnung, name);
        (*feld)->setRange(0, feld == &ed_stunden ? 23 : 59);
        zeit->addWidget(*feld);
    }
    zeit->addStretch(1);
    a.Layout()->addRow(MakeLabel(ts_autotagesabrechnung, "lbl_automatisationzeit", QStringLiteral("Automatisation starten um (Stunden/Minuten/Sekunden)")),
                       zeit);
    cb_tagesabrechnungstarten = a.Check("cb_tagesabrechnungstarten", QStringLiteral("Tagesabrechnung automatisch starten "));
    cb_artikeljournaltaeglich = a.Check("cb_artikeljournaltaeglich", QStringLiteral("Artikeljournal automatisch täglich erstellen"));
    cb_artikeljournalmonatstarten =
        a.Check("cb_artikeljournalmonatstarten", QStringLiteral("Artikeljournal automatisch Ende des Monats erstellen "));
    ed_pdf_artikeljournal = a.Edit("ed_pdf_artikeljournal", QStringLiteral("Ablageort Artikeljournal PDF:"));
    cb_monatsabrechnungstarten =
        a.Check("cb_monatsabrechnungstarten", QStringLiteral("Monatsbeleg für RKSV 2017 automatisch Ende des Monats erstellen"));
    ed_pdf_monatsabrechnung = a.Edit("ed_pdf_monatsabrechnung", QStringLiteral("Ablageort Monatsbeleg PDF:"));
    cb_datenabanksichern = a.Check("cb_datenabanksichern", QStringLiteral("Datenbank automatisch Ende der Woche sichern"));
    ed_datenbanksichern = a.Edit("ed_datenbanksichern", QStringLiteral("Ablageort USB Stick oder externes Laufwerk"));
    cb_rechnungenverschieben = a.Check("cb_rechnungenverschieben",
                                       QStringLiteral("Rechnungen älter als ein Jahr auslagern damit die Kasse schnell bleibt."));
    cb_autoshutdown = a.Check("cb_autoshutdown", QStringLiteral("abschließend danach PC herunterfahren"));
    auto* hinweis = new QLabel(QStringLiteral("Der PC muß zur eingestellten Zeit eingeschaltet sein. Nach einer Änderung dieser "
                                              "Einstellungen muß das Programm neu gestartet werden."),
                               ts_autotagesabrechnung);
    hinweis->setObjectName(QStringLiteral("lbl_automatisationhinweis"));
    hinweis->setWordWrap(true);
    v->addWidget(hinweis);
    btn_herunterfahrenabbrechen = MakeButton(this, "btn_herunterfahrenabbrechen", QStringLiteral("Herunterfahren abbrechen"));
    btn_herunterfahrenabbrechen->setVisible(false);
    v->addWidget(btn_herunterfahrenabbrechen);
}
