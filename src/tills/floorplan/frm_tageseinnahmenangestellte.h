#pragma once

#include "tills/floorplan/angestelltenumsatzansicht.h"

// "Tageseinnahmen der Angestellten": the takings of every employee per payment kind over the receipts of
// this till that no day closing has taken yet (qry_angestellteheute).
class Tfrm_tageseinnahmenangestellte : public TAngestelltenUmsatzAnsicht {
    Q_OBJECT
public:
    explicit Tfrm_tageseinnahmenangestellte(const TAngestelltenAnsichtKontext& kontext, QWidget* parent = nullptr);

protected:
    std::optional<int> JournalAbrechnung(const TAngestelltenUmsatz&) const override { return std::nullopt; }
};

// "Tageseinnahmen der Angestellten" of one day closing (qry_angestelltetagesabrechnung).
class Tfrm_umsatzangestelltetagesabrechnung : public TAngestelltenUmsatzAnsicht {
    Q_OBJECT
public:
    Tfrm_umsatzangestelltetagesabrechnung(const TAngestelltenAnsichtKontext& kontext, int tagesabrechnungNummer, QWidget* parent = nullptr);

protected:
    std::optional<int> JournalAbrechnung(const TAngestelltenUmsatz& zeile) const override { return zeile.TagesabrechnungNummer; }
};

// Registers both views as the forms "Tfrm_tageseinnahmenangestellte" and "Tfrm_umsatzangestelltetagesabrechnung"
// (page: the closing's number) that the restaurant till's closing page opens.
void RegisterAngestelltenEinnahmen();
