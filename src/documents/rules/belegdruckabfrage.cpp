/*
 * Opens the print rows of a document and derives the amounts and VAT rates that reports read as
 * calculated fields. On opening, KontextLesen takes firm, date and country from the first row,
 * loads rates and rounding into m_kontext and empties the row cache. After that the amount fields
 * go through BetragDerZeile, which computes a row at its first read and keeps the result in
 * m_cache. BelegDruckSql builds the matching select statement from a table name, its key columns
 * and optional filters.
 */
#include "documents/rules/belegdruckabfrage.h"

#include "core/data/database.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "documents/rules/belegzeile.h"

namespace {
// Index k stands for VAT class k + 1, as in TDruckBetrag::Klasse; the order of the letters decides
// which class a field name such as Betrag_B shows.
const char* const kKlassenbuchstaben[kMwstKlassen] = {"A", "B", "C", "D"};
}

TBelegDruckAbfrage::TBelegDruckAbfrage(const QString& name, const QString& sql, const QString& datumFeld, QObject* parent)
    : TBelegAbfrage(name, Haupt, sql, parent), m_datumFeld(datumFeld) {
    // Runs at each opening, so closing and reopening with other parameters reads the figures anew.
    AfterOpen = [this](TDataSet&) { KontextLesen(); };
    AddCalculatedField(QStringLiteral("Betrag"), [this](const TDataSet&) { return QVariant(BetragDerZeile().Betrag); });
    // The handlers run long after this loop has ended, so they capture k by value. The amount
    // fields share one cached result per row, while the rate fields ask KontextDerZeile each time.
    for (int k = 0; k < kMwstKlassen; ++k) {
        const QString buchstabe = QLatin1String(kKlassenbuchstaben[k]);
        AddCalculatedField(QStringLiteral("Betrag_") + buchstabe,
                           [this, k](const TDataSet&) { return QVariant(BetragDerZeile().Klasse[k]); });
        AddCalculatedField(QStringLiteral("MWST_") + buchstabe,
                           [this, k](const TDataSet&) { return QVariant(SatzDerKlasse(KontextDerZeile().Saetze, k + 1)); });
    }
}

void TBelegDruckAbfrage::KontextLesen() {
    // Everything is reset before the test for rows, so an empty result leaves default figures and
    // no cached amounts of the document before.
    m_kontext = TBelegKontext{};
    m_firma = 0;
    m_datum = QDateTime();
    m_kontext.Preisart = Session().CurrentPreisart;
    // One empty slot per row, indexed by RecNo. The cache has to be replaced here, as amounts from
    // the last opening belong to other rows and rates.
    m_cache.assign(static_cast<size_t>(RecordCount()), std::nullopt);
    if (IsEmpty()) {
        Geoeffnet();
        return;
    }
    const QSqlDatabase db = Database();
    m_firma = AsInteger(QStringLiteral("Firma"));
    m_datum = AsDateTime(m_datumFeld);
    ReadMwstSaetze(m_firma, m_datum, m_kontext.Saetze, db);
    TLaenderDaten land;
    if (!IsNull(QStringLiteral("Kunden_Land")))
        ReadLaenderDaten(AsInteger(QStringLiteral("Kunden_Land")), land, db);
    // A country that is not found counts as rounding 0, which leaves amounts on cents.
    m_kontext.RappenRundung = land.Gefunden ? land.RappenRundung : 0;
    // This changes shared session state: code reading CurrentRappenRundung afterwards sees the
    // rounding of this document. An empty query returns earlier and leaves the session value as it
    // was.
    Session().CurrentRappenRundung = m_kontext.RappenRundung;
    // The hook comes last, so an override finds rates, rounding, firm and date complete.
    Geoeffnet();
}

// KontextDerZeile is virtual, so a query over several documents computes each row with the figures
// of its own document.
TDruckBetrag TBelegDruckAbfrage::StandardBetrag() const {
    return DruckBetrag(KontextDerZeile(), AsFloat(QStringLiteral("PreisU")), AsFloat(QStringLiteral("Menge")),
                       AsFloat(QStringLiteral("Rabatt")), AsInteger(QStringLiteral("MWST")),
                       AsInteger(QStringLiteral("MWST_Faehig")) == 1);
}

const TDruckBetrag& TBelegDruckAbfrage::BetragDerZeile() const {
    // The function returns a reference, so the zero amounts for a position outside the rows need
    // an object that outlives the call.
    static const TDruckBetrag leer;
    const int row = RecNo();
    if (row < 0 || row >= static_cast<int>(m_cache.size()))
        return leer;
    // The returned reference points into m_cache and holds only until the next opening replaces
    // the slots. A CalcFields handler set after a row was first read has no effect on that row
    // before then.
    std::optional<TDruckBetrag>& slot = m_cache[static_cast<size_t>(row)];
    if (!slot)
        slot = CalcFields ? CalcFields(*this) : StandardBetrag();
    return *slot;
}

