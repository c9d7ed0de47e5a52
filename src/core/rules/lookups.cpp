#include "core/rules/lookups.h"

#include "core/data/dm_datenbank.h"

#include "core/rules/checks.h"
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/exceptions.h"
#include "core/rules/identifiers.h"
#include "core/data/query.h"
#include "core/session.h"
#include "core/data/transaction.h"

#include <QHash>
#include <QSqlRecord>

bool ToInteger(const QString& text, int& value) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        value = v;
    return ok;
}

namespace {
const QString kArtikelSelect = QStringLiteral("select * from Artikelstamm where ");

// Reads the fields of the current row by name. Wide rows (the article has over a hundred columns) are read
// through one index of the row's field names instead of a search per field.
class TZeile {
public:
    explicit TZeile(TQuery& q) : m_q(q) {
        const QSqlRecord rec = q.Raw().record();
        for (int i = 0; i < rec.count(); ++i)
            m_index.insert(rec.fieldName(i).toLower(), i);
    }
    QVariant Value(const QString& column) const {
        const auto it = m_index.constFind(column.toLower());
        if (it == m_index.cend())
            throw EDatenbankFehler(QStringLiteral("Feld '%1' nicht gefunden").arg(column));
        return m_q.Raw().value(*it);
    }
    QString AsString(const QString& c) const { return Value(c).toString(); }
    int AsInteger(const QString& c) const { return static_cast<int>(Value(c).toLongLong()); }
    double AsFloat(const QString& c) const { return Value(c).toDouble(); }

private:
    TQuery& m_q;
    QHash<QString, int> m_index;
};

template <typename Row>
bool Flag(const Row& q, const QString& column) { return q.AsInteger(column) == 1; }

QString N(const char* name, int i) { return QString::fromLatin1(name) + QString::number(i); }

// Copies the article row the query stands on. `alles` false leaves out the fields after PreisAenderbar.
void CopyArtikel(const TZeile& q, TArtikelDaten& d, bool alles) {
    d.Gefunden = true;
    d.Artikel = q.AsString(QStringLiteral("Artikel"));
    d.Name_AR = q.AsString(QStringLiteral("Name_AR"));
    d.Name_AR_e = q.AsString(QStringLiteral("Name_AR_e"));
    d.Name_AR_f = q.AsString(QStringLiteral("Name_AR_f"));
    d.Name_AR_s = q.AsString(QStringLiteral("Name_AR_s"));
    d.Name_AR_n = q.AsString(QStringLiteral("Name_AR_n"));
    d.Einheit = q.AsString(QStringLiteral("Einheit"));
    d.Artikelgruppe = q.AsInteger(QStringLiteral("Artikelgruppe"));
    d.Rabattfaehig = Flag(q, QStringLiteral("Rabattfaehig"));
    d.ErloesKontoInland = q.AsString(QStringLiteral("ErloesKontoInland"));
    d.ErloesKontoAusland = q.AsString(QStringLiteral("ErloesKontoAusland"));
    d.ErloesKontoEU = q.AsString(QStringLiteral("ErloesKontoEU"));
    d.MWST = q.AsInteger(QStringLiteral("MWST"));
    d.Einkaufspreis = q.AsFloat(QStringLiteral("Einkaufspreis"));
    d.Lieferant1Einkaufspreis = q.AsFloat(QStringLiteral("Lieferant1Einkaufspreis"));
    d.Lieferant2Einkaufspreis = q.AsFloat(QStringLiteral("Lieferant2Einkaufspreis"));
    d.Lieferant1 = q.AsInteger(QStringLiteral("Lieferant1"));
    d.Lieferant2 = q.AsInteger(QStringLiteral("Lieferant2"));
    d.FremdartikelnummerLieferant1 = q.AsString(QStringLiteral("FremdartikelnummerLieferant1"));
    d.FremdartikelnummerLieferant2 = q.AsString(QStringLiteral("FremdartikelnummerLieferant2"));
    d.Lagerbestand = q.AsFloat(QStringLiteral("Lagerbestand"));
    d.ID_GS = q.AsInteger(QStringLiteral("ID_GS"));
    for (int i = 0; i < 30; ++i)
        d.Lager[i] = q.AsFloat(N("Lager", i + 1));
    d.IstKuechenArtikel = q.AsInteger(QStringLiteral("IstKuechenArtikel"));
    d.IstSchankArtikel = q.AsInteger(QStringLiteral("IstSchankArtikel"));
    d.IstGebaeckArtikel = q.AsInteger(QStringLiteral("IstGebaeckArtikel"));
    d.Lagerfuehrung = Flag(q, QStringLiteral("Lagerfuehrung"));
    for (int i = 0; i < 6; ++i)
        d.Preis[i] = q.AsFloat(N("Preis", i + 1));
    for (int i = 0; i < 3; ++i) {
        d.Betrag_Verminderung[i] = q.AsFloat(N("Betrag_Verminderung_", i + 1));
        d.Menge_Verminderung[i] = q.AsFloat(N("Menge_Verminderung_", i + 1));
    }
    d.NichtSteuerpflichtig = Flag(q, QStringLiteral("NichtSteuerpflichtig"));
    d.HatSeriennummern = Flag(q, QStringLiteral("HatSeriennummern"));
    d.PLU = q.AsInteger(QStringLiteral("PLU"));
    d.PreisAenderbar = Flag(q, QStringLiteral("PreisAenderbar"));
    if (!alles)
        return;
    d.Pfandartikel = q.AsString(QStringLiteral("Pfandartikel"));
    d.AnzahlTickets = q.AsInteger(QStringLiteral("AnzahlTickets"));
    d.UmrechnungAEHinWEH = q.AsFloat(QStringLiteral("UmrechnungAEHinWEH"));
    d.Gebraucht = Flag(q, QStringLiteral("Gebraucht"));
    d.Hauptnummer = q.AsString(QStringLiteral("Hauptnummer")) == QLatin1String("1");
}

void ReadArtikelBy(const QString& where, const QString& param, const QVariant& value, TArtikelDaten& daten,
                   const QSqlDatabase& db) {
    daten = TArtikelDaten{};
    TQuery q(db, kArtikelSelect + where);
    q.Param(param, value).Open();
    if (!q.IsEmpty())
        CopyArtikel(TZeile(q), daten, true);
}
} // namespace

