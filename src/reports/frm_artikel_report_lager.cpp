#include "reports/frm_artikel_report_lager.h"

#include "core/data/database.h"
#include "core/startup.h"
#include "core/ui/controls.h"

#include <QCheckBox>
#include <QFormLayout>

RV_INSTANZ(Tfrm_artikel_report_lager, frm_artikel_report_lager);

Tfrm_artikel_report_lager::Tfrm_artikel_report_lager(QWidget* parent)
    : TArtikelReportRahmen("frm_artikel_report_lager", QStringLiteral("Artikel-Lagerbestand"), parent) {
    frm_artikel_report_lager = this;
    cb_groessenschema = MakeCheck(this, "cb_groessenschema", QStringLiteral("Größenschema-Lagerbestand anzeigen"));
    cb_lagerbestangroessernull = MakeCheck(this, "cb_lagerbestangroessernull", QStringLiteral("nur Artikel mit Lagerbestand > 0"));
    m_felder->addRow(cb_groessenschema);
    m_felder->addRow(cb_lagerbestangroessernull);
    Fertigstellen({QStringLiteral("cb_groessenschema.checked"), QStringLiteral("cb_lagerbestangroessernull.checked")});
}

Tfrm_artikel_report_lager::~Tfrm_artikel_report_lager() = default;

void Tfrm_artikel_report_lager::Ausgabe(TReportDevice geraet) {
    TArtikellistenWahl w = RahmenWahl();
    w.MitGroessenschema = cb_groessenschema->isChecked();
    w.NurMitBestand = cb_lagerbestangroessernull->isChecked();
    Drucken(Liste, Liste.Oeffnen(w, MainDb()), geraet);
}

Tfrm_artikel_report_lager* OeffneArtikelReportLager() {
    auto* form = new Tfrm_artikel_report_lager();
    form->show();
    return form;
}

void RegisterArtikelReports() {
    RegisterFormOpener(QStringLiteral("Tfrm_artikel_report"), [](const QString&) { OeffneArtikelReport(); });
    RegisterFormOpener(QStringLiteral("Tfrm_artikel_report_lager"), [](const QString&) { OeffneArtikelReportLager(); });
}
