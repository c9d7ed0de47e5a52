/*
 * Extends a document query with calculated amounts and VAT rates, so a report can bind to them
 * like stored fields. On opening, the rates, price kind and rounding mode are read once from the
 * first row; each row's amount is then worked out on first use and cached by row number. The
 * calculated fields share that cache.
 */
#include "documents/output/belegdruckabfrage.h"

#include "core/data/database.h"
#include "core/rules/lookups.h"
#include "core/session.h"

namespace {
const char* const kKlassenbuchstaben[kMwstKlassen] = {"A", "B", "C", "D"};
}

TBelegDruckAbfrage::TBelegDruckAbfrage(const QString& name, const QString& sql, const QString& datumFeld, QObject* parent)
    : TBelegAbfrage(name, Haupt, sql, parent), m_datumFeld(datumFeld) {
    // The context is read right after each opening, since the calculated fields depend on it.
    AfterOpen = [this](TDataSet&) { KontextLesen(); };
    AddCalculatedField(QStringLiteral("Betrag"), [this](const TDataSet&) { return QVariant(BetragDerZeile().Betrag); });
    for (int k = 0; k < kMwstKlassen; ++k) {
        const QString buchstabe = QLatin1String(kKlassenbuchstaben[k]);
        // `k` is captured by value, because the loop variable is gone when the field is read.
        AddCalculatedField(QStringLiteral("Betrag_") + buchstabe,
                           [this, k](const TDataSet&) { return QVariant(BetragDerZeile().Klasse[k]); });
        AddCalculatedField(QStringLiteral("MWST_") + buchstabe,
                           [this, k](const TDataSet&) { return QVariant(SatzDerKlasse(KontextDerZeile().Saetze, k + 1)); });
    }
}

void TBelegDruckAbfrage::KontextLesen() {
    m_kontext = TBelegKontext{};
    m_firma = 0;
    m_datum = QDateTime();
    m_kontext.Preisart = Session().CurrentPreisart;
    // One empty slot per row; opening again drops all amounts of the previous document.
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
    m_kontext.RappenRundung = land.Gefunden ? land.RappenRundung : 0;
    // TBelegReport::Kontext takes its rounding mode from the session, so it is published here too.
    Session().CurrentRappenRundung = m_kontext.RappenRundung;
    Geoeffnet();
}

TDruckBetrag TBelegDruckAbfrage::StandardBetrag() const {
    return DruckBetrag(KontextDerZeile(), AsFloat(QStringLiteral("PreisU")), AsFloat(QStringLiteral("Menge")),
                       AsFloat(QStringLiteral("Rabatt")), AsInteger(QStringLiteral("MWST")),
                       AsInteger(QStringLiteral("MWST_Faehig")) == 1);
}

const TDruckBetrag& TBelegDruckAbfrage::BetragDerZeile() const {
    static const TDruckBetrag leer;
    const int row = RecNo();
    // Without a current row, the shared empty amount is returned instead of reading past the
    // cache.
    if (row < 0 || row >= static_cast<int>(m_cache.size()))
        return leer;
    std::optional<TDruckBetrag>& slot = m_cache[static_cast<size_t>(row)];
    // A CalcFields hook, where set, replaces the standard calculation for the row.
    if (!slot)
        slot = CalcFields ? CalcFields(*this) : StandardBetrag();
    return *slot;
}
