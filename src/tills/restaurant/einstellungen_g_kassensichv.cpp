#include "tills/restaurant/einstellungen_g_kassensichv.h"

#include "tills/retail/einstellungen_kassensichv.h"
#include "tills/restaurant/seite_g_exporte.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
QStringList Panel() {
    QStringList l;
    for (const TGastroOption& o : GastroOptionenDerSeite(QStringLiteral("ts_kassensichv")))
        if (o.Name != QLatin1String("sw_kassensichv"))
            l << o.Name;
    return l;
}
} // namespace

TGastroSeiteKassenSichV::TGastroSeiteKassenSichV(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_kassensichv"), parent, Panel()) {
    pnl_tseeinstellungen = new QGroupBox(QStringLiteral("TSE-Einstellungen"), Spalte()->parentWidget());
    pnl_tseeinstellungen->setObjectName(QStringLiteral("pnl_tseeinstellungen"));
    auto* form = new QFormLayout(pnl_tseeinstellungen);
    for (const TGastroOption& o : GastroOptionenDerSeite(QStringLiteral("ts_kassensichv"))) {
        // the export folders and range live on the export pages, usable while this panel is locked
        if (o.Name == QLatin1String("sw_kassensichv") || GastroExportOptionen().contains(o.Name))
            continue;
        QWidget* w = BaueSteuerelement(o, pnl_tseeinstellungen);
        // the hidden ones are shown by a service key: they keep a row and only the control is hidden
        if (o.Art == TGastroOptionArt::Haken)
            form->addRow(w);
        else
            form->addRow(o.Beschriftung, w);
        if (!o.Sichtbar)
            form->setRowVisible(w, false);
    }
    // a state of the TSE, not an option: never stored, and readable while the panel is locked
    ed_seriennummer = new QLineEdit(pnl_tseeinstellungen);
    ed_seriennummer->setObjectName(QStringLiteral("ed_seriennummer"));
    ed_seriennummer->setReadOnly(true);
    form->insertRow(0, QStringLiteral("Seriennummer der TSE"), ed_seriennummer);
    pnl_tseeinstellungen->setEnabled(false);
    Spalte()->insertWidget(1, pnl_tseeinstellungen);
    Finde(sw_kassensichv, "sw_kassensichv");
    // The caption says what the switch is set to now, as the retail till's does.
    connect(sw_kassensichv, &QCheckBox::toggled, this, &TGastroSeiteKassenSichV::SchalterTextZeigen);
    SchalterTextZeigen();
    Finde(ed_kassenID2, "ed_kassenID2");
    Finde(cb_errorlevel, "cb_errorlevel");
    Finde(cb_zeitaktualisieren, "cb_zeitaktualisieren");
    Finde(ed_zeitaktualisieren, "ed_zeitaktualisieren");
    Finde(cb_fehlfunktionaufrechnung, "cb_fehlfunktionaufrechnung");
}

void TGastroSeiteKassenSichV::SchalterTextZeigen() {
    sw_kassensichv->setText(TseSchalterText(sw_kassensichv->isChecked()));
}

void TGastroSeiteKassenSichV::DienstzeilenZeigen() {
    auto* form = qobject_cast<QFormLayout*>(pnl_tseeinstellungen->layout());
    for (QWidget* w : std::initializer_list<QWidget*>{cb_zeitaktualisieren, ed_zeitaktualisieren, cb_fehlfunktionaufrechnung})
        form->setRowVisible(w, true);
}
