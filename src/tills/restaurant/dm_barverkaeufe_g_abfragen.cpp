// The restaurant data module's statements for the kitchen and bar monitors, the settled receipts and the
// day-closing sums, and its two reports without data (pole display, drawer page).

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/report/report.h"
#include "tills/fiscal/abrechnungssummen.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/gastroberichte.h"

#include <QDateTime>

namespace {

// The open lines of one kind and one heading row per round of a table. Both halves read the same lines, so a
// heading never stands above nothing.
QString MonitorListe(const QString& flag) {
    const QString offen = QStringLiteral(" from GastroPositionen where ") + flag + QStringLiteral(" = 1 and Menge > 0 and Erledigt < 2");
    return QStringLiteral("select ZeitStempel, Tischnummer, Position_X, ArtikelName, KuechenInfo, Erledigt, 2 as Flag") + offen +
           QStringLiteral(" union all select distinct ZeitStempel, Tischnummer, -1 as Position_X, '' as ArtikelName, '' as KuechenInfo, "
                          "1 as Erledigt, 1 as Flag") +
           offen + QStringLiteral(" order by ZeitStempel desc, Tischnummer, Flag");
}

// Every row of a receipt repeats its header: the rows are collapsed to one per receipt by the receipt's
// identity. Collapsing by the values instead (time and amount) would merge two receipts settled in the same
// second for the same amount, and the day would lose one of them.
QString JeBeleg(const QString& bedingung, bool mitKlassen) {
    QString s = QStringLiteral("select Firma, Periode_bv, Barverkauf_nr, max(Erfassung) as Erfassung, max(BarBetrag) as BarBetragGesamt");
    if (mitKlassen)
        for (const char* k : {"A", "B", "C", "D"})
            s += QStringLiteral(", max(MWST%1Betrag) as MWST%1Betrag, max(Netto%1Betrag) as Netto%1Betrag").arg(QLatin1String(k));
    return s + QStringLiteral(" from BarverkaeufeGastro where ") + bedingung +
           QStringLiteral(" group by Firma, Periode_bv, Barverkauf_nr order by Firma, Periode_bv, Barverkauf_nr");
}

TDataSet* Abfrage(QObject* eltern, const char* name, const QString& sql) {
    auto* q = new TDataSet(MainDb(), sql, eltern);
    q->setObjectName(QString::fromLatin1(name));
    return q;
}

TDataSet* Anhaengen(QObject* eltern, const char* name, const QString& tabelle, const QString& schluessel) {
    TDataSet* q = Abfrage(eltern, name, QStringLiteral("select * from ") + tabelle + QStringLiteral(" where 1=2"));
    q->SetUpdateTable(tabelle, {schluessel});
    return q;
}

void Setze(TDataSet& z, std::initializer_list<const char*> felder, const QVariant& wert) {
    for (const char* f : felder)
        z.SetValue(QString::fromLatin1(f), wert);
}

} // namespace

Tdm_barverkaeufe_g::~Tdm_barverkaeufe_g() = default;