// Table, column names and Bedingung go into the text as they stand, so they must be fixed SQL
// fragments from code; firm, period, number and session travel as bound parameters. Bedingung is
// appended after "and" without parentheses, so a condition containing "or" must bring its own.
QString BelegDruckSql(const TBelegDruckSql& a) {
    const QString& t = a.Tabelle;
    // PreisU is the price times the country's Umrechnung: 10,00 at 1,1 gives 11,00, and a missing
    // country row counts as factor 1. Both Artikelstamm and Kundenstamm have a column MWST; the
    // alias MWST_Faehig keeps the customer's flag apart from the article's VAT class, which
    // StandardBetrag reads as MWST. Kundenstamm is joined on firm and customer number together,
    // since the number alone could match rows of several firms and double the positions.
    return QStringLiteral("select ") + Positionsspalten(t, {QStringLiteral("Einheit")}) + QStringLiteral(", (") + t +
           QStringLiteral(".Preis*COALESCE(Laender.Umrechnung, 1)) AS PreisU, "
                          "Artikelstamm.Name_AR, Artikelstamm.Name_AR_e, Artikelstamm.Name_AR_f, Artikelstamm.Name_AR_s, "
                          "Artikelstamm.Name_AR_n, Artikelstamm.Einheit, Artikelstamm.Beschreibung_AR, Artikelstamm.Beschreibung_AR_e, "
                          "Artikelstamm.Beschreibung_AR_f, Artikelstamm.Beschreibung_AR_s, Artikelstamm.Beschreibung_AR_n, "
                          "Artikelstamm.Bildpfad, Artikelstamm.") +
           a.BildFlag +
           QStringLiteral(", Artikelstamm.Sonstiges1, Artikelstamm.Sonstiges2, "
                          "Artikelstamm.Sonstiges3, Artikelstamm.Sonstiges4, Artikelstamm.Sonstiges5, Artikelstamm.MWST, "
                          "Kundenstamm.Name_KU, Kundenstamm.Zusatzname_KU, Kundenstamm.Strasse_Hnr as Kunden_Strasse, "
                          "Kundenstamm.PLZ as Kunden_PLZ, Kundenstamm.Ort as Kunden_Ort, Kundenstamm.Land as Kunden_Land, "
                          "Kundenstamm.TelefonPrivat, Kundenstamm.EMail1, Kundenstamm.UIDNummer, "
                          "Kundenstamm.Lieferadresse as Kunden_Lieferadresse, Kundenstamm.Sonstiges1 as KuSonstiges1, "
                          "Kundenstamm.Sonstiges2 as KuSonstiges2, Kundenstamm.Sonstiges3 as KuSonstiges3, "
                          "Kundenstamm.Sonstiges4 as KuSonstiges4, Kundenstamm.Sonstiges5 as KuSonstiges5, Kundenstamm.Anrede, "
                          "Kundenstamm.Titel, Kundenstamm.MWST as MWST_Faehig, Firmenstamm.Anschrift_FI, "
                          "Firmenstamm.Fusstext1, Firmenstamm.Fusstext2, Firmenstamm.Fusstext3, Firmenstamm.Fusstext4, "
                          "Firmenstamm.Fusstext1_e, Firmenstamm.Fusstext2_e, Firmenstamm.Fusstext3_e, Firmenstamm.Fusstext4_e, "
                          "Firmenstamm.Fusstext1_f, Firmenstamm.Fusstext2_f, Firmenstamm.Fusstext3_f, Firmenstamm.Fusstext4_f, "
                          "Firmenstamm.Fusstext1_s, Firmenstamm.Fusstext2_s, Firmenstamm.Fusstext3_s, Firmenstamm.Fusstext4_s, "
                          "Firmenstamm.Fusstext1_n, Firmenstamm.Fusstext2_n, Firmenstamm.Fusstext3_n, Firmenstamm.Fusstext4_n, "
                          "Firmenstamm.Name_FI, Firmenstamm.Strasse_FI, Firmenstamm.PLZ_FI, Firmenstamm.Ort_FI, "
                          "Laender.Name_LA, Laender.Umrechnung, Laender.Waehrung from ") +
           t + QStringLiteral(" left join Artikelstamm on Artikelstamm.Artikel = ") + t +
           QStringLiteral(".Artikel left join Kundenstamm on Kundenstamm.Firma = ") + t +
           QStringLiteral(".Firma and Kundenstamm.Kunde = ") + t +
           QStringLiteral(".Kunde left join Laender on Laender.Land = Kundenstamm.Land "
                          "left join Firmenstamm on Firmenstamm.Firma = ") +
           t + QStringLiteral(".Firma where ") + t + QStringLiteral(".Firma = :pfirma and ") + t + QLatin1Char('.') +
           a.PeriodeSpalte + QStringLiteral(" = :pPeriode and ") + t + QLatin1Char('.') + a.NummerSpalte +
           QStringLiteral(" = :pnummer") +
           (a.MitSession ? QStringLiteral(" and ") + t + QStringLiteral(".Benutzersession = :psession") : QString()) +
           (a.Bedingung.isEmpty() ? QString() : QStringLiteral(" and ") + a.Bedingung) +
           QStringLiteral(" order by ") + t + QStringLiteral(".Firma, ") + t + QLatin1Char('.') + a.PeriodeSpalte +
           QStringLiteral(", ") + t + QLatin1Char('.') + a.NummerSpalte + QStringLiteral(", ") + t +
           QStringLiteral(".Position_X");
}
