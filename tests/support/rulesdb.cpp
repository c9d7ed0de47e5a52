#include "support/rulesdb.h"

#include "core/exceptions.h"

#include <QStringList>
#include <exception>
#include <mutex>
#include <thread>

namespace {
QString Typ(TSqlDialect d, const QString& t) {
    if (t == QLatin1String("D"))
        return d == TSqlDialect::PostgreSQL ? QStringLiteral("double precision") : QStringLiteral("double");
    if (t == QLatin1String("T"))
        return d == TSqlDialect::PostgreSQL ? QStringLiteral("timestamp") : QStringLiteral("datetime");
    if (t == QLatin1String("X"))
        return QStringLiteral("text");  // wide rows stay below MySQL's row-size limit
    if (t == QLatin1String("I"))
        return QStringLiteral("integer");
    return QStringLiteral("varchar(%1)").arg(t.mid(1));  // "S50"
}

// "Name:Typ" pairs; "Lager#30:D" expands to Lager1..Lager30.
QString Columns(TSqlDialect d, const QStringList& defs) {
    QStringList out;
    for (const QString& def : defs) {
        const QString name = def.section(QLatin1Char(':'), 0, 0);
        const QString typ = Typ(d, def.section(QLatin1Char(':'), 1, 1));
        if (name.contains(QLatin1Char('#'))) {
            const QString base = name.section(QLatin1Char('#'), 0, 0);
            const int n = name.section(QLatin1Char('#'), 1, 1).toInt();
            for (int i = 1; i <= n; ++i)
                out << base + QString::number(i) + QLatin1Char(' ') + typ;
        } else {
            out << name + QLatin1Char(' ') + typ;
        }
    }
    return out.join(QStringLiteral(", "));
}

void Create(QSqlDatabase& db, const QString& table, const QStringList& defs, const QString& key = QString()) {
    QString sql = QStringLiteral("create table ") + table + QStringLiteral(" (") + Columns(DialectOf(db), defs);
    if (!key.isEmpty())
        sql += QStringLiteral(", primary key (") + key + QLatin1Char(')');
    TQuery(db, sql + QLatin1Char(')')).ExecSQL();
}
} // namespace

