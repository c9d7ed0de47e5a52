#include "masterdata/kundennebentabellen.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"
#include "masterdata/kundenstamm.h"
#include "masterdata/stammdaten.h"

#include <functional>

namespace {
QString F(const char* name) { return QString::fromLatin1(name); }

void PruefeRecht(bool recht) {
    if (!recht) {
        ShowMessage(kMeldungKeinRechtKunde);
        throw EAbort();
    }
}

bool Verweigert(const QString& meldung) {
    ShowMessage(meldung);
    return false;
}

// Whole seconds: every database keeps such a time as it was set, and a row of a table without a key is
// found again by its values.
QDateTime GanzeSekunden(const QDateTime& t) {
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
}

// How a delete check reads: at once for the first answer before the question, or inside the delete's
// transaction with the tables locked.
struct TLoeschPruefung {
    const QSqlDatabase& db;
    bool gesperrt;
    // The keys of every row of the table.
    QVariantList Schluessel(const QString& tabelle, const QString& spalte) const {
        if (gesperrt)
            return SchluesselGesperrt(db, tabelle, spalte);
        TQuery q(db, QStringLiteral("select ") + spalte + QStringLiteral(" as rv_schluessel from ") + tabelle);
        QVariantList out;
        for (q.Open(); !q.Eof(); q.Next())
            out << q.Field(F("rv_schluessel"));
        return out;
    }
    bool Verwendet(const QString& tabelle, const QString& bedingung, const QVariant& wert) const {
        return gesperrt ? VerwendetGesperrt(db, tabelle, bedingung, wert) : ::Verwendet(db, tabelle, bedingung, wert);
    }
};

// The checks every delete of a group or country starts with: the right, the row still there (`was` names
// it: "Die Kundengruppe 3"), not the last row of its table.
QString RechtUndNichtLetzte(bool recht, const TLoeschPruefung& p, const QString& tabelle, const QString& spalte,
                            const QVariant& wert, const QString& was, const QString& letzte) {
    if (!recht)
        return kMeldungKeinRechtKunde;
    const QVariantList schluessel = p.Schluessel(tabelle, spalte);
    bool da = false;
    for (const QVariant& s : schluessel)
        da = da || s.toLongLong() == wert.toLongLong();
    if (!da)
        return was + QStringLiteral(" wurde inzwischen an einem anderen Arbeitsplatz gelöscht.");
    return schluessel.size() <= 1 ? letzte : QString();
}

QString KundengruppeLoeschGrund(const QVariant& gruppe, bool recht, const TLoeschPruefung& p) {
    const QString grund = RechtUndNichtLetzte(recht, p, F("Kundengruppen"), F("Kundengruppe"), gruppe,
                                              QStringLiteral("Die Kundengruppe ") + gruppe.toString(), kMeldungLetzteKundengruppe);
    if (!grund.isEmpty())
        return grund;
    // Customers and conditions of a deleted group would point at nothing: lists by group, the customer
    // list and the level-3 discounts would lose them.
    if (p.Verwendet(F("Kundenstamm"), QStringLiteral("Kundengruppe = :pwert"), gruppe))
        return QStringLiteral("Die Kundengruppe %1 enthält noch Kunden und kann nicht gelöscht werden!").arg(gruppe.toString());
    if (p.Verwendet(F("Sonderkonditionen"), QStringLiteral("Prioritaet = 3 and Kundengruppe = :pwert"), gruppe))
        return QStringLiteral("Die Kundengruppe %1 wird noch in Sonderkonditionen verwendet und kann nicht gelöscht werden!")
            .arg(gruppe.toString());
    return {};
}

QString LandLoeschGrund(const QVariant& land, bool recht, const TLoeschPruefung& p) {
    const QString grund = RechtUndNichtLetzte(recht, p, F("Laender"), F("Land"), land,
                                              QStringLiteral("Das Land ") + land.toString(), kMeldungLetztesLand);
    if (!grund.isEmpty())
        return grund;
    // The country of a customer, supplier or employee decides its rate, rounding and VAT treatment.
    const struct {
        const char* tabelle;
        const char* wer;
    } verweise[] = {{"Kundenstamm", "Kunden"}, {"Lieferanten", "Lieferanten"}, {"Angestellte", "Angestellten"}};
    for (const auto& v : verweise)
        if (p.Verwendet(F(v.tabelle), QStringLiteral("Land = :pwert"), land))
            return QStringLiteral("Das Land %1 wird noch von %2 verwendet und kann nicht gelöscht werden!")
                .arg(land.toString(), F(v.wer));
    return {};
}

// The delete of one row of a small table in its own write transaction, its checks repeated under the locks.
QString LoescheGeprueft(TDataSet& row, const QSqlDatabase& db,
                        const std::function<QString(const TLoeschPruefung&)>& grund) {
    QString warum;
    {
        TTransaktion t(db);
        warum = grund(TLoeschPruefung{db, true});
        if (!warum.isEmpty())
            return warum;  // rolled back as it leaves: the locks go before the user is told
        row.Delete();
        t.Commit();
    }
    return warum;
}
} // namespace

