#include "documents/rules/rechnungdruckabfrage.h"

#include "core/exceptions.h"
#include "core/session.h"

namespace {
const char* const kKlassenbuchstaben[kMwstKlassen] = {"A", "B", "C", "D"};

QDate AlsDatum(const QVariant& v) { return v.isNull() ? QDate() : DateTimeFromVariant(v).date(); }
}  // namespace

TRechnungDruckAbfrage::TRechnungDruckAbfrage(const QString& name, const QString& sql, QObject* parent)
    : TBelegDruckAbfrage(name, sql, QStringLiteral("Valutadatum"), parent) {
    AddCalculatedField(QStringLiteral("Skonto_Basis"), [this](const TDataSet&) { return QVariant(Rechnungszeile().SkontoBasis); });
    for (int k = 0; k < kMwstKlassen; ++k)
        AddCalculatedField(QStringLiteral("Skonto_Basis_") + QLatin1String(kKlassenbuchstaben[k]),
                           [this, k](const TDataSet&) { return QVariant(Rechnungszeile().SkontoBasisKlasse[k]); });
}

void TRechnungDruckAbfrage::Geoeffnet() {
    m_rechnungen.clear();
    m_zeileZuRechnung.assign(static_cast<size_t>(RecordCount()), -1);
    m_zeilen.assign(static_cast<size_t>(RecordCount()), std::nullopt);
    if (IsEmpty())
        return;
    const QSqlDatabase db = Database();
    const int preisart = Session().CurrentPreisart;
    const auto wert = [this](const char* feld) { return Value(QLatin1String(feld)); };
    const auto hat = [this](const char* feld) { return HasField(QLatin1String(feld)); };
    for (int zeile = 0; zeile < RecordCount(); ++zeile) {
        MoveTo(zeile);
        QStringList schluessel;
        for (const QString& feld : Optionen.Rechnungsfelder)
            schluessel << Value(feld).toString();
        if (m_rechnungen.empty() || m_rechnungen.back().Schluessel != schluessel) {
            // The header columns repeat on every row; the first row of an invoice gives them.
            TRechnung r;
            r.Schluessel = schluessel;
            TRechnungsdaten& d = r.Daten;
            d.Firma = AsInteger(QStringLiteral("Firma"));
            d.Periode = AsInteger(QStringLiteral("Periode_re"));
            d.Nummer = AsInteger(QStringLiteral("Rechnung_nr"));
            d.Status = AsInteger(QStringLiteral("Status"));
            d.Valutadatum = Optionen.Valutadatum.isValid() ? Optionen.Valutadatum : AlsDatum(wert("Valutadatum"));
            d.MwstFaehig = AsInteger(QStringLiteral("MWST_Faehig")) == 1;
            d.KundenBedingungen = {AsInteger(QStringLiteral("Skontotage")), AsFloat(QStringLiteral("Skontoprozent")),
                                   AsInteger(QStringLiteral("Nettotage"))};
            d.Land = AsInteger(QStringLiteral("Kunden_Land"));
            d.LandGefunden = !IsNull(QStringLiteral("Laender_Land"));
            if (d.LandGefunden) {
                d.Umrechnung = IsNull(QStringLiteral("Umrechnung")) ? 0 : AsFloat(QStringLiteral("Umrechnung"));
                d.RappenRundung = AsInteger(QStringLiteral("RappenRundung"));
            }
            ReadMwstSaetze(d.Firma, QDateTime(d.Valutadatum, QTime(0, 0)), d.Saetze, db);
            r.Kontext.Saetze = d.Saetze;
            r.Kontext.Preisart = preisart;
            r.Kontext.RappenRundung = d.RappenRundung;

            const bool gespeichert = !Optionen.Kundenbedingungen && hat("SkontoprozentA") && !wert("SkontoprozentA").isNull();
            if (gespeichert) {
                r.SkontoGueltigBis = AlsDatum(wert("SkontoGueltigBis"));
                r.ZahlungBis = AlsDatum(wert("ZahlungBis"));
                r.Bedingungen = GespeicherteBedingungen(d.Valutadatum, AsFloat(QStringLiteral("SkontoprozentA")),
                                                        r.SkontoGueltigBis, r.ZahlungBis);
            } else {
                r.Bedingungen = d.KundenBedingungen;
                r.Bedingungen.Skontoprozent = RoundToCents(r.Bedingungen.Skontoprozent);
            }
            if (!DatumGesetzt(r.SkontoGueltigBis))
                r.SkontoGueltigBis = d.Valutadatum.addDays(r.Bedingungen.Skontotage);
            if (!DatumGesetzt(r.ZahlungBis))
                r.ZahlungBis = d.Valutadatum.addDays(r.Bedingungen.Nettotage);
            m_rechnungen.push_back(r);
        }
        TRechnungsdaten::TPosition p;
        p.Preis = AsFloat(QStringLiteral("Preis"));
        p.Menge = AsFloat(QStringLiteral("Menge"));
        p.Rabatt = AsFloat(QStringLiteral("Rabatt"));
        p.Klasse = AsInteger(QStringLiteral("MWST"));
        p.Skontofaehig = AsInteger(QStringLiteral("Skontofaehig")) == 1;
        m_rechnungen.back().Daten.Positionen.push_back(p);
        m_zeileZuRechnung[static_cast<size_t>(zeile)] = static_cast<int>(m_rechnungen.size()) - 1;
    }
    for (TRechnung& r : m_rechnungen)
        if (r.Daten.Saetze.Gefunden && !(r.Daten.LandGefunden && r.Daten.Umrechnung == 0)) {
            r.Betraege = BerechneRechnung(r.Daten, r.Bedingungen.Skontoprozent, preisart);
            if (Optionen.GutschriftNachVorzeichen)
                r.Betraege.IstGutschrift = r.Betraege.Gesamt() < 0;
        }
    First();
}

