#include "tills/fiscal/zaehlhilfe.h"

#include "core/clock.h"
#include "core/rules/identifiers.h"
#include "core/rules/prices.h"
#include "tills/fiscal/kassenbuch.h"
#include "tills/fiscal/tse_prozessdaten.h"

#include <QLocale>

double ScheinSumme(const TZaehlung& z) {
    qint64 euro = 0;
    for (size_t i = 0; i < kScheinwerte.size(); ++i)
        euro += qint64(kScheinwerte[i]) * z.Scheine[i];
    return double(euro);
}

double MuenzenSumme(const TZaehlung& z) {
    // In whole cents, so the sum of many coins carries no rounding remainder.
    qint64 cent = 0;
    for (size_t i = 0; i < kMuenzwerteCent.size(); ++i)
        cent += qint64(kMuenzwerteCent[i]) * z.Muenzen[i];
    return double(cent) / 100.0;
}

double KassenIst(const TZaehlung& z) { return RoundToCents(ScheinSumme(z) + MuenzenSumme(z)); }

double KassenSoll(const QDate& heute, int firma, const QSqlDatabase& db, int kassa) {
    // every cash row of the till's drawer before tomorrow, live and archived
    return RoundToCents(SumKassenbuchAnfangsbestand(QDateTime(heute.addDays(1), QTime(0, 0, 1)), TKassenbuch::Shop, firma, db, kassa));
}

TZaehldifferenz BucheZaehldifferenz(double kassenIst, double gezeigtesSoll, const TKassenTseLage& tse, int firma,
                                    const QSqlDatabase& db, int kassa) {
    PruefeTseBereit(tse, kZaehldifferenzWegenTse);
    TZaehldifferenz r;
    const bool ok = SpeichereMitTse(db, QStringLiteral("Zähldifferenz"), [&](qint64& tseNummer) {
        // The expected cash is read again under the lock of the cash book's numbers, so a posting of the
        // other till between counting and booking is part of it.
        LockKeyTable(db, KassenbuchTabelle(TKassenbuch::Shop));
        const QDateTime jetzt = Now();
        r.Soll = KassenSoll(jetzt.date(), firma, db, kassa);
        r.Differenz = RoundToCents(kassenIst - r.Soll);
        // A difference the cashier has not seen is never booked: the dialog shows it and asks first.
        if (r.Soll != RoundToCents(gezeigtesSoll)) {
            r.Geaendert = true;
            return;
        }
        // Under the lock the posting draws this number for its one row.
        const int id = NextKassenbuchShopId(firma, db);
        TKassenbuchBuchung b;
        b.Firma = firma;
        b.Datum = jetzt;
        b.Vorgang = kZaehldifferenz;
        b.Kassa = kassa;
        b.Summen.NettoD = r.Differenz > 0 ? r.Differenz : -r.Differenz;
        if (r.Differenz > 0)
            PostKassenbuchShopEinnahme(b, db);
        else if (r.Differenz < 0)
            PostKassenbuchShopAusgabe(b, db);
        if (tse.KassenSichV) {
            try {
                tse.Tse->SetTime(jetzt);
            } catch (const std::exception&) {
            }
            TTseBetraege betraege{};
            betraege[tsNull] = r.Differenz;
            const QString endtyp = TseProzesstyp(ptSonstigerVorgang);
            const QString prozessdaten = TseBelegProzessdaten(betraege, r.Differenz, true);
            const TTseAufzeichnung a = ZeichneTseAuf(*tse.Tse, tse.ClientID, TseProzesstyp(ptKassenbeleg), endtyp, prozessdaten);
            tseNummer = a.Start.TransactionNumber;
            if (r.Differenz != 0)
                SpeichereKassenbuchTse(TKassenbuch::Shop, firma, id, TseQrTextDer(a, *tse.Tse, tse.ClientID, endtyp, prozessdaten), db);
        }
    });
    r.Gebucht = ok && !r.Geaendert;
    return r;
}

QString ZaehldifferenzGeaendertFrage(const TZaehldifferenz& r) {
    const QLocale de(QLocale::German, QLocale::Germany);
    return QStringLiteral("Seit dem Zählen wurde in der Kasse gebucht: das KASSEN-SOLL ist jetzt %1, die SOLL-IST Diff. %2.\r"
                          "Diese Differenz ins Kassenbuch buchen?")
        .arg(de.toString(r.Soll, 'f', 2), de.toString(r.Differenz, 'f', 2));
}
