/*
 * Builds the page for the takings per employee and fills its grid on a button click. The click
 * handler queries the current firm for the period from Tage() and passes the result to Zeigen with
 * its column captions.
 */
#include "reports/seite_angestellte.h"

#include "core/errors.h"
#include "core/session.h"
#include "core/ui/controls.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TSeiteAngestellte::TSeiteAngestellte(QWidget* parent) : TAuswertungsSeite("ts_angestellte", QStringLiteral("Einnahmen Angestellte"), parent) {
    // One widget under two names: the base class works with Vondatum and Bisdatum, while the page
    // offers the same fields under their control names.
    Vondatum = ed_vondatum4 = Datum("ed_vondatum4", QStringLiteral("von Datum"));
    Bisdatum = ed_bisdatum4 = Datum("ed_bisdatum4", QStringLiteral("bis Datum"));
    btn_einnahmenangestellteanzeigen = Knopf("btn_einnahmenangestellteanzeigen", QStringLiteral("Einnahmen Angestellte anzeigen"));
    MitGrid("gr_einnahmenangestellte");
    gr_einnahmenangestellte = Grid;
    // The click is routed through RunGuarded; code that calls the slot directly does so without
    // that wrapper.
    connect(btn_einnahmenangestellteanzeigen, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btn_einnahmenangestellteanzeigenClick(); }); });
}

void TSeiteAngestellte::btn_einnahmenangestellteanzeigenClick() {
    Zeigen(EinnahmenAngestellte(Session().CurrentFirma, Tage()), {QStringLiteral("Angestellte"), QStringLiteral("Eingenommen")});
}
