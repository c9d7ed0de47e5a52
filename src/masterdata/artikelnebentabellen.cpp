#include "masterdata/artikelnebentabellen.h"

#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "masterdata/artikelstamm.h"

#include <QStringList>

namespace {
void PruefeRecht(bool recht, const QString& meldung) {
    if (!recht) {
        ShowMessage(meldung);
        throw EAbort();
    }
}

// The log line of a delete, after the right.
void LoeschenProtokollieren(bool recht, const QString& meldung, const QString& text) {
    PruefeRecht(recht, meldung);
    WriteProtokoll(ProtokollText(text + QStringLiteral(" wurde gelöscht")));
}

void Stempel(TDataSet& row, const QString& benutzer, const QDateTime& jetzt) {
    try {
        StampBenutzer(row, benutzer, jetzt);
    } catch (const std::exception&) {
        // the stamp never stops a save
    }
}
} // namespace

QString ArtikelgruppenAuswahlSql() {
    return QStringLiteral("select Artikelgruppe,Name_AG from Artikelgruppen UNION select -17,'Alle Gruppen' "
                          "order by Artikelgruppe");
}

int NaechsteArtikelgruppe(const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select MAX(Artikelgruppe) as Letzte_Artikelgruppe from Artikelgruppen"));
    q.Open();
    if (q.IsEmpty() || q.IsNull(QStringLiteral("Letzte_Artikelgruppe")))
        return 1;
    return q.AsInteger(QStringLiteral("Letzte_Artikelgruppe")) + 1;
}

void ArtikelgruppeNeuerDatensatz(TDataSet& row, int nummer) {
    if (nummer > 0)
        row.SetValue(QStringLiteral("Artikelgruppe"), nummer);
    row.SetValue(QStringLiteral("IstKassaGruppe"), 0);
    row.SetValue(QStringLiteral("Reihenfolge"), -1);
    row.SetValue(QStringLiteral("Exportiert"), 0);
}

void ArtikelgruppeVorDemSpeichern(TDataSet& row, bool recht) {
    PruefeRecht(recht, kMeldungKeinRechtArtikel);
    row.SetValue(QStringLiteral("Exportiert"), 0);
}

bool ArtikelgruppeLoeschbar(const TDataSet& row, bool recht, const QSqlDatabase& db) {
    if (!recht) {
        ShowMessage(kMeldungKeinRechtArtikel);
        return false;
    }
    TQuery n(db, QStringLiteral("select count(*) as Anzahl from Artikelgruppen"));
    n.Open();
    if (n.AsInteger(QStringLiteral("Anzahl")) <= 1) {
        ShowMessage(kMeldungLetzteArtikelgruppe);
        return false;
    }
    // Articles of a deleted group would point at nothing: the group lists, till buttons and statistics
    // by group would lose them.
    const QVariant gruppe = row.Value(QStringLiteral("Artikelgruppe"));
    TQuery a(db, QStringLiteral("select 1 as x from Artikelstamm where Artikelgruppe = :pgruppe limit 1"));
    a.Param(QStringLiteral("pgruppe"), gruppe).Open();
    if (!a.IsEmpty()) {
        ShowMessage(QStringLiteral("Die Artikelgruppe %1 enthält noch Artikel und kann nicht gelöscht werden!")
                        .arg(gruppe.toString()));
        return false;
    }
    return true;
}

void ArtikelgruppeVorDemLoeschen(TDataSet& row) {
    WriteProtokoll(ProtokollText(QStringLiteral("Artikelgruppe: ") + row.AsString(QStringLiteral("Artikelgruppe")) +
                                 QStringLiteral(" wurde gelöscht")));
}

QString StuecklistenSql() {
    return QStringLiteral("select * from Stuecklisten where Artikel = :partikel order by Artikel, SubArtikel");
}

QString SubArtikelName(const QString& subartikel, const QSqlDatabase& db) {
    TArtikelDaten daten;
    try {
        ReadArtikelDaten(subartikel, daten, db);
    } catch (const std::exception&) {
        return {};  // the name is only shown
    }
    return daten.Gefunden ? daten.Name_AR : QString();
}

void StuecklisteNeuerDatensatz(TDataSet& row, const QString& hauptartikel, const QDateTime& jetzt) {
    row.SetValue(QStringLiteral("Artikel"), hauptartikel);
    row.SetValue(QStringLiteral("SubArtikel"), QString());
    row.SetValue(QStringLiteral("Menge"), 1.0);
    row.SetValue(QStringLiteral("ProzBetragVonArtikel"), 0.0);
    row.SetValue(QStringLiteral("Anlagedatum"), jetzt);
}

void StuecklisteVorDemSpeichern(TDataSet& row, bool recht, const QString& benutzer, const QDateTime& jetzt) {
    PruefeRecht(recht, kMeldungKeinRechtStueckliste);
    Stempel(row, benutzer, jetzt);
}

void StuecklisteVorDemLoeschen(TDataSet& row, bool recht) {
    LoeschenProtokollieren(recht, kMeldungKeinRechtStueckliste,
                           QStringLiteral("Stuecklistenartikel: ") + row.AsString(QStringLiteral("SubArtikel")));
}

QString SchemaListeSql() {
    QStringList bez, leer;
    for (int i = 1; i <= 30; ++i) {
        bez << QStringLiteral("Bez%1").arg(i);
        leer << QStringLiteral("''");
    }
    return QStringLiteral("select ID_GS, Name_GS, ") + bez.join(QStringLiteral(", ")) +
           QStringLiteral(" from Groessenschemas union select -1, 'kein Schema', ") + leer.join(QStringLiteral(", ")) +
           QStringLiteral(" order by ID_GS");
}

void GroessenschemaVorDemSpeichern(TDataSet& row, bool recht, const QString& benutzer, const QDateTime& jetzt) {
    PruefeRecht(recht, kMeldungKeinRechtArtikel);
    Stempel(row, benutzer, jetzt);
}

void GroessenschemaVorDemLoeschen(TDataSet& row, bool recht) {
    LoeschenProtokollieren(recht, kMeldungKeinRechtArtikel, QStringLiteral("Schema: ") + row.AsString(QStringLiteral("Name_GS")));
}