void ReadArtikelDaten(const QString& artikel, TArtikelDaten& daten, const QSqlDatabase& db) {
    ReadArtikelBy(QStringLiteral("Artikel = :partikel"), QStringLiteral("partikel"), artikel, daten, db);
}

void ReadArtikelDatenLieferando(const QString& lieferandoId, TArtikelDaten& daten, const QSqlDatabase& db) {
    ReadArtikelBy(QStringLiteral("LieferandoID = :plieferandoid"), QStringLiteral("plieferandoid"), lieferandoId, daten, db);
}

void ReadArtikelDatenPlu(const QString& plu, TArtikelDaten& daten, const QSqlDatabase& db) {
    daten = TArtikelDaten{};
    int value = 0;
    if (!ToInteger(plu, value))
        return;
    // Every field is filled, also those after PreisAenderbar, so the till never sees values of an earlier article.
    ReadArtikelBy(QStringLiteral("PLU = :pplu"), QStringLiteral("pplu"), value, daten, db);
}

QString ReadArtikelByEan(const QString& barcode, const QSqlDatabase& db) {
    return FindArtikelByEan(barcode, db).value_or(QStringLiteral("-17"));
}

std::optional<QString> FindArtikelByEan(const QString& barcode, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Artikel from Artikelstamm where EANCode = :pbarcode order by Artikel"));
    q.Param(QStringLiteral("pbarcode"), barcode).Open();
    if (q.IsEmpty())
        return std::nullopt;
    return q.AsString(QStringLiteral("Artikel"));
}

void ReadArtikelByGroessenEan(const QString& barcode, TArtikelPlusGroesse& daten, const QSqlDatabase& db) {
    daten = TArtikelPlusGroesse{};
    QString where;
    for (int i = 1; i <= 30; ++i)
        where += (i > 1 ? QStringLiteral(" or ") : QString()) + N("EANCode", i) + QStringLiteral(" = :pbarcode");
    TQuery q(db, kArtikelSelect + QLatin1Char('(') + where + QStringLiteral(") order by Artikel"));
    q.Param(QStringLiteral("pbarcode"), barcode).Open();
    if (q.IsEmpty())
        return;
    daten.Artikel = q.AsString(QStringLiteral("Artikel"));
    daten.Lagerfuehrung = Flag(q, QStringLiteral("Lagerfuehrung"));
    for (int i = 1; i <= 30; ++i) {
        if (q.AsString(N("EANCode", i)) == barcode)
            daten.Groesse = i;
    }
}

