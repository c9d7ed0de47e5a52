#include "tills/restaurant/einstellungen_g_seite2.h"

#include "core/ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QLineEdit>

TGastroSeiteEinstellungen2::TGastroSeiteEinstellungen2(QWidget* parent)
    : TGastroOptionenSeite(QStringLiteral("ts_sonstiges"), parent, kKassenladeSignalOptionen) {
    // the drawer's signal in its own group, above the page's other options
    auto* gruppe = new QGroupBox(kKassenladeSignalGruppe, this);
    gruppe->setObjectName(QStringLiteral("gb_kassenladesignal"));
    auto* form = new QFormLayout(gruppe);
    for (const QString& name : kKassenladeSignalOptionen) {
        const std::optional<TGastroOption> o = GastroOption(name);
        QWidget* w = BaueSteuerelement(*o, gruppe);
        if (o->Art == TGastroOptionArt::Haken) {
            form->addRow(w);
        } else if (name == QLatin1String("ed_signalkassenlade")) {
            // the installer learns which signal the usual drawer takes
            auto* zeile = new QHBoxLayout;
            zeile->addWidget(w, 1);
            zeile->addWidget(MakeLabel(gruppe, "lbl_signalkassenlade", QStringLiteral("Standard = A")));
            form->addRow(o->Beschriftung, zeile);
        } else {
            form->addRow(o->Beschriftung, w);
        }
    }
    Spalte()->insertWidget(0, gruppe);
    Finde(cb_kassenladeoeffnen, "cb_kassenladeoeffnen");
    Finde(ed_signalkassenlade, "ed_signalkassenlade");
    Finde(cb_comport, "cb_comport");
    Finde(cb_leerdruck, "cb_leerdruck");
    Finde(cb_pinfordern, "cb_pinfordern");
    Finde(cb_kuecheninfo, "cb_kuecheninfo");
    Finde(cb_bondrucktagesabrechnungen, "cb_bondrucktagesabrechnungen");
    Finde(rg_tagesabrechnungsdatum, "rg_tagesabrechnungsdatum");
    Finde(cb_alletagesabrechnungenanzeigen, "cb_alletagesabrechnungenanzeigen");
    Finde(ed_tagesabrechnungen_pdf, "ed_tagesabrechnungen_pdf");
    Finde(cb_artikeljournalnurgruppensumme, "cb_artikeljournalnurgruppensumme");
    Finde(sw_kassenbuchg, "sw_kassenbuchg");
}