// ---- Customer groups ----

int NaechsteKundengruppe(const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select MAX(Kundengruppe) as Letzte_Kundengruppe from Kundengruppen"));
    q.Open();
    return (q.IsEmpty() || q.IsNull(F("Letzte_Kundengruppe")) ? 0 : q.AsInteger(F("Letzte_Kundengruppe"))) + 1;
}

void KundengruppeVorDemSpeichern(TDataSet&, bool recht) { PruefeRecht(recht); }

bool KundengruppeLoeschbar(const TDataSet& row, bool recht, const QSqlDatabase& db) {
    const QString grund = KundengruppeLoeschGrund(row.Value(F("Kundengruppe")), recht, TLoeschPruefung{db, false});
    return grund.isEmpty() || Verweigert(grund);
}

QString LoescheKundengruppe(TDataSet& row, bool recht, const QSqlDatabase& db) {
    const QVariant gruppe = row.Value(F("Kundengruppe"));
    return LoescheGeprueft(row, db, [&](const TLoeschPruefung& p) { return KundengruppeLoeschGrund(gruppe, recht, p); });
}

void KundengruppeVorDemLoeschen(TDataSet& row) {
    WriteProtokoll(ProtokollText(QStringLiteral("Kundengruppe: ") + row.AsString(F("Kundengruppe")) +
                                 QStringLiteral(" wurde gelöscht")));
}

// ---- Countries ----

QList<QPair<int, QString>> LandTypen() {
    return {{0, QStringLiteral("INLAND")}, {1, QStringLiteral("AUSLAND")}, {2, QStringLiteral("AUSLAND EU")},
            {23, QStringLiteral("INTERN")}};
}

QStringList RappenRundungTexte() {
    return {QStringLiteral("keine Rappenrundung"), QStringLiteral("Rappenrundung nur bei Endbetrag"),
            QStringLiteral("Rappenrundung bei allen Beträgen")};
}

void LandNeuerDatensatz(TDataSet& row) {
    row.SetValue(F("Umrechnung"), 1.0);
    row.SetValue(F("RappenRundung"), 0);
    row.SetValue(F("LandTyp"), 0);
}

void LandVorDemSpeichern(TDataSet&, bool recht) { PruefeRecht(recht); }

bool LandLoeschbar(const TDataSet& row, bool recht, const QSqlDatabase& db) {
    const QString grund = LandLoeschGrund(row.Value(F("Land")), recht, TLoeschPruefung{db, false});
    return grund.isEmpty() || Verweigert(grund);
}

QString LoescheLand(TDataSet& row, bool recht, const QSqlDatabase& db) {
    const QVariant land = row.Value(F("Land"));
    return LoescheGeprueft(row, db, [&](const TLoeschPruefung& p) { return LandLoeschGrund(land, recht, p); });
}

void LandVorDemLoeschen(TDataSet& row) {
    WriteProtokoll(ProtokollText(QStringLiteral("Land: ") + row.AsString(F("Land")) + QStringLiteral(" wurde gelöscht")));
}

