// Default texts in the firm's name: a default the user never changed names the firm as it is now, whatever
// firm (or sample) it was made for; a text the user wrote stands.
#include "core/rules/firmentext.h"

#include <gtest/gtest.h>

namespace {

const QString kBetreff = QStringLiteral("Lieferschein von Firma %FIRMA%");
const QString kText = QStringLiteral("Sehr geehrte Damen und Herren,\n\nanbei ein Brief der Firma %FIRMA% für sie.\n\nmfg.\n\n\n%FIRMA% ");

TEST(FirmenText, ADefaultNamesTheFirmAndAnEditedTextStands) {
    const struct {
        const char* fall;
        QString vorlage, text, firma, erwartet;
    } faelle[] = {
        {"the sample of an earlier version", kBetreff, QStringLiteral("Lieferschein von Firma QUARVIN"), QStringLiteral("Huber GmbH"),
         QStringLiteral("Lieferschein von Firma Huber GmbH")},
        {"made while the firm had no name", kBetreff, QStringLiteral("Lieferschein von Firma ") + kOhneFirmenname,
         QStringLiteral("Huber GmbH"), QStringLiteral("Lieferschein von Firma Huber GmbH")},
        {"made for the firm itself", kBetreff, QStringLiteral("Lieferschein von Firma Huber GmbH"), QStringLiteral("Huber GmbH"),
         QStringLiteral("Lieferschein von Firma Huber GmbH")},
        {"no name yet: it says so", kBetreff, QStringLiteral("Lieferschein von Firma QUARVIN"), QString(),
         QStringLiteral("Lieferschein von Firma ") + kOhneFirmenname},
        {"the user's own name for the firm stands", kBetreff, QStringLiteral("Lieferschein von Firma Huber"), QStringLiteral("Huber GmbH"),
         QStringLiteral("Lieferschein von Firma Huber")},
        {"the user's own words stand", kBetreff, QStringLiteral("Ihr Lieferschein"), QStringLiteral("Huber GmbH"),
         QStringLiteral("Ihr Lieferschein")},
        {"an emptied text stays empty", kBetreff, QString(), QStringLiteral("Huber GmbH"), QString()},
        {"two places, both samples", kText,
         QStringLiteral("Sehr geehrte Damen und Herren,\n\nanbei ein Brief der Firma MUSTERFIRMA für sie.\n\nmfg.\n\n\nSchlosserei MUSTERFIRMA "),
         QStringLiteral("Eisen KG"),
         QStringLiteral("Sehr geehrte Damen und Herren,\n\nanbei ein Brief der Firma Eisen KG für sie.\n\nmfg.\n\n\nEisen KG ")},
        {"two places, the signature the user's", kText,
         QStringLiteral("Sehr geehrte Damen und Herren,\n\nanbei ein Brief der Firma MUSTERFIRMA für sie.\n\nmfg.\n\n\nIhr Franz Eisen "),
         QStringLiteral("Eisen KG"),
         QStringLiteral("Sehr geehrte Damen und Herren,\n\nanbei ein Brief der Firma MUSTERFIRMA für sie.\n\nmfg.\n\n\nIhr Franz Eisen ")},
        {"a default without the firm is left alone", QStringLiteral("Rechnung"), QStringLiteral("Rechnung QUARVIN"),
         QStringLiteral("Huber GmbH"), QStringLiteral("Rechnung QUARVIN")},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(FirmenText(f.vorlage, f.text, f.firma), f.erwartet) << f.fall;
    EXPECT_EQ(MitFirmenname(kBetreff, QStringLiteral("Huber GmbH")), QStringLiteral("Lieferschein von Firma Huber GmbH"));
}

} // namespace