void ReadArtikelLagerortDaten(const QString& artikel, int lagerortId, TArtikelLagerortDaten& daten, const QSqlDatabase& db) {
    daten = TArtikelLagerortDaten{};
    QString lager;
    for (int i = 1; i <= 30; ++i)
        lager += QStringLiteral(", ls.") + N("Lager", i);
    TQuery q(db, QStringLiteral("select ls.Artikel, lo.Name_LG, ls.Lagerbestand, a.ID_GS") + lager +
                           QStringLiteral(" from Lagerstamm ls inner join Artikelstamm a on a.Artikel = ls.Artikel"
                                          " inner join Lagerorte lo on lo.LagerortID = ls.LagerortID"
                                          " where ls.LagerortID = :plagerort and ls.Artikel = :partikel"));
    q.Param(QStringLiteral("plagerort"), lagerortId).Param(QStringLiteral("partikel"), artikel).Open();
    if (q.IsEmpty())
        return;
    daten.Gefunden = true;
    daten.Artikel = q.AsString(QStringLiteral("Artikel"));
    daten.Name_LG = q.AsString(QStringLiteral("Name_LG"));
    daten.Lagerbestand = q.AsFloat(QStringLiteral("Lagerbestand"));
    daten.ID_GS = q.AsInteger(QStringLiteral("ID_GS"));
    for (int i = 0; i < 30; ++i)
        daten.Lager[i] = q.AsFloat(N("Lager", i + 1));
}

void ReadKundenDaten(const QString& firma, const QString& kunde, TKundenDaten& daten, const QSqlDatabase& db) {
    daten = TKundenDaten{};
    int k = 0;
    if (!ToInteger(kunde, k))
        return;
    int f = 0;
    if (!ToInteger(firma, f))
        throw ETestException(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(firma));
    TQuery q(db, QStringLiteral("select * from Kundenstamm where Firma = :pfirma and Kunde = :pkunde"));
    q.Param(QStringLiteral("pfirma"), f).Param(QStringLiteral("pkunde"), k).Open();
    if (q.IsEmpty())
        return;
    daten.Gefunden = true;
    daten.Firma = q.AsInteger(QStringLiteral("Firma"));
    daten.Kunde = q.AsInteger(QStringLiteral("Kunde"));
    daten.Name_KU = q.AsString(QStringLiteral("Name_KU"));
    daten.Zusatzname_KU = q.AsString(QStringLiteral("Zusatzname_KU"));
    daten.Strasse_Hnr = q.AsString(QStringLiteral("Strasse_Hnr"));
    daten.PLZ = q.AsString(QStringLiteral("PLZ"));
    daten.Ort = q.AsString(QStringLiteral("Ort"));
    daten.Kundengruppe = q.AsInteger(QStringLiteral("Kundengruppe"));
    daten.Preisliste = q.AsInteger(QStringLiteral("Preisliste"));
    daten.skontotage = q.AsInteger(QStringLiteral("Skontotage"));
    daten.Skontoprozent = q.AsFloat(QStringLiteral("Skontoprozent"));
    daten.Nettotage = q.AsInteger(QStringLiteral("Nettotage"));
    daten.Zahlschein = Flag(q, QStringLiteral("Zahlschein"));
    daten.Rechnungsempfaenger = q.AsInteger(QStringLiteral("Rechnungsempfaenger"));
    daten.EMail1 = q.AsString(QStringLiteral("EMail1"));
    daten.EMail2 = q.AsString(QStringLiteral("EMail2"));
    daten.Land = q.AsInteger(QStringLiteral("Land"));
    if (q.HasField(QStringLiteral("Uebersetzung")))
        daten.Uebersetzung = static_cast<quint8>(q.AsInteger(QStringLiteral("Uebersetzung")));
    daten.Sonstiges1 = q.AsString(QStringLiteral("Sonstiges1"));
    daten.Sonstiges2 = q.AsString(QStringLiteral("Sonstiges2"));
    daten.Sonstiges3 = q.AsString(QStringLiteral("Sonstiges3"));
    daten.Sonstiges4 = q.AsString(QStringLiteral("Sonstiges4"));
    daten.Sonstiges5 = q.AsString(QStringLiteral("Sonstiges5"));
    daten.TelefonPrivat = q.AsString(QStringLiteral("TelefonPrivat"));
    daten.MobilTelefon = q.AsString(QStringLiteral("MobilTelefon"));
    daten.FaxNummer = q.AsString(QStringLiteral("FaxNummer"));
    daten.MWST = q.AsInteger(QStringLiteral("MWST"));
}