// ---- Special conditions ----

QStringList SokoStufenTexte() {
    return {QStringLiteral("Stufe 1 = Kunde-Artikel"), QStringLiteral("Stufe 2 = Kunde-Artikelgruppe"),
            QStringLiteral("Stufe 3 = Kundengruppe-Artikelgruppe")};
}

QString SokoBezeichnung(int prioritaet) {
    return prioritaet >= 1 && prioritaet <= 3 ? QStringLiteral("SK%1").arg(prioritaet) : QString();
}

bool SokoFeldGehoertZurStufe(int prioritaet, const QString& feld) {
    const QString f = feld.toLower();
    const bool kunde = f == QLatin1String("kunde") || f == QLatin1String("kundenname");
    const bool artikel = f == QLatin1String("artikel") || f == QLatin1String("artikelname");
    const bool kundengruppe = f == QLatin1String("kundengruppe");
    const bool artikelgruppe = f == QLatin1String("artikelgruppe");
    switch (prioritaet) {
    case 1: return !kundengruppe && !artikelgruppe;
    case 2: return !kundengruppe && !artikel;
    case 3: return !kunde && !artikel;
    default: return true;
    }
}

QString SonderkonditionenSql() { return QStringLiteral("select * from Sonderkonditionen where Firma = :pfirma"); }

void SonderkonditionNeuerDatensatz(TDataSet& row, int firma, const QDateTime& jetzt) {
    const QDateTime heute(jetzt.date(), QTime(0, 0));
    row.SetValue(F("Firma"), firma);
    row.SetValue(F("Prioritaet"), 1);
    row.SetValue(F("Kunde"), 0);
    row.SetValue(F("Artikel"), QStringLiteral(""));  // an empty text, not NULL
    row.SetValue(F("Kundengruppe"), 0);
    row.SetValue(F("Artikelgruppe"), 0);
    row.SetValue(F("Rabatt"), 0.0);
    row.SetValue(F("Preisliste"), 1);
    row.SetValue(F("Preis"), 0.0);
    row.SetValue(F("VonDatum"), heute);
    row.SetValue(F("BisDatum"), heute.addDays(36500));
    row.SetValue(F("Benutzer"), QStringLiteral(""));
    row.SetValue(F("Benutzerdatum"), GanzeSekunden(jetzt));
}

TSokoSpeichern SokoSpeichernAusSession() {
    TSokoSpeichern s;
    s.Recht = Session().UserRights[brKundendaten];
    s.Benutzer = Session().CurrentUser;
    s.Jetzt = Now();
    return s;
}

void SonderkonditionVorDemSpeichern(TDataSet& row, const TSokoSpeichern& s) {
    PruefeRecht(s.Recht);
    if (!row.AsDateTime(F("BisDatum")).isValid())
        row.SetValue(F("BisDatum"), QDateTime(s.Jetzt.date().addDays(36500), QTime(0, 0)));
    const QDateTime von = row.AsDateTime(F("VonDatum"));
    if (von.isValid() && von.date() > row.AsDateTime(F("BisDatum")).date()) {
        ShowMessage(kMeldungSokoZeitraum);
        throw EAbort();
    }
    const QString bezeichnung = SokoBezeichnung(row.AsInteger(F("Prioritaet")));
    if (!bezeichnung.isEmpty())
        row.SetValue(F("Bezeichnung"), bezeichnung);
    try {
        StampBenutzer(row, s.Benutzer, GanzeSekunden(s.Jetzt));
    } catch (const std::exception&) {
        // the stamp never stops a save
    }
}

void SonderkonditionVorDemLoeschen(TDataSet& row, bool recht) {
    PruefeRecht(recht);
    QStringList teile;
    for (const char* f : {"Firma", "Prioritaet", "Kundengruppe", "Artikelgruppe", "Kunde", "Artikel"})
        teile << row.AsString(F(f));
    WriteProtokoll(
        ProtokollText(QStringLiteral("Sonderkondition: ") + teile.join(QLatin1Char('/')) + QStringLiteral(" wurde gelöscht")));
}
