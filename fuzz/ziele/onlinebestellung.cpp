#include "ziele/fuzzziele.h"
#include "ziele/fuzzdb.h"

#include "tills/rules/onlinebestellung.h"

#include <QVariantMap>

namespace {

// The articles and tables of the till the orders of the seeds name: two dishes, the helper articles of notes
// and charges, table 12 and the delivery table.
void Kasse(const QSqlDatabase& db) {
    const char* artikel[][3] = {{"PIZZA", "p-1", "Pizza Margherita"}, {"COLA", "c-7", "Cola 0,5"}, {"HINWEIS", "HINWEIS", "HINWEIS"},
                                {"DELIVERY", "DELIVERY", "DELIVERY"}, {"Trinkgeld", "Trinkgeld", "Trinkgeld"},
                                {"Anmerkung", "Anmerkung", "Anmerkung"}};
    for (const auto& a : artikel)
        FuzzZeile(db, QStringLiteral("Artikelstamm"),
                  {{"Artikel", a[0]}, {"LieferandoID", a[1]}, {"Name_AR", a[2]}, {"Einheit", "Stk"}, {"MWST", 2}, {"IstKassaArtikel", 1},
                   {"Aktiv", 1}, {"Preis1", 9.0}});
    FuzzZeile(db, QStringLiteral("GastroObjektTypen"), {{"ID_TypNr", 1}, {"Bezeichnung", "Tisch"}, {"Bild", 1}});
    for (int t : {12, 987})
        FuzzZeile(db, QStringLiteral("GastroObjekte"),
                  {{"Tischnummer", t}, {"Ort", 1}, {"ID_TypNr", 1}, {"Titel", QStringLiteral("Tisch %1").arg(t)}, {"Gesperrt", 0}});
}

void Merkmale(const TOnlineBestellung& b) {
    FuzzMerkmal(1, double(b.BetragCent));
    FuzzMerkmal(2, b.Positionen);
    FuzzMerkmal(3, b.Zeilen.size());
    for (const TBestellVorschauZeile& z : b.Zeilen) {
        FuzzMerkmal(4, z.Menge);
        FuzzMerkmal(5, double(z.GesamtCent));
    }
}

// The hub's text frames as the floor plan takes them: the fragments joined (a NUL byte of the input ends a
// fragment), the message read; an order read as either connection reads it, checked as before its booking,
// and its texts made as the order dialog and the log show them. Nothing is booked.
TFuzzAusgang Bestellung(const QByteArray& bytes) {
    const QSqlDatabase db = FuzzHauptdatenbank(QStringLiteral("online"), Kasse);
    TFuzzAusgang a;
    TMergePortEingang eingang;
    const QList<QByteArray> teile = bytes.split('\0');
    bool fertig = false;
    for (qsizetype i = 0; i < teile.size(); ++i)
        fertig = eingang.Fragment(QString::fromUtf8(teile.at(i)), i + 1 == teile.size());
    if (!fertig)
        std::abort();
    const TMergePortNachricht& n = eingang.Nachricht();
    MergePortLogText(n);
    if (!n.Gueltig) {
        a.meldung = n.Fehler;
        return a;
    }
    FuzzMerkmal(6, n.Code);
    if (!IstNeueBestellung(n.Aktion)) {
        a.angenommen = true;
        return a;
    }
    // The order counts as read when one of the two connections would book it.
    for (const TBestellAnbindung art : {anLieferando, anAppatini}) {
        const TOnlineBestellung b = LeseOnlineBestellung(n.Objekt, art);
        Merkmale(b);
        b.ZahlungsLabel();
        LieferandoKopftext(b, QStringLiteral("Kommentar"));
        AppatiniNotiz(b);
        OnlineZahlungsart(b);
        AppBestellungSofortAbrechnen(b);
        const QString grund = PruefeOnlineBestellung(b, art, db);
        if (grund.isEmpty())
            a.angenommen = true;
        else if (a.meldung.isEmpty())
            a.meldung = grund;
    }
    return a;
}

}  // namespace

// A message is refused as too large or no JSON object, an order for a wrong field, a missing article or table,
// or a sum other than the amount to pay.
const TFuzzZiel kFuzzOnlineBestellung{
    "online_bestellung", Bestellung,
    "^(Nachricht zu groß|kein JSON|Bestellung (fehlerhaft: |ohne |mit zu langer id)|Artikelnummer (Lieferando|Appatini) .* nicht "
    "gefunden|Summe der Positionen -?\\d+ ungleich amountToPay -?\\d+$|keine gültige Tischnummer!$)"};
