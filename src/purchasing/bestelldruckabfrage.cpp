#include "purchasing/bestelldruckabfrage.h"

#include "core/rules/lookups.h"

#include <utility>

namespace {

using TAdressteil = QString TBestellLieferadresse::*;
const std::pair<const char*, TAdressteil> kAdressteile[] = {
    {"Kundennummer", &TBestellLieferadresse::Kundennummer},   {"Kundename1", &TBestellLieferadresse::Kundename1},
    {"Kundename2", &TBestellLieferadresse::Kundename2},       {"Kundenstrasse", &TBestellLieferadresse::Kundenstrasse},
    {"Kunde_PLZ", &TBestellLieferadresse::Kunde_PLZ},         {"Kunde_Ort", &TBestellLieferadresse::Kunde_Ort},
    {"Kunde_Land", &TBestellLieferadresse::Kunde_Land},       {"Kundentelefon", &TBestellLieferadresse::Kundentelefon},
    {"Kundenfax", &TBestellLieferadresse::Kundenfax},         {"Kundenmobil", &TBestellLieferadresse::Kundenmobil},
    {"Kundenemail", &TBestellLieferadresse::Kundenemail},
};

QString Text(const TZeilenFeld& feld, const char* name) { return feld(QLatin1String(name)).toString(); }

QString Laendername(int land, const QSqlDatabase& db) {
    TLaenderDaten l;
    ReadLaenderDaten(land, l, db);
    return l.Gefunden ? l.Name_LA : QString();
}

}  // namespace

QString BestellDruckSql(bool vorschau) {
    const QString t = vorschau ? QStringLiteral("BestellungenVorschau") : QStringLiteral("Bestellungen");
    return QStringLiteral("select ") + t + QStringLiteral(".*, (") + t +
           QStringLiteral(".Preis*Laender.Umrechnung) AS PreisU, "
                          "Artikelstamm.Name_AR, Artikelstamm.Name_AR_e, Artikelstamm.Name_AR_f, Artikelstamm.Name_AR_s, "
                          "Artikelstamm.Name_AR_n, Artikelstamm.Einheit, Artikelstamm.Beschreibung_AR, Artikelstamm.Beschreibung_AR_e, "
                          "Artikelstamm.Beschreibung_AR_f, Artikelstamm.Beschreibung_AR_s, Artikelstamm.Beschreibung_AR_n, "
                          "Artikelstamm.MWST, Artikelstamm.Bildpfad, Artikelstamm.BildAufBestellung, "
                          "Artikelstamm.FremdartikelnummerLieferant1, Artikelstamm.FremdartikelnummerLieferant2, "
                          "Artikelstamm.Lieferant1, Artikelstamm.Lieferant2, Artikelstamm.Sonstiges1, Artikelstamm.Sonstiges2, "
                          "Artikelstamm.Sonstiges3, Artikelstamm.Sonstiges4, Artikelstamm.Sonstiges5, "
                          "Lieferanten.Name_LF, Lieferanten.Zusatzname_LF, Lieferanten.Strasse_Hnr as Lieferant_Strasse, "
                          "Lieferanten.PLZ as Lieferant_PLZ, Lieferanten.Ort as Lieferant_Ort, Lieferanten.Land as Lieferant_Land, "
                          "Lieferanten.Land as Kunden_Land, Lieferanten.TelefonFirma, Lieferanten.EMail1, Lieferanten.UStIdNr, "
                          "Lieferanten.MWST AS MWST_Faehig, Lieferanten.EigeneKundennummer, Firmenstamm.Anschrift_FI, "
                          "Firmenstamm.Fusstext1, Firmenstamm.Fusstext2, Firmenstamm.Fusstext3, Firmenstamm.Fusstext4, "
                          "Firmenstamm.Fusstext1_e, Firmenstamm.Fusstext2_e, Firmenstamm.Fusstext3_e, Firmenstamm.Fusstext4_e, "
                          "Firmenstamm.Fusstext1_f, Firmenstamm.Fusstext2_f, Firmenstamm.Fusstext3_f, Firmenstamm.Fusstext4_f, "
                          "Firmenstamm.Fusstext1_s, Firmenstamm.Fusstext2_s, Firmenstamm.Fusstext3_s, Firmenstamm.Fusstext4_s, "
                          "Firmenstamm.Fusstext1_n, Firmenstamm.Fusstext2_n, Firmenstamm.Fusstext3_n, Firmenstamm.Fusstext4_n, "
                          "Firmenstamm.Name_FI, Firmenstamm.Strasse_FI, Firmenstamm.PLZ_FI, Firmenstamm.Ort_FI, "
                          "Firmenstamm.Land as Land_FI, Firmenstamm.Email1 as Email_FI, Firmenstamm.Telefon as Telefon_FI, "
                          "Laender.Name_LA, Laender.Umrechnung, Laender.Waehrung "
                          "from ") +
           t + QStringLiteral(", Lieferanten, Firmenstamm, Artikelstamm, Laender where ") + t +
           QStringLiteral(".Firma = :pfirma and ") + t + QStringLiteral(".Periode_be = :pPeriode and ") + t +
           QStringLiteral(".Bestell_nr = :pnummer and Lieferanten.Lieferant = ") + t +
           QStringLiteral(".Lieferant and Firmenstamm.Firma = ") + t + QStringLiteral(".Firma and Artikelstamm.Artikel = ") + t +
           QStringLiteral(".Artikel and Laender.Land = Lieferanten.Land") +
           (vorschau ? QStringLiteral(" and BestellungenVorschau.BenutzerSession = :psession") : QString()) +
           QStringLiteral(" order by ") + t + QStringLiteral(".Firma, ") + t + QStringLiteral(".Periode_be, ") + t +
           QStringLiteral(".Bestell_nr, ") + t + QStringLiteral(".Position_X");
}