void Tdm_barverkaeufe_g::ErzeugeAbfragen() {
    qry_kuechenliste = Abfrage(this, "qry_kuechenliste", MonitorListe(QStringLiteral("IstKuechenArtikel")));
    qry_schankliste = Abfrage(this, "qry_schankliste", MonitorListe(QStringLiteral("IstSchankArtikel")));

    qry_bv_positionen = Anhaengen(this, "qry_bv_positionen", QStringLiteral("BarverkaeufeGastro"), QStringLiteral("ID_Barverkaufspositionen"));
    qry_bv_positionen->OnNewRecord = [this](TDataSet&) { qry_bv_positionenNewRecord(); };
    qry_storno_erzeugen = Anhaengen(this, "qry_storno_erzeugen", QStringLiteral("BarverkaeufeGastro"), QStringLiteral("ID_Barverkaufspositionen"));
    qry_barverkaufdaten = Abfrage(this, "qry_barverkaufdaten",
                                  QStringLiteral("select * from BarverkaeufeGastro where Firma = :pfirma and Periode_bv = :pperiode and "
                                                 "Barverkauf_nr = :pbarverkauf order by Position_X"));
    qry_indexaustransactionID = Abfrage(this, "qry_indexaustransactionID",
                                        QStringLiteral("select * from BarverkaeufeGastro where TransactionID = :pTransactionID "
                                                       "order by Firma, Periode_bv, Barverkauf_nr, Position_X"));
    qry_kassenbuch_gastro = Anhaengen(this, "qry_kassenbuch_gastro", QStringLiteral("KassenbuchGastro"), QStringLiteral("ID_Kassenbuch"));

    const QString zahlarten = QStringLiteral(" and ") + ZahlartBedingung(TAbrechnungsKasse::Gastro);
    qry_summe_bonbetraege = Abfrage(this, "qry_summe_bonbetraege",
                                    JeBeleg(QStringLiteral("Firma = :pfirma and Kassa = :pkassa and Status = 0") + zahlarten, false));
    qry_summe_tagesabrechnung =
        Abfrage(this, "qry_summe_tagesabrechnung",
                JeBeleg(QStringLiteral("Firma = :pfirma and Kassa = :pkassa and TagesabrechnungNummer = :ptagesabrechnungnummer and "
                                       "Status >= 1") +
                            zahlarten,
                        true));
    // pbisdatum2 leaves out exactly the upper bound (the callers pass the same instant as pbisdatum).
    qry_summe_tagesabrechnungen =
        Abfrage(this, "qry_summe_tagesabrechnungen",
                JeBeleg(QStringLiteral("Firma = :pfirma and Kassa between :pvonkassa and :pbiskassa and Tagesabrechnung >= :pvondatum and "
                                       "Tagesabrechnung <= :pbisdatum and Tagesabrechnung <> :pbisdatum2 and Status >= 1") +
                            zahlarten,
                        true));
    qry_summe_tagesabrechnung_zahlart =
        Abfrage(this, "qry_summe_tagesabrechnung_zahlart",
                JeBeleg(QStringLiteral("Firma = :pfirma and Kassa = :pkassa and Tagesabrechnung = :ptagesabrechnung and Status >= 1 and "
                                       "Zahlungsart = :pzahlart"),
                        false));

    rp_display = std::make_unique<TReport>(QStringLiteral("rp_display"));
    rp_display->SetTemplate(KundendisplayVorlage());
    rp_leerdruck = std::make_unique<TReport>(QStringLiteral("rp_leerdruck"));
    rp_leerdruck->SetTemplate(LeerdruckVorlage());
}

void Tdm_barverkaeufe_g::AbfragenVerbinden(const QSqlDatabase& db) {
    for (TDataSet* q : {qry_kuechenliste, qry_schankliste, qry_bv_positionen, qry_storno_erzeugen, qry_barverkaufdaten,
                        qry_indexaustransactionID, qry_kassenbuch_gastro, qry_summe_bonbetraege, qry_summe_tagesabrechnung,
                        qry_summe_tagesabrechnungen, qry_summe_tagesabrechnung_zahlart})
        if (q->Database().connectionName() != db.connectionName())
            q->SetDatabase(db);
}

void Tdm_barverkaeufe_g::SetzeZahlarten(TDataSet& q, const TZahlartFilter& filter) {
    for (int nr = 1; nr <= 7; ++nr)
        q.Param(QStringLiteral("pz") + QString::number(nr), filter.Parameter(nr, TAbrechnungsKasse::Gastro));
}

void Tdm_barverkaeufe_g::qry_bv_positionenNewRecord() {
    TDataSet& z = *qry_bv_positionen;
    Setze(z, {"ID_Barverkaufspositionen", "Firma", "Periode_bv", "Barverkauf_nr", "Position_X", "Filiale", "Kassa", "Kunde", "Status",
              "Zahlungsart", "Zahlungsart2"},
          0);
    Setze(z, {"Menge", "Preis", "Rabatt", "Einkaufspreis", "Barbetrag", "Barbetrag2", "MWSTABetrag", "MWSTBBetrag", "MWSTCBetrag",
              "MWSTDBetrag", "NettoABetrag", "NettoBBetrag", "NettoCBetrag", "NettoDBetrag", "PreisOriginal", "Anfangsbestand"},
          0.0);
    for (int i = 1; i <= 10; ++i) {
        z.SetValue(QStringLiteral("Entnahme%1").arg(i), 0.0);
        z.SetValue(QStringLiteral("Einlage%1").arg(i), 0.0);
    }
    Setze(z, {"Angestellte", "Artikel", "Benutzer", "Hinweis", "KuechenInfo"}, QString());
    // the program's zero date (30.12.1899): not settled, not in a closing
    const QDateTime null(QDate(1899, 12, 30), QTime(0, 0));
    Setze(z, {"Erfassung", "Tagesabrechnung"}, null);
    z.SetValue(QStringLiteral("Benutzerdatum"), Now());
    z.SetValue(QStringLiteral("AngNr"), -1);
}
