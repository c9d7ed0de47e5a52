/*
 * Books imported stock onto existing articles and serves the store choice that goes with it.
 * BucheImportBestand tries the common stock routine first and changes the article row itself only
 * when that routine reports nothing booked. Whether stores and history are active comes from the
 * session, which the form helpers and the shortcut for new rows consult on each call.
 */
#include "exchange/importbestand.h"

#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/rules/stock.h"
#include "core/session.h"

#include <QComboBox>

void BucheImportBestand(const QString& artikel, double zugang, const TGroessenArray& groessen, const TImportBestand& b,
                        const QSqlDatabase& db) {
    bool groessenDa = false;
    for (double g : groessen)
        groessenDa = groessenDa || g != 0;
    // Nothing to book leaves no history row. Sizes that cancel out, such as +2 and -2 with a total
    // of 0, still go on.
    if (zugang == 0 && !groessenDa)
        return;
    TLagerChronologieZeile chronik;
    // The history row gets 0 where no store is given, while the stock routine below receives the
    // -1 unchanged.
    chronik.LagerortID = b.Lagerort < 0 ? 0 : b.Lagerort;
    chronik.Angestellter = b.Benutzer;
    chronik.ZeitStempel = b.Jetzt;
    chronik.Firma = b.Firma;
    chronik.Anmerkung = b.Anmerkung;
    // The stock routine takes what leaves the stock: what comes in is negative.
    TGroessenArray abgang{};
    for (int i = 0; i < 30; ++i)
        abgang[i] = -groessen[i];
    if (BookLagerbestandMitChronologie(artikel, abgang, b.Lagerort, -zugang, chronik, db).Gebucht)
        return;
    // Here the signs are those of the receipt again: 5 arriving pieces went to the routine as -5
    // but are added as +5. coalesce is needed because NULL plus a number stays NULL.
    QString sets = QStringLiteral("Lagerbestand = coalesce(Lagerbestand, 0) + :pzugang");
    for (int i = 1; i <= 30; ++i)
        sets += QStringLiteral(", Lager%1 = coalesce(Lager%1, 0) + :pl%1").arg(i);
    TQuery u(db, QStringLiteral("update Artikelstamm set ") + sets + QStringLiteral(" where Artikel = :partikel"));
    u.Param(QStringLiteral("pzugang"), zugang).Param(QStringLiteral("partikel"), artikel);
    for (int i = 0; i < 30; ++i)
        u.Param(QStringLiteral("pl%1").arg(i + 1), groessen[i]);
    // Any count other than one row, for instance 0 when the article does not exist, fails the
    // import instead of losing the stock unnoticed.
    if (u.ExecSQL() != 1)
        throw EDatencheck(QStringLiteral("Der Lagerbestand von Artikel %1 konnte nicht gebucht werden.").arg(artikel));
}

bool ImportBestandMitNeuerZeile(double zugang, const TGroessenArray& groessen, bool sammelartikel) {
    for (double g : groessen)
        if (g != 0)
            return false;
    return zugang >= 0 && !sammelartikel && !Session().LagerorteAktiv && !Session().LagerchronologieEnabled;
}

void LagerortWahlFuellen(QComboBox* wahl, const QSqlDatabase& db) {
    wahl->clear();
    if (Session().LagerorteAktiv) {
        TQuery q(db, QStringLiteral("select LagerortID, Name_LG from Lagerorte order by LagerortID"));
        for (q.Open(); !q.Eof(); q.Next())
            wahl->addItem(q.AsString(QStringLiteral("Name_LG")), q.AsInteger(QStringLiteral("LagerortID")));
    }
    wahl->setVisible(Session().LagerorteAktiv);
}

int GewaehlterLagerort(const QComboBox* wahl) {
    if (!Session().LagerorteAktiv || wahl->count() == 0)
        return -1;
    return wahl->currentData().toInt();
}