int TRechnungDruckAbfrage::RechnungsIndex() const {
    const int zeile = RecNo();
    if (zeile < 0 || zeile >= static_cast<int>(m_zeileZuRechnung.size()))
        return -1;
    return m_zeileZuRechnung[static_cast<size_t>(zeile)];
}

const TRechnungDruckAbfrage::TRechnung* TRechnungDruckAbfrage::RechnungDerZeile() const {
    const int i = RechnungsIndex();
    return i < 0 ? nullptr : &m_rechnungen[static_cast<size_t>(i)];
}

const TRechnungDruckAbfrage::TRechnung* TRechnungDruckAbfrage::Rechnung(int firma, int periode, int nummer) const {
    for (const TRechnung& r : m_rechnungen)
        if (r.Daten.Firma == firma && r.Daten.Periode == periode && r.Daten.Nummer == nummer)
            return &r;
    return nullptr;
}

const TRechnungDruckAbfrage::TRechnung* TRechnungDruckAbfrage::Rechnung(
    const std::function<QString(const QString& feld)>& wert) const {
    QStringList schluessel;
    for (const QString& feld : Optionen.Rechnungsfelder)
        schluessel << wert(feld);
    for (const TRechnung& r : m_rechnungen)
        if (r.Schluessel == schluessel)
            return &r;
    return nullptr;
}

const TBelegKontext& TRechnungDruckAbfrage::KontextDerZeile() const {
    const TRechnung* r = RechnungDerZeile();
    return r ? r->Kontext : TBelegDruckAbfrage::KontextDerZeile();
}

const TRechnungsZeile& TRechnungDruckAbfrage::Rechnungszeile() const {
    static const TRechnungsZeile leer;
    const int zeile = RecNo();
    const TRechnung* r = RechnungDerZeile();
    if (!r)
        return leer;
    std::optional<TRechnungsZeile>& slot = m_zeilen[static_cast<size_t>(zeile)];
    if (!slot)
        // Preis times the factor, as the stored totals were computed, not the SQL's product.
        slot = RechnungsZeile(r->Kontext, AsFloat(QStringLiteral("Preis")) * r->Daten.Umrechnung, AsFloat(QStringLiteral("Menge")),
                              AsFloat(QStringLiteral("Rabatt")), AsInteger(QStringLiteral("MWST")), r->Daten.MwstFaehig,
                              AsInteger(QStringLiteral("Skontofaehig")) == 1);
    return *slot;
}

void TRechnungDruckAbfrage::PruefeRechnungen() const {
    for (const TRechnung& r : m_rechnungen) {
        PruefeUmrechnung(r.Daten);
        if (!r.Daten.Saetze.Gefunden)
            throw ETestException(QStringLiteral("Für die Firma %1 ist am %2 kein Mehrwertsteuersatz hinterlegt.\r"
                                                "Der Beleg kann so nicht gedruckt werden.")
                                     .arg(r.Daten.Firma)
                                     .arg(r.Daten.Valutadatum.toString(QStringLiteral("dd.MM.yyyy"))));
    }
}