void ReadLieferantenDaten(const QString& lieferant, TLieferantenDaten& daten, const QSqlDatabase& db) {
    daten = TLieferantenDaten{};
    int l = 0;
    if (!ToInteger(lieferant, l))
        return;
    TQuery q(db, QStringLiteral("select * from Lieferanten where Lieferant = :plieferant"));
    q.Param(QStringLiteral("plieferant"), l).Open();
    if (q.IsEmpty())
        return;
    daten.Gefunden = true;
    daten.Lieferant = q.AsInteger(QStringLiteral("Lieferant"));
    daten.Name_LF = q.AsString(QStringLiteral("Name_LF"));
    daten.Strasse_Hnr = q.AsString(QStringLiteral("Strasse_Hnr"));
    daten.PLZ = q.AsString(QStringLiteral("PLZ"));
    daten.Ort = q.AsString(QStringLiteral("Ort"));
    daten.EMail1 = q.AsString(QStringLiteral("EMail1"));
    daten.EMail2 = q.AsString(QStringLiteral("EMail2"));
    daten.Land = q.AsInteger(QStringLiteral("Land"));
    daten.Zahlungsart = q.AsInteger(QStringLiteral("Zahlungsart"));
    daten.Versandart = q.AsInteger(QStringLiteral("Versandart"));
}

void ReadFirmenDaten(int firma, TFirmenDaten& daten, const QSqlDatabase& db) {
    daten = TFirmenDaten{};
    TQuery q(db, QStringLiteral("select * from Firmenstamm where Firma = :pfirma"));
    q.Param(QStringLiteral("pfirma"), firma).Open();
    if (q.IsEmpty())
        return;
    daten.Gefunden = true;
    daten.Firma = q.AsInteger(QStringLiteral("Firma"));
    daten.Name_FI = q.AsString(QStringLiteral("Name_FI"));
    daten.Waehrungskuerzel = q.AsString(QStringLiteral("Waehrungskuerzel"));
    daten.LogoPfad = StripQuotes(q.AsString(QStringLiteral("LogoPfad")));
    daten.EMAIL1 = q.AsString(QStringLiteral("EMAIL1"));
}

void ReadLaenderDaten(int land, TLaenderDaten& daten, const QSqlDatabase& db) {
    daten = TLaenderDaten{};
    TQuery q(db, QStringLiteral("select * from Laender where Land = :pland"));
    q.Param(QStringLiteral("pland"), land).Open();
    if (q.IsEmpty())
        return;
    daten.Gefunden = true;
    daten.RappenRundung = q.AsInteger(QStringLiteral("RappenRundung"));
    daten.Name_LA = q.AsString(QStringLiteral("Name_LA"));
}

void ReadArtikelgruppeDaten(int artikelgruppe, TArtikelgruppeDaten& daten, const QSqlDatabase& db) {
    daten = TArtikelgruppeDaten{};
    TQuery q(db, QStringLiteral("select * from Artikelgruppen where Artikelgruppe = :partikelgruppe"));
    q.Param(QStringLiteral("partikelgruppe"), artikelgruppe).Open();
    if (q.IsEmpty())
        return;
    daten.Gefunden = true;
    daten.Artikelgruppe = q.AsInteger(QStringLiteral("Artikelgruppe"));
    daten.Name_AG = q.AsString(QStringLiteral("Name_AG"));
}

