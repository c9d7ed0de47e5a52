#include "tills/retail/seite_automatisation.h"

#include "core/ui/controls.h"
#include "tills/retail/kassenfelder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

TSeiteAutomatisation::TSeiteAutomatisation(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_automatisation"));
    Q_UNUSED(kasse);
    auto* v = new QVBoxLayout(this);
    pc_automatisation = Named<QTabWidget>(this, "pc_automatisation");
    v->addWidget(pc_automatisation);
    ts_autotagesabrechnung = Named<QWidget>(pc_automatisation, "ts_autotagesabrechnung");
    pc_automatisation->addTab(ts_autotagesabrechnung, QStringLiteral("Tagesabrechnung"));
    TSeitenAufbau a(ts_autotagesabrechnung);
    ed_stunden = a.Zahl("ed_stunden", QStringLiteral("Stunde"), 0, 23);
    ed_minuten = a.Zahl("ed_minuten", QStringLiteral("Minute"), 0, 59);
    ed_sekunden = a.Zahl("ed_sekunden", QStringLiteral("Sekunde"), 0, 59);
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
