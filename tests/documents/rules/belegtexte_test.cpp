#include "core/paths.h"
#include "core/settingsstore.h"
#include "core/rules/firmentext.h"
#include "documents/rules/belegtexte.h"
#include "support/testsupport.h"

#include <QSettings>

namespace {

class BelegtexteTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        OpenProgramSettings()->remove(kBelegEditorSektion);
    }
};

TEST_F(BelegtexteTest, DefaultsPerLanguage) {
    struct Fall {
        const char* feld;
        TBelegSprache sprache;
        const char* text;
    } faelle[] = {
        {"ed_lieferscheinnummerreport_ls", 0, "Lieferschein Nr."},
        {"ed_lieferscheinnummerreport_ls", 1, "Shipp. note Nr."},
        {"ed_lieferscheinnummerreport_ls", 2, "Bon de livr. Nr."},
        {"ed_lieferscheinnummerreport_ls", 3, "Not. de envío Nr."},
        {"ed_lieferscheinnummerreport_ls", 4, "Lieferschein Nr."},
        {"ed_lieferdatumreport_ls", 4, "Liefertermin:"},
        {"ed_kundennummerreport_ls", 4, "Kunde Nr.:"},
        {"ed_mengereport_ls", 1, "Quantity "},
        {"ed_mwstreport", 1, "VAT"},
        {"ed_mwstreport", 7, "MwSt."},  // a language outside 0..4 counts as German
        {"ed_mwstreport", -1, "MwSt."},
        {"ed_nettoreport", 3, "Red"},
        {"ed_tagemitreport", 0, "Tage mit "},
        {"ed_absenderreport_ls", 2, ""},
        {"ed_rechnungtext_re", 1, "Invoice Nr."},
        {"ed_rechnungtext_re", 2, "Rechnung Nr."},  // no French default: the German one
        {"ed_bauleistungstext", 3, "Die Umsatzsteuer für diese Leistung schuldet nach §13b UStG der Leistungsempfänger."},
        {"ed_unbekannt", 0, ""},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(TBelegTexte(f.sprache).Text(QLatin1String(f.feld)), QString::fromUtf8(f.text)) << f.feld << " " << f.sprache;
        EXPECT_EQ(TBelegTexte::Standard(QLatin1String(f.feld), f.sprache), QString::fromUtf8(f.text)) << f.feld;
    }
}

TEST_F(BelegtexteTest, MailTextsAndHeadAndFootProposalsByKind) {
    // Without firm data (no database here) the texts say that the firm's name is still to come.
    const QString ohne = kOhneFirmenname;
    const TBelegTexte de(0), en(1);
    EXPECT_EQ(de.MailBetreff(baLieferschein), QStringLiteral("Lieferschein von Firma ") + ohne);
    EXPECT_EQ(en.MailBetreff(baLieferschein), QStringLiteral("Shipping notes from company ") + ohne);
    EXPECT_EQ(de.MailBetreff(baAuftrag), QStringLiteral("Auftrag von Firma ") + ohne);
    EXPECT_EQ(en.MailBetreff(baAngebot), QStringLiteral("Offer of company ") + ohne);
    EXPECT_EQ(TBelegTexte(4).MailBetreff(baBestellung), QStringLiteral("Bestellung von Firma ") + ohne);
    EXPECT_EQ(de.MailBetreff(baBarverkauf), QString());  // no mail sheet
    EXPECT_EQ(de.MailText(baLieferschein).split(QLatin1Char('\n')),
              QStringList({QStringLiteral("Hiermit übersenden wir ihnen den Lieferschein zu"), QStringLiteral("ihrer Bestellung."),
                           QString(), QStringLiteral("mfg."), QString(), ohne}));
    EXPECT_EQ(TBelegTexte(4).MailText(baLieferschein), de.MailText(baLieferschein));
    // a stored sample of an earlier version was never the user's text; his own text stands
    TBelegTexte::Speichern(QStringLiteral("ed_subject_au"), 0, QStringLiteral("Auftrag von Firma QUARVIN"));
    TBelegTexte::Speichern(QStringLiteral("ed_subject_an"), 0, QStringLiteral("Unser Angebot für Sie"));
    EXPECT_EQ(TBelegTexte(0).MailBetreff(baAuftrag), QStringLiteral("Auftrag von Firma ") + ohne);
    EXPECT_EQ(TBelegTexte(0).MailBetreff(baAngebot), QStringLiteral("Unser Angebot für Sie"));
    EXPECT_EQ(de.KopftextVorschlag(baLieferschein), QString());

    // stored proposals: the delivery-note page's memos end in "_li", the others in their page suffix
    TBelegTexte::Speichern(QStringLiteral("re_kopftextvorschlag_li"), 1, QStringLiteral("Dear customer,"));
    TBelegTexte::Speichern(QStringLiteral("re_fusstextvorschlag_re"), 0, QStringLiteral("Zahlbar sofort."));
    EXPECT_EQ(TBelegTexte(1).KopftextVorschlag(baLieferschein), QStringLiteral("Dear customer,"));
    EXPECT_EQ(TBelegTexte(0).KopftextVorschlag(baLieferschein), QString());
    EXPECT_EQ(TBelegTexte(0).FusstextVorschlag(baRechnung), QStringLiteral("Zahlbar sofort."));
    EXPECT_EQ(TBelegTexte(0).FusstextVorschlag(baAngebot), QString());
}

TEST_F(BelegtexteTest, PortableModeKeepsTheTextsInTheIniFile) {
    Session().CommandLineIniMode = true;
    TBelegTexte::Speichern(QStringLiteral("ed_datumreport_ls"), 3, QStringLiteral("Fecha de hoy:"));
    TBelegSeitenOptionen o;
    o.Firmenkopf = false;
    StoreBelegSeitenOptionen(baAuftrag, o);
    QSettings ini(ProgramPath(QStringLiteral("Einstellungen.ini")), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("Tfrm_artikelpositionen/ed_datumreport_ls_s.text")).toString(), QStringLiteral("Fecha de hoy:"));
    EXPECT_FALSE(ini.value(QStringLiteral("Tfrm_artikelpositionen/cb_firmenkopf_au.checked")).toBool());
    EXPECT_EQ(TBelegTexte(3).Text(QStringLiteral("ed_datumreport_ls")), QStringLiteral("Fecha de hoy:"));
    EXPECT_FALSE(ReadBelegSeitenOptionen(baAuftrag).Firmenkopf);
    EXPECT_TRUE(ReadBelegSeitenOptionen(baAuftrag).BetraegeAnzeigen);  // only delivery notes hide amounts
}

}  // namespace