int FindOrCreateArtikelgruppe(const QString& name, const QSqlDatabase& db) {
    // The lookup, the new number and the insert belong together under the lock of the group keys: a second
    // import of the same new name waits for this one and then finds the group instead of making another.
    TTransaktion t(db);
    LockKeyTable(db, QStringLiteral("Artikelgruppen"));
    int gruppe = -1;
    {
        TQuery q(db, SharedSqlFor(QStringLiteral("qry_artikelgruppemitnamen"), db));
        q.Param(QStringLiteral("pargruppebez"), name).Open();
        if (!q.IsEmpty())
            gruppe = q.AsInteger(QStringLiteral("Artikelgruppe"));
    }
    if (gruppe < 0) {
        gruppe = NextKey(db, QStringLiteral("Artikelgruppen"), QStringLiteral("Artikelgruppe"));
        TQuery ins(db, QStringLiteral("insert into Artikelgruppen (Artikelgruppe, Name_AG) values (:partikelgruppe, :pname)"));
        ins.Param(QStringLiteral("partikelgruppe"), gruppe).Param(QStringLiteral("pname"), name).ExecSQL();
    }
    t.Commit();
    return gruppe;
}

QString ReadGroessenBezeichnung(int idGs, int index, const QSqlDatabase& db) {
    if (index < 1 || index > 30)
        return {};
    TQuery q(db, QStringLiteral("select * from Groessenschemas where ID_GS = :pid_gs"));
    q.Param(QStringLiteral("pid_gs"), idGs).Open();
    if (q.IsEmpty())
        return {};
    return q.AsString(N("Bez", index));
}

int LastKundennummer(int firma, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select max(Kunde) as MaxKunde from Kundenstamm where Firma = :pfirma"));
    q.Param(QStringLiteral("pfirma"), firma).Open();
    return q.IsEmpty() ? 0 : q.AsInteger(QStringLiteral("MaxKunde"));
}

bool HasGroessenMengen(const TQuery& row) {
    if (row.Eof())
        return false;
    for (int i = 1; i <= 30; ++i) {
        if (row.AsFloat(N("Menge", i)) != 0)
            return true;
    }
    return false;
}

bool HasGroessenMengen(const QSqlRecord& row) {
    if (row.isEmpty())
        return false;
    for (int i = 1; i <= 30; ++i) {
        if (row.value(N("Menge", i)).toDouble() != 0)
            return true;
    }
    return false;
}

bool HasGroessenMengen(const TDataSet& row) {
    if (!row.Active() || row.IsEmpty())
        return false;
    for (int i = 1; i <= 30; ++i) {
        if (row.Value(N("Menge", i)).toDouble() != 0)
            return true;
    }
    return false;
}

QList<TFirmaEintrag> ReadFirmenListe(const QSqlDatabase& db) {
    QList<TFirmaEintrag> firmen;
    TQuery q(db, QStringLiteral("select * from Firmenstamm order by Firma"));
    q.Open();
    for (; !q.Eof(); q.Next())
        firmen.append({q.AsInteger(QStringLiteral("Firma")), q.AsString(QStringLiteral("Name_FI"))});
    return firmen;
}

std::optional<TFirmaEintrag> FindFirma(const QList<TFirmaEintrag>& firmen, int firma) {
    for (const TFirmaEintrag& f : firmen)
        if (f.Firma == firma)
            return f;
    return std::nullopt;
}

void ReadAngestellteDaten(int idAng, TAngestellteDaten& daten, const QSqlDatabase& db) {
    daten = TAngestellteDaten();
    TQuery q(db, QStringLiteral("select * from Angestellte where ID_Ang = :pangestellte"));
    q.Param(QStringLiteral("pangestellte"), idAng).Open();
    if (q.Eof())
        return;
    daten.Gefunden = true;
    daten.ID_Ang = q.AsInteger(QStringLiteral("ID_Ang"));
    daten.Name = q.AsString(QStringLiteral("Name"));
    daten.KassaEingeschraenkt = q.AsInteger(QStringLiteral("KassaEingeschraenkt")) == 1;
    daten.KassaEingeschraenktPlus = q.AsInteger(QStringLiteral("KassaEingeschraenktPlus")) == 1;
    daten.RechtKunden = q.AsString(QStringLiteral("Sonstiges5")) == QLatin1String("KUNDEN");
    daten.RechtArtikel = q.AsString(QStringLiteral("Sonstiges4")) == QLatin1String("ARTIKELN");
    daten.BenutzerLogin = q.AsString(QStringLiteral("BenutzerLogin"));
    daten.PIN = q.AsString(QStringLiteral("PIN"));
}
