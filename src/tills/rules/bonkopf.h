#pragma once

#include "core/data/database.h"
#include "core/session.h"

#include <QSqlDatabase>
#include <QString>

// The receipt header of both tills (firm, street, postcode and place, phone, VAT number): the option fields each
// till prints on its receipts and closings and hands to the DSFinV-K location rows. A new till ships with sample
// texts in them; as long as a field still holds its sample (or nothing), the firm data fill it, so no receipt
// names a firm that does not exist.

struct TBonKopf {
    QString Firma, Strasse, Ort, Telefon, Firmennummer;
};

// The sample texts the tills ship with.
inline const TBonKopf kMusterBonKopfShop{QStringLiteral("Musterfirma"), QStringLiteral("Musterstraße 1"), QStringLiteral("1234 Musterort"),
                                         QStringLiteral("Tel.: 01234 56789"), QString()};
inline const TBonKopf kMusterBonKopfGastro{QStringLiteral("Gasthaus Muster"), QStringLiteral("Hauptplatz 1"), QStringLiteral("1010 Wien"),
                                           QStringLiteral("Tel.: 01 234 56 78"), QStringLiteral("ATU12345678")};

// The header the firm data give: Name_FI; Strasse_FI; PLZ_FI and Ort_FI; "Tel.: " and Telefon; FirmaUID. Empty
// texts for a firm that is not on file.
TBonKopf BonKopfDerFirma(int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb());

// Each field of `kopf` that is blank or still holds a sample text of either till takes the firm's value; what
// the owner typed stays. True when a field changed.
bool UebernimmFirmaInBonKopf(TBonKopf& kopf, const TBonKopf& firma);
