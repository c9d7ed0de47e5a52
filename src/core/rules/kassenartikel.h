#pragma once

#include <QString>
#include <array>

class TQuery;

// The article data a till button carries (TArtikelDatenX): a snapshot of the article taken when the page of
// buttons is filled. The retail till, the restaurant till and the till button layout editor fill their
// buttons with it. The retail till reads its prices anew when a button is pressed; the snapshot serves the
// button's dialogs (sizes, serial numbers) and the restaurant's kitchen and bar flags.
struct TArtikelDatenX {
    QString Artikel;
    QString Pfandartikel;
    QString Name_AR;
    QString Einheit;
    int Artikelgruppe = 0;
    bool Rabattfaehig = false;  // the column is 1
    int MWST = 0;
    int ID_GS = -1;  // size scheme; negative: no sizes
    int IstKuechenArtikel = 0;
    int IstSchankArtikel = 0;
    int IstGebaeckArtikel = 0;
    bool Lagerfuehrung = false;  // the column is 1
    std::array<double, 6> Preis{};
    double Einkaufspreis = 0;
    std::array<double, 3> Betrag_Verminderung{};
    std::array<double, 3> Menge_Verminderung{};
    bool HatSeriennummern = false;  // the column is 1
    int AnzahlTickets = 0;
    int PLU = 0;
    int MinutenFuerPreis = 0;
};

// Copies the current row of an open query over Artikelstamm (all columns) into the snapshot.
void FillArtikelDatenX(TArtikelDatenX& daten, const TQuery& artikel);

// The picture of an article's till button: the row's BildPfad (one pair of quotes removed) when BildAufKasse
// is 1, found inside the program's "BilderArchiv" folder only (a relative name there, or a full path that
// lies in it); empty when the button shows no picture or there is no such file.
QString KassenBildPfad(const TQuery& artikel);
