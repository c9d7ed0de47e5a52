#include "masterdata/artikelpreise.h"

#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/rules/prices.h"

#include <vector>

namespace {
QString Preisfeld(int stufe) { return QStringLiteral("Preis%1").arg(stufe); }

TKalkulationsschema Vorgabe(int schema) {
    TKalkulationsschema s;
    s.Name = QStringLiteral("Preiskalk. %1").arg(schema);
    return s;
}
} // namespace

TKalkulationsschemas LeseKalkulationsschemas(const QSqlDatabase& db, bool* gespeichert) {
    TKalkulationsschemas out;
    for (int k = 0; k < kKalkulationsschemas; ++k)
        out[k] = Vorgabe(k + 1);
    bool zeilen = false;
    TQuery q(db, QStringLiteral("select * from Preiskalkulationen order by Preiskalkulation"));
    for (q.Open(); !q.Eof(); q.Next()) {
        const int k = q.AsInteger(QStringLiteral("Preiskalkulation"));
        if (k < 1 || k > kKalkulationsschemas)
            continue;
        zeilen = true;
        out[k - 1].Name = q.AsString(QStringLiteral("Name_PK"));
        for (int p = 0; p < 6; ++p)
            out[k - 1].Prozent[p] = q.AsFloat(QStringLiteral("Prozent%1").arg(p + 1));
    }
    if (gespeichert)
        *gespeichert = zeilen;
    return out;
}

void SpeichereKalkulationsschemas(const TKalkulationsschemas& schemas, const QString& benutzer, const QDateTime& jetzt,
                                  const QSqlDatabase& db) {
    TTransaktion t(db);
    QStringList sets{QStringLiteral("Name_PK = :pname"), QStringLiteral("Benutzer = :pbenutzer"),
                     QStringLiteral("Benutzerdatum = :pdatum")};
    QStringList spalten{QStringLiteral("Preiskalkulation"), QStringLiteral("Name_PK"), QStringLiteral("Benutzer"),
                        QStringLiteral("Benutzerdatum")};
    QStringList werte{QStringLiteral(":pschema"), QStringLiteral(":pname"), QStringLiteral(":pbenutzer"),
                      QStringLiteral(":pdatum")};
    for (int p = 1; p <= 6; ++p) {
        sets << QStringLiteral("Prozent%1 = :pp%1").arg(p);
        spalten << QStringLiteral("Prozent%1").arg(p);
        werte << QStringLiteral(":pp%1").arg(p);
    }
    TQuery update(db, QStringLiteral("update Preiskalkulationen set ") + sets.join(QStringLiteral(", ")) +
                          QStringLiteral(" where Preiskalkulation = :pschema"));
    TQuery insert(db, QStringLiteral("insert into Preiskalkulationen (") + spalten.join(QStringLiteral(", ")) +
                          QStringLiteral(") values (") + werte.join(QStringLiteral(", ")) + QLatin1Char(')'));
    TQuery vorhanden(db, QStringLiteral("select Preiskalkulation from Preiskalkulationen where Preiskalkulation = :pschema"));
    for (int k = 0; k < kKalkulationsschemas; ++k) {
        vorhanden.Param(QStringLiteral("pschema"), k + 1).Open();
        TQuery& q = vorhanden.IsEmpty() ? insert : update;
        q.Param(QStringLiteral("pschema"), k + 1)
            .Param(QStringLiteral("pname"), schemas[k].Name.left(50))
            .Param(QStringLiteral("pbenutzer"), benutzer.left(50))
            .Param(QStringLiteral("pdatum"), jetzt);
        for (int p = 0; p < 6; ++p)
            q.Param(QStringLiteral("pp%1").arg(p + 1), schemas[k].Prozent[p]);
        q.ExecSQL();
    }
    t.Commit();
}

QString KalkulationsschemaText(const QString& name) {
    const QString text = name.trimmed();
    return text.isEmpty() ? QStringLiteral("LEER") : text;
}

bool KalkuliertePreise(const TKalkulationsschemas& schemas, int schema, double einkaufspreis, std::array<double, 6>& preise) {
    if (schema < 1 || schema > kKalkulationsschemas)
        return false;
    for (int p = 0; p < 6; ++p)
        preise[p] = RoundToCents(static_cast<double>(static_cast<long double>(schemas[schema - 1].Prozent[p]) * einkaufspreis / 100.0L));
    return true;
}

bool ArtikelPreiseKalkulieren(TDataSet& row, const TKalkulationsschemas& schemas) {
    std::array<double, 6> preise{};
    if (!KalkuliertePreise(schemas, row.AsInteger(QStringLiteral("Preiskalkulation")),
                           row.AsFloat(QStringLiteral("Einkaufspreis")), preise))
        return false;
    for (int p = 0; p < 6; ++p)
        row.SetValue(Preisfeld(p + 1), preise[p]);
    return true;
}

int ArtikelPreiseUmrechnen(bool zuBrutto, const TMwstSaetze& saetze, const QString& benutzer, const QDateTime& jetzt,
                           const QSqlDatabase& db) {
    const double raten[] = {saetze.MWST_A, saetze.MWST_B, saetze.MWST_C, saetze.MWST_D};
    struct TZeile {
        QString artikel;
        std::array<double, 6> preise{};
    };
    TTransaktion t(db);
    // Read first, then write: the rows are not changed under an open reading statement.
    std::vector<TZeile> zeilen;
    {
        QStringList felder{QStringLiteral("Artikel"), QStringLiteral("MWST")};
        for (int p = 1; p <= 6; ++p)
            felder << Preisfeld(p);
        TQuery q(db, QStringLiteral("select ") + felder.join(QStringLiteral(", ")) +
                         QStringLiteral(" from Artikelstamm where MWST between 1 and 4"));
        for (q.Open(); !q.Eof(); q.Next()) {
            const double satz = raten[q.AsInteger(QStringLiteral("MWST")) - 1];
            if (satz == 0 || satz == -100)
                continue;
            TZeile z;
            z.artikel = q.AsString(QStringLiteral("Artikel"));
            bool geaendert = false;
            for (int p = 0; p < 6; ++p) {
                const double alt = q.AsFloat(Preisfeld(p + 1));
                z.preise[p] = RoundToCents(zuBrutto ? static_cast<double>(alt * (100.0L + satz) / 100.0L) : NetFromGross(alt, satz));
                geaendert = geaendert || z.preise[p] != alt;
            }
            if (geaendert)
                zeilen.push_back(std::move(z));
        }
    }
    QStringList sets;
    for (int p = 1; p <= 6; ++p)
        sets << Preisfeld(p) + QStringLiteral(" = :pp%1").arg(p);
    TQuery update(db, QStringLiteral("update Artikelstamm set ") + sets.join(QStringLiteral(", ")) +
                          QStringLiteral(", Exportiert = 0, Benutzer = :pbenutzer, Benutzerdatum = :pdatum where Artikel = :partikel"));
    for (const TZeile& z : zeilen) {
        for (int p = 0; p < 6; ++p)
            update.Param(QStringLiteral("pp%1").arg(p + 1), z.preise[p]);
        update.Param(QStringLiteral("pbenutzer"), benutzer.left(50))
            .Param(QStringLiteral("pdatum"), jetzt)
            .Param(QStringLiteral("partikel"), z.artikel)
            .ExecSQL();
    }
    t.Commit();
    WriteProtokoll(benutzer, zuBrutto ? QStringLiteral("Artikelpreise umgerechnet: Netto>Brutto")
                                      : QStringLiteral("Artikelpreise umgerechnet: Brutto>Netto"),
                   jetzt);
    return static_cast<int>(zeilen.size());
}
