#include "tills/restaurant/panel_g_zahlung.h"

#include "core/ui/controls.h"
#include "core/ui/tastenreihe.h"

#include <QGridLayout>
#include <QPushButton>

namespace {
// Rows of six: only the kinds the till's options show take a slot, and they close up in order.
constexpr int kSpalten = 6;
}  // namespace

TGastroZahlungPanel::TGastroZahlungPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnl_zahlung"));
    auto* raster = new QGridLayout(this);
    raster->setContentsMargins(0, 0, 0, 0);
    raster->setSpacing(2);
    const struct {
        QPushButton** knopf;
        const char* name;
        TGastroZahlknopf art;
    } knoepfe[] = {
        {&btn_speichern_bon, "btn_speichern_bon", TGastroZahlknopf::Bar},
        {&btn_speichern, "btn_speichern", TGastroZahlknopf::Abrechnen},
        {&btn_speichern_beleg, "btn_speichern_beleg", TGastroZahlknopf::Beleg},
        {&btn_nurspeichern, "btn_nurspeichern", TGastroZahlknopf::NurSpeichern},
        {&btn_bankomat, "btn_bankomat", TGastroZahlknopf::Bankomat},
        {&btn_kreditkarte, "btn_kreditkarte", TGastroZahlknopf::Kreditkarte},
        {&btn_scheck, "btn_scheck", TGastroZahlknopf::Scheck},
        {&btn_rechnung, "btn_rechnung", TGastroZahlknopf::Rechnung},
        {&btn_sonstiges, "btn_sonstiges", TGastroZahlknopf::Sonstiges},
        {&btn_rfid, "btn_rfid", TGastroZahlknopf::Rfid},
        {&btn_kellnerzettel, "btn_kellnerzettel", TGastroZahlknopf::Hilfszettel},
    };
    QList<QWidget*> reihe;
    for (const auto& k : knoepfe) {
        *k.knopf = MakeButton(this, k.name, GastroKnopfArt(k.art).Caption);
        reihe << *k.knopf;
        QPushButton* b = *k.knopf;
        connect(b, &QPushButton::clicked, this, [this, b] { Q_EMIT Bezahlen(b); });
    }
    btn_trinkgeld = MakeButton(this, "btn_trinkgeld", QStringLiteral("TG"));
    reihe << btn_trinkgeld;
    connect(btn_trinkgeld, &QPushButton::clicked, this, &TGastroZahlungPanel::Trinkgeld);
    btn_nullbelege = MakeButton(this, "btn_nullbelege", QStringLiteral("0 Belege"));
    reihe << btn_nullbelege;
    connect(btn_nullbelege, &QPushButton::clicked, this, &TGastroZahlungPanel::Nullbelege);
    TastenLueckenlos(raster, reihe, kSpalten);
    btn_nullbelege->hide();
    btn_nullbelege->setEnabled(false);
    btn_speichern->hide();
    btn_speichern_beleg->hide();
    rg_schaltknopfwahlClick(4);
}

void TGastroZahlungPanel::rg_schaltknopfwahlClick(int index) {
    QPushButton* const wahl[] = {btn_nurspeichern, btn_scheck, btn_rechnung, btn_rfid, btn_sonstiges};
    for (int k = 0; k < 5; ++k)
        wahl[k]->setVisible(k == index);
}

std::optional<TGastroZahlknopf> TGastroZahlungPanel::Knopf(const QObject* sender) const {
    const std::pair<const QPushButton*, TGastroZahlknopf> paare[] = {
        {btn_speichern_bon, TGastroZahlknopf::Bar},          {btn_speichern, TGastroZahlknopf::Abrechnen},
        {btn_speichern_beleg, TGastroZahlknopf::Beleg},      {btn_nurspeichern, TGastroZahlknopf::NurSpeichern},
        {btn_bankomat, TGastroZahlknopf::Bankomat},          {btn_kreditkarte, TGastroZahlknopf::Kreditkarte},
        {btn_scheck, TGastroZahlknopf::Scheck},              {btn_rechnung, TGastroZahlknopf::Rechnung},
        {btn_sonstiges, TGastroZahlknopf::Sonstiges},        {btn_rfid, TGastroZahlknopf::Rfid},
        {btn_kellnerzettel, TGastroZahlknopf::Hilfszettel},
    };
    for (const auto& [knopf, art] : paare)
        if (knopf == sender)
            return art;
    return std::nullopt;
}

void TGastroZahlungPanel::SetzeBereit(bool bereit, bool hilfszettelErlaubt) {
    for (QPushButton* b : {btn_speichern_bon, btn_speichern, btn_speichern_beleg, btn_nurspeichern, btn_bankomat, btn_kreditkarte,
                           btn_scheck, btn_rechnung, btn_sonstiges, btn_rfid})
        b->setEnabled(bereit);
    btn_kellnerzettel->setEnabled(bereit && hilfszettelErlaubt);
    btn_nullbelege->setEnabled(bereit && m_nullbelege);
}

void TGastroZahlungPanel::SetzeNullbelege(bool an) {
    m_nullbelege = an;
    btn_nullbelege->setEnabled(an);
}