void CreateRulesTables(QSqlDatabase& db) {
    Create(db, QStringLiteral("Artikelstamm"),
           {"Artikel:S15", "Pfandartikel:S50", "Name_AR:S50", "Name_AR_e:X", "Name_AR_f:X", "Name_AR_s:X",
            "Name_AR_n:X", "Einheit:S10", "Artikelgruppe:I", "Rabattfaehig:I", "ErloesKontoInland:S10",
            "ErloesKontoAusland:S10", "ErloesKontoEU:S10", "MWST:I", "Einkaufspreis:D", "Lieferant1Einkaufspreis:D",
            "Lieferant2Einkaufspreis:D", "Lieferant1:I", "Lieferant2:I", "FremdartikelnummerLieferant1:S50",
            "FremdartikelnummerLieferant2:S50", "Lagerbestand:D", "ID_GS:I", "Lager#30:D", "IstKuechenArtikel:I",
            "IstSchankArtikel:I", "IstGebaeckArtikel:I", "Lagerfuehrung:I", "Preis#6:D", "Betrag_Verminderung_#3:D",
            "Menge_Verminderung_#3:D", "NichtSteuerpflichtig:I", "HatSeriennummern:I", "PLU:I", "PreisAenderbar:I",
            "AnzahlTickets:I", "UmrechnungAEHinWEH:D", "Gebraucht:I", "Hauptnummer:S50", "Suchbegriff:S20",
            "EANCode:S50", "EANCode#30:X", "LieferandoID:X"},
           QStringLiteral("Artikel"));
    Create(db, QStringLiteral("Kundenstamm"),
           {"Firma:I", "Kunde:I", "Name_KU:S60", "Zusatzname_KU:S100", "Strasse_Hnr:S100", "PLZ:S15", "Ort:S30",
            "Kundengruppe:I", "Preisliste:I", "Rabatt:D", "Skontotage:I", "Skontoprozent:D", "Nettotage:I",
            "Zahlschein:I", "Rechnungsempfaenger:I", "EMail1:S50", "EMail2:S50", "Land:I", "Uebersetzung:I",
            "Sonstiges#5:S100", "TelefonPrivat:S30", "MobilTelefon:S30", "FaxNummer:S30", "MWST:I", "Suchbegriff:S20"},
           QStringLiteral("Firma, Kunde"));
    Create(db, QStringLiteral("Lieferanten"),
           {"Lieferant:I", "Name_LF:S60", "Strasse_Hnr:S100", "PLZ:S15", "Ort:S30", "EMail1:S50", "EMail2:S50",
            "Land:I", "Zahlungsart:I", "Versandart:I", "Suchbegriff:S20"},
           QStringLiteral("Lieferant"));
    Create(db, QStringLiteral("Firmenstamm"), {"Firma:I", "Name_FI:S60", "Waehrungskuerzel:S10", "LogoPfad:S200", "EMAIL1:S50"},
           QStringLiteral("Firma"));
    Create(db, QStringLiteral("Laender"), {"Land:I", "Name_LA:S50", "RappenRundung:I", "LandTyp:I"}, QStringLiteral("Land"));
    Create(db, QStringLiteral("Artikelgruppen"), {"Artikelgruppe:I", "Name_AG:S50"}, QStringLiteral("Artikelgruppe"));
    Create(db, QStringLiteral("Groessenschemas"), {"ID_GS:I", "Name_GS:S50", "Bez#30:S20"}, QStringLiteral("ID_GS"));
    Create(db, QStringLiteral("Lagerorte"), {"LagerortID:I", "Name_LG:S50"}, QStringLiteral("LagerortID"));
    Create(db, QStringLiteral("Lagerstamm"), {"LagerortID:I", "Artikel:S15", "Lager#30:D", "Lagerbestand:D"},
           QStringLiteral("LagerortID, Artikel"));
    Create(db, QStringLiteral("Sonderkonditionen"),
           {"Firma:I", "Prioritaet:I", "Kunde:I", "Artikel:S15", "Kundengruppe:I", "Artikelgruppe:I", "Rabatt:D",
            "Bezeichnung:S50", "VonDatum:T", "BisDatum:T"});
    Create(db, QStringLiteral("MWST"), {"Firma:I", "GueltigAb:T", "MWST_A:D", "MWST_B:D", "MWST_C:D", "MWST_D:D"});
    const QStringList nummern[] = {
        {"LieferscheinNummern", "Letzte_LS_Nummer"}, {"RechnungsNummern", "Letzte_RE_Nummer"},
        {"BarverkaufNummern", "Letzte_BV_Nummer"},   {"Angebotsnummern", "Letzte_AN_Nummer"},
        {"AuftragsNummern", "Letzte_AT_Nummer"},     {"RechnungsNummernIntern", "Letzte_RE_Nummer_Int"},
        {"BestellNummern", "Letzte_BE_Nummer"},      {"BarverkaufNummernGastro", "Letzte_BV_Nummer"}};
    for (const QStringList& n : nummern)
        Create(db, n[0], {QStringLiteral("Firma:I"), QStringLiteral("Periode:I"), n[1] + QStringLiteral(":I")},
               QStringLiteral("Firma, Periode"));
    Create(db, QStringLiteral("Artikelpositionen"),
           {"ID_Artikelpositionen:I", "Firma:I", "Periode_ls:I", "Lieferschein_nr:I", "Periode_re:I", "Rechnung_nr:I",
            "Periode_au:I", "Auftrag_nr:I", "Status:I", "Menge#30:D"},
           QStringLiteral("ID_Artikelpositionen"));
    Create(db, QStringLiteral("Angebotspositionen"), {"ID_Artikelpositionen:I", "Firma:I", "Periode_an:I", "Angebot_nr:I", "Status:I"},
           QStringLiteral("ID_Artikelpositionen"));
    Create(db, QStringLiteral("Bestellungen"), {"ID_Bestellpositionen:I", "Firma:I", "Periode_be:I", "Bestell_nr:I"},
           QStringLiteral("ID_Bestellpositionen"));
    Create(db, QStringLiteral("Barverkaeufe"), {"ID_Barverkaufspositionen:I", "Firma:I", "Periode_bv:I", "Barverkauf_nr:I"},
           QStringLiteral("ID_Barverkaufspositionen"));
    Create(db, QStringLiteral("BarverkaeufeGastro"), {"ID_Barverkaufspositionen:I", "Firma:I", "Periode_bv:I", "Barverkauf_nr:I"},
           QStringLiteral("ID_Barverkaufspositionen"));
    Create(db, QStringLiteral("ArtikelpositionenVorschau"), {"ID_Artikelpositionen:I"}, QStringLiteral("ID_Artikelpositionen"));
    Create(db, QStringLiteral("BestellungenVorschau"), {"ID_Bestellpositionen:I"}, QStringLiteral("ID_Bestellpositionen"));
    Create(db, QStringLiteral("AngeboteVorlagen"), {"ID_Artikelposition:I"}, QStringLiteral("ID_Artikelposition"));
    Create(db, QStringLiteral("LagerChronologie"), {"ID:I", "Artikel:S15"}, QStringLiteral("ID"));
    Create(db, QStringLiteral("Protokoll"), {"DatumZeit:T", "Aufzeichnung:S150", "Benutzer:S50"});
}

