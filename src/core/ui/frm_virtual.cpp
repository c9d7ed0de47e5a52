#include "core/ui/frm_virtual.h"

#include "core/startup.h"
#include "core/ui/controls.h"

#include "core/ui/druckerwahlfeld.h"
#include "core/ui/formstorage.h"
#include "core/session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

RV_INSTANZ(Tfrm_virtual, frm_virtual);


Tfrm_virtual::Tfrm_virtual(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frm_virtual"));
    auto* form = new QFormLayout(this);
    cb_druckerauswahl = MakeCheck(this, "cb_druckerauswahl", QStringLiteral("Druckerauswahl bei Tagesabrechnungen"));
    cb_abfragen = MakeCheck(this, "cb_abfragen",
                            QStringLiteral("Abfragen ob auf A4 gedruckt werden soll aber nur wenn Kundendaten angeführt werden"));
    cb_druckera4 = MakeCombo(this, "cb_druckera4", "Default");
    cb_papiera4 = MakeCombo(this, "cb_papiera4", "Custom");
    cb_zufuhra4 = MakeCombo(this, "cb_zufuhra4", "Default");
    cb_drucker = MakeCombo(this, "cb_drucker", "Default");
    cb_papier = MakeCombo(this, "cb_papier", "Custom");
    cb_zufuhr = MakeCombo(this, "cb_zufuhr", "Default");
    for (QComboBox* c : {cb_druckera4, cb_papiera4, cb_zufuhra4, cb_drucker, cb_papier, cb_zufuhr})
        ZeigeDruckerwahl(c);
    sw_kassenbuch = MakeCheck(this, "sw_kassenbuch", QStringLiteral("Kassenbuch"));
    sw_kassenbuchg = MakeCheck(this, "sw_kassenbuchg", QStringLiteral("Kassenbuch"));
    ed_kassanummer = new QLineEdit(QStringLiteral("1"), this);
    ed_kassanummer->setObjectName(QStringLiteral("ed_kassanummer"));
    ed_kassanummer->hide();
    form->addRow(cb_druckerauswahl);
    form->addRow(cb_abfragen);
    form->addRow(QStringLiteral("Drucker A4"), cb_druckera4);
    form->addRow(QStringLiteral("Papier A4"), cb_papiera4);
    form->addRow(QStringLiteral("Zufuhr A4"), cb_zufuhra4);
    form->addRow(QStringLiteral("Drucker"), cb_drucker);
    form->addRow(QStringLiteral("Papier"), cb_papier);
    form->addRow(QStringLiteral("Zufuhr"), cb_zufuhr);
    form->addRow(sw_kassenbuch);
    form->addRow(sw_kassenbuchg);

    fs_barverkauf = new TFormStorage(this, QStringLiteral("fs_barverkauf"));
    fs_barverkauf->Active = false;
    fs_barverkauf->StorePlacement = false;
    fs_barverkauf->IniSection = QStringLiteral("Tfrm_barverkauf");
    fs_barverkauf->StoredProps = {
        QStringLiteral("cb_abfragen.checked"),       QStringLiteral("cb_druckera4.currentText"),
        QStringLiteral("cb_papiera4.currentText"),   QStringLiteral("cb_zufuhra4.currentText"),
        QStringLiteral("cb_druckerauswahl.checked"), QStringLiteral("cb_drucker.currentText"),
        QStringLiteral("cb_papier.currentText"),     QStringLiteral("cb_zufuhr.currentText"),
        QStringLiteral("sw_kassenbuch.checked"),
    };
    fs_barverkauf_g = new TFormStorage(this, QStringLiteral("fs_barverkauf_g"));
    fs_barverkauf_g->Active = false;
    fs_barverkauf_g->StorePlacement = false;
    fs_barverkauf_g->IniSection = QStringLiteral("Tfrm_barverkauf_g");
    fs_barverkauf_g->StoredProps = {QStringLiteral("sw_kassenbuchg.checked"), QStringLiteral("ed_kassanummer.text")};

    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    frm_virtual = this;
}

void Tfrm_virtual::LoadBarverkauf() { fs_barverkauf->Load(); }

void Tfrm_virtual::LoadBarverkaufG() { fs_barverkauf_g->Load(); }
