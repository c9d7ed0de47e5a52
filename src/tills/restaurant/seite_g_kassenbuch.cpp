#include "tills/restaurant/seite_g_kassenbuch.h"

#include "core/rules/numbering.h"
#include "core/session.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/rules/gastrokassenbuch.h"

#include <QComboBox>
#include <QDateEdit>

namespace {
TKassenbuchKasse GastroKassenbuch(Tfrm_barverkauf_g& kasse) {
    TKassenbuchKasse k;
    k.Buch = TKassenbuch::Gastro;
    k.Seiten = kasse.pc_main;
    // The till's receipt period, as its settlement numbers receipts.
    k.Periode = [&kasse] {
        bool zahl = false;
        const int periode = kasse.PeriodeBv.trimmed().toInt(&zahl);
        return zahl ? periode : GetAktuellePeriode(baBarverkaufGastro, Session().CurrentFirma);
    };
    k.Kassa = [&kasse] { return kasse.AbrechnungsOptionen.Kassennummer.trimmed().toInt(); };
    k.Darf = [&kasse] { return kasse.Darf(TGastroAktion::Kassenbuch); };
    // A hand entry moves cash as the shop's does: with KassenSichV the TSE records it ("SonstigerVorgang").
    k.Tse = [&kasse] { return kasse.KassenTseLage(); };
    k.RetailSeiten = false;
    k.Satzvorwahl = -1;
    return k;
}
} // namespace

TGastroSeiteKassenbuch::TGastroSeiteKassenbuch(Tfrm_barverkauf_g& kasse, QWidget* parent)
    : TSeiteKassenbuch(GastroKassenbuch(kasse), parent) {
    // the tab of the till's page control is "ts_kassenjournal"; the access levels find it by that name
    setObjectName(QStringLiteral("pnl_kassenbuch_g"));
}

void TGastroSeiteKassenbuch::UebernimmListen(const TGastroKassenbuchListen& l) {
    Vorgaenge(l.Einlagen, l.Entnahmen);
    ed_mwstsatz->clear();
    for (int i = 0; i < l.Saetze.size() && i < l.SatzTexte.size(); ++i)
        ed_mwstsatz->addItem(l.SatzTexte.at(i), l.Saetze.at(i));
    ed_mwstsatz->setCurrentIndex(-1);
    ed_vondatum_k->setDate(l.Von);
    ed_bisdatum_k->setDate(l.Bis);
}