TBestellLieferadresse BestellLieferadresse(const TZeilenFeld& feld, bool vorschau, const QSqlDatabase& db) {
    TBestellLieferadresse a;
    const QString lieferadresse = Text(feld, "Lieferadresse").trimmed();
    if (lieferadresse != QLatin1String("0")) {
        TKundenDaten k;
        ReadKundenDaten(Text(feld, "Firma"), lieferadresse, k, db);
        if (!k.Gefunden) {
            a.Kundename1 = QStringLiteral("Nicht vorhanden!");
            return a;
        }
        a.Kundennummer = vorschau ? k.Sonstiges5 : Text(feld, "EigeneKundennummer");
        a.Kundename1 = k.Name_KU;
        a.Kundename2 = k.Zusatzname_KU;
        a.Kundenstrasse = k.Strasse_Hnr;
        a.Kunde_Ort = k.Ort;
        a.Kunde_PLZ = k.PLZ;
        a.Kunde_Land = Laendername(k.Land, db);
        a.Kundentelefon = k.TelefonPrivat;
        a.Kundenmobil = k.MobilTelefon;
        a.Kundenfax = k.FaxNummer;
        a.Kundenemail = k.EMail1;
        return a;
    }
    a.Kundennummer = vorschau ? QStringLiteral("0") : Text(feld, "EigeneKundennummer");
    a.Kundename2 = Text(feld, "Name_FI");
    a.Kundenstrasse = Text(feld, "Strasse_FI");
    a.Kunde_Ort = Text(feld, "Ort_FI");
    a.Kunde_PLZ = Text(feld, "PLZ_FI");
    // The firm keeps its country as a number; the box prints the country's name, as for a customer.
    a.Kunde_Land = Laendername(feld(QStringLiteral("Land_FI")).toInt(), db);
    a.Kundentelefon = Text(feld, "Telefon_FI");
    a.Kundenemail = Text(feld, "Email_FI");
    return a;
}

const QStringList& LieferadressFelder() {
    static const QStringList namen = [] {
        QStringList n;
        for (const auto& [name, teil] : kAdressteile)
            n << QLatin1String(name);
        return n;
    }();
    return namen;
}

QString LieferadressFeld(const TBestellLieferadresse& adresse, const QString& feld) {
    for (const auto& [name, teil] : kAdressteile)
        if (feld == QLatin1String(name))
            return adresse.*teil;
    return QString();
}

TBestellDruckAbfrage::TBestellDruckAbfrage(const QString& name, bool vorschau, QObject* parent)
    : TBelegDruckAbfrage(name, BestellDruckSql(vorschau), QStringLiteral("Bestelldatum"), parent), m_vorschau(vorschau) {
    // A purchase order has no discount: the amount of the document rule with none.
    CalcFields = [](const TBelegDruckAbfrage& q) {
        return DruckBetrag(q.KontextDerZeile(), q.AsFloat(QStringLiteral("PreisU")), q.AsFloat(QStringLiteral("Menge")), 0,
                           q.AsInteger(QStringLiteral("MWST")), q.AsInteger(QStringLiteral("MWST_Faehig")) == 1);
    };
    for (const QString& feld : LieferadressFelder())
        AddCalculatedField(feld, [this, feld](const TDataSet&) { return QVariant(LieferadressFeld(Lieferadresse(), feld)); });
}

void TBestellDruckAbfrage::Geoeffnet() { m_adressen.clear(); }

const TBestellLieferadresse& TBestellDruckAbfrage::Lieferadresse() const {
    static const TBestellLieferadresse leer;
    if (!Active() || RecNo() < 0)
        return leer;
    const QString schluessel = AsString(QStringLiteral("Firma")) + QLatin1Char('|') + AsString(QStringLiteral("Lieferadresse"));
    auto it = m_adressen.find(schluessel);
    if (it == m_adressen.end())
        it = m_adressen.insert(schluessel, BestellLieferadresse([this](const QString& f) { return Value(f); }, m_vorschau, Database()));
    return *it;
}
