/*
 * Lets the user set when the floor plan's automatic run starts and which steps it includes. The
 * constructor builds the controls with their defaults, and the names from GespeicherteWerte let a
 * form storage keep their values. Optionen and Alarmzeit then read the controls at the moment of
 * the call and return plain values, so the code that runs the steps needs no access to the
 * widgets. The page itself starts nothing and connects no signals.
 */
#include "tills/floorplan/seite_automatik.h"

#include "core/ui/controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

// z is the current grid row. It is increased in the last addWidget of a row, so a new setting can
// be put in between without renumbering. Hints and check boxes span all 4 columns; a text field
// spans the 3 columns beside its label.
TAutomatikSeite::TAutomatikSeite(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_automatisation"));
    auto* g = new QGridLayout(this);
    int z = 0;
    g->addWidget(MakeLabel(this, nullptr, QStringLiteral("damit die Automatisation funktioniert muß der Computer um die eingestellte Zeit "
                                                         "eingeschaltet sein!")),
                 z++, 0, 1, 4);
    g->addWidget(MakeLabel(this, nullptr, QStringLiteral("bei Einstellungsänderungen muß das Programm neu gestartet werden!")), z++, 0, 1, 4);
    // The row number stays the same here because the three spin boxes follow beside the label; the
    // one for the seconds ends the row.
    g->addWidget(MakeLabel(this, nullptr, QStringLiteral("Automatisation starten um (Stunden/Minuten/Sekunden)")), z, 0);
    ed_stunden = Named<QSpinBox>(this, "ed_stunden");
    ed_minuten = Named<QSpinBox>(this, "ed_minuten");
    ed_sekunden = Named<QSpinBox>(this, "ed_sekunden");
    // These ranges are what makes Alarmzeit return a valid time: QTime accepts hours 0 to 23 and
    // minutes and seconds 0 to 59, and gives an invalid time for anything else.
    ed_stunden->setRange(0, 23);
    ed_minuten->setRange(0, 59);
    ed_sekunden->setRange(0, 59);
    // The default is 23:59:59, the last second of the day, and holds as long as no stored value
    // replaces it.
    ed_stunden->setValue(23);
    ed_minuten->setValue(59);
    ed_sekunden->setValue(59);
    g->addWidget(ed_stunden, z, 1);
    g->addWidget(ed_minuten, z, 2);
    g->addWidget(ed_sekunden, z++, 3);
    cb_tagesabrechnungstarten = MakeCheck(this, "cb_tagesabrechnungstarten", QStringLiteral("Tagesabrechnung automatisch starten "));
    g->addWidget(cb_tagesabrechnungstarten, z++, 0, 1, 4);
    cb_monatsabrechnungstarten =
        MakeCheck(this, "cb_monatsabrechnungstarten", QStringLiteral("Monatsbeleg für RKSV 2017 automatisch  Ende des Monats erstellen"));
    g->addWidget(cb_monatsabrechnungstarten, z++, 0, 1, 4);
    g->addWidget(MakeLabel(this, nullptr, QStringLiteral("Monatsbelegtisch Nr.")), z, 0);
    // The table number is a free text field with 999 as its default; the page does not check that
    // it is a number or that the table exists.
    ed_tisch_rksv = MakeEdit(this, "ed_tisch_rksv", QStringLiteral("999"));
    g->addWidget(ed_tisch_rksv, z++, 1, 1, 3);
    g->addWidget(MakeLabel(this, nullptr, QStringLiteral("Ablageort Monatsbeleg PDF:")), z, 0);
    ed_pdf_monatsabrechnung = MakeEdit(this, "ed_pdf_monatsabrechnung");
    g->addWidget(ed_pdf_monatsabrechnung, z++, 1, 1, 3);
    cb_artikeljournaltaeglich = MakeCheck(this, "cb_artikeljournaltaeglich", QStringLiteral("Artikeljournal automatisch täglich erstellen"));
    g->addWidget(cb_artikeljournaltaeglich, z++, 0, 1, 4);
    cb_artikeljournalmonatstarten =
        MakeCheck(this, "cb_artikeljournalmonatstarten", QStringLiteral("Artikeljournal automatisch Ende des Monats erstellen "));
    g->addWidget(cb_artikeljournalmonatstarten, z++, 0, 1, 4);
    g->addWidget(MakeLabel(this, nullptr, QStringLiteral("Ablageort Artikeljournal PDF:")), z, 0);
    ed_pdf_artikeljournal = MakeEdit(this, "ed_pdf_artikeljournal");
    g->addWidget(ed_pdf_artikeljournal, z++, 1, 1, 3);
    cb_autoshutdown = MakeCheck(this, "cb_autoshutdown", QStringLiteral("abschließend danach PC herunterfahren"));
    g->addWidget(cb_autoshutdown, z++, 0, 1, 4);
}

// Returns a copy of the settings, so later changes on the page do not reach options already handed
// out. Texts are passed on as typed, and an empty folder or table number arrives as an empty
// string. The start time is not included; it comes from Alarmzeit.
TGastroAutomatikOptionen TAutomatikSeite::Optionen() const {
    TGastroAutomatikOptionen o;
    o.Tagesabrechnung = cb_tagesabrechnungstarten->isChecked();
    o.JournalTag = cb_artikeljournaltaeglich->isChecked();
    o.JournalMonat = cb_artikeljournalmonatstarten->isChecked();
    o.Monatsbeleg = cb_monatsabrechnungstarten->isChecked();
    o.Herunterfahren = cb_autoshutdown->isChecked();
    o.PdfArtikeljournal = ed_pdf_artikeljournal->text();
    o.PdfMonatsbeleg = ed_pdf_monatsabrechnung->text();
    o.TischRksv = ed_tisch_rksv->text();
    return o;
}

// Combines the three spin boxes into one time of day without a date, for example 23, 59 and 59
// into 23:59:59.
QTime TAutomatikSeite::Alarmzeit() const { return QTime(ed_stunden->value(), ed_minuten->value(), ed_sekunden->value()); }

// The part before the dot must match the object name given in the constructor, and the part after
// it the property to keep. A control that is renamed or added has to be changed here too, or its
// value is not among the stored ones. All eleven input controls of the page are listed.
QStringList TAutomatikSeite::GespeicherteWerte() {
    return {QStringLiteral("ed_stunden.value"),
            QStringLiteral("ed_minuten.value"),
            QStringLiteral("ed_sekunden.value"),
            QStringLiteral("cb_tagesabrechnungstarten.checked"),
            QStringLiteral("cb_monatsabrechnungstarten.checked"),
            QStringLiteral("ed_tisch_rksv.text"),
            QStringLiteral("ed_pdf_monatsabrechnung.text"),
            QStringLiteral("cb_artikeljournaltaeglich.checked"),
            QStringLiteral("cb_artikeljournalmonatstarten.checked"),
            QStringLiteral("ed_pdf_artikeljournal.text"),
            QStringLiteral("cb_autoshutdown.checked")};
}
