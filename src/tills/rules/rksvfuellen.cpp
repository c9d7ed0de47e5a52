#include "tills/rules/rksvfuellen.h"

#include "core/data/protokoll.h"
#include "core/data/transaction.h"
#include "core/prompts.h"

bool RksvFuellen(TNachsignierDaten d, bool rksvAn, bool berechtigt, const QSqlDatabase& db) {
    if (!rksvAn) {
        ShowMessage(kRksvFuellenNichtAktiv);
        return false;
    }
    if (!berechtigt) {
        ShowMessage(kRksvFuellenOhneRecht);
        return false;
    }
    if (!AskYesNo(QStringLiteral("Haben Sie die Datenbank extern gesichert?"))) {
        ShowMessage(QStringLiteral("Bitte unbedingt vorher die Datenbank unter\rMenüpunkt Wartungen sichern (auf USB-Stick z.B.)!"));
        return false;
    }
    QString text = QStringLiteral("0");
    if (!InputQuery(QStringLiteral("letzte RKSV-Nummer"), QStringLiteral("bitte Nummer eingeben"), text))
        return false;
    bool ok = false;
    d.NachPosition = text.trimmed().toLongLong(&ok);
    if (!ok || d.NachPosition <= 0) {
        ShowMessage(QStringLiteral("keine gültige letzte Nummer"));
        return false;
    }
    d.Rksv.KassenID = d.Rksv.KassenID.trimmed();
    int anzahl = 0;
    if (!RunInTransaction(db, QStringLiteral("RKSV füllen"), [&] { anzahl = NachsigniereRksv(d, db); }))
        return false;
    WriteProtokoll(ProtokollText(QStringLiteral("RKSV füllen: %1 Belege der Kasse %2 nach Position %3 neu signiert%4")
                                     .arg(anzahl)
                                     .arg(d.Rksv.KassenID)
                                     .arg(d.NachPosition)
                                     .arg(d.Rksv.KarteAktiv ? QString() : QStringLiteral(" (Sicherheitseinrichtung ausgefallen)"))));
    ShowMessage(QStringLiteral("Fertig"));
    return true;
}