void CreateLocalRulesTables(QSqlDatabase& db) {
    Create(db, QStringLiteral("Artikelpositionen"), {"ID_Artikelposition:I", "Artikel:S15", "Menge:D", "Preis:D", "Rabatt:D"},
           QStringLiteral("ID_Artikelposition"));
    Create(db, QStringLiteral("ArtikelpositionMerken"), {"ID_Artikelposition:I", "Artikel:S15"}, QStringLiteral("ID_Artikelposition"));
}

void InsertRow(const QSqlDatabase& db, const QString& table, const QVariantMap& values) {
    QStringList cols, params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        cols << it.key();
        params << QLatin1Char(':') + it.key().toLower();
    }
    TQuery q(db, QStringLiteral("insert into ") + table + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) +
                     QStringLiteral(") values (") + params.join(QStringLiteral(", ")) + QLatin1Char(')'));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.Param(it.key().toLower(), it.value());
    q.ExecSQL();
}

int CountRows(const QSqlDatabase& db, const QString& table, const QString& where) {
    TQuery q(db, QStringLiteral("select count(*) as n from ") + table + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where));
    q.Open();
    return q.AsInteger(QStringLiteral("n"));
}

void RulesDbTest::SetUp() {
    RvTest::SetUp();
    tdb = std::make_unique<TTestDatabase>(GetParam());
    if (!tdb->Available())
        return;
    CreateRulesTables(tdb->Db());
    SetMainDb(tdb->Db());
    Session().CurrentFirma = 1;
    Session().CurrentUser = QStringLiteral("tester");
}

void RulesDbTest::TearDown() {
    tdb.reset();
    RvTest::TearDown();
}

QStringList RunOnTwoWorkstations(TTestDatabase& tdb, const std::function<void(QSqlDatabase& db, int workstation)>& work) {
    QStringList errors;
    std::mutex mutex;
    auto run = [&](int workstation) {
        QString name;
        try {
            QSqlDatabase db = tdb.OpenSecondConnection();
            name = db.connectionName();
            if (!db.isOpen())
                throw EDatenbankFehler(QStringLiteral("connection did not open"));
            work(db, workstation);
        } catch (const std::exception& e) {
            std::lock_guard<std::mutex> lock(mutex);
            errors << QStringLiteral("workstation %1: %2").arg(workstation).arg(ExceptionMessage(e));
        }
        if (!name.isEmpty()) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    };
    std::thread a(run, 1);
    std::thread b(run, 2);
    a.join();
    b.join();
    return errors;
}
