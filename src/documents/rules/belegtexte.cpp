#include "documents/rules/belegtexte.h"

#include "core/rules/firmentext.h"
#include "core/settingsstore.h"

#include <QHash>
#include <QSettings>

const QString kBelegEditorSektion = QStringLiteral("Tfrm_artikelpositionen");

namespace {

// Defaults in the order German, English, French, Spanish, free language; nullptr takes the German text.
struct TStandardText {
    const char* name;
    const char* beschriftung;  // what the field translates, as the translation tabs label it
    const char* texte[5];
};

const TStandardText kStandardTexte[] = {
    // Delivery-note sheet; its customer, article and page captions serve every document.
    {"ed_absenderreport_ls", "Absenderzeile über der Anschrift", {"", "", "", "", ""}},
    {"ed_lieferscheinnummerreport_ls", "Lieferschein Nr. (Belegkopf)", {"Lieferschein Nr.", "Shipp. note Nr.", "Bon de livr. Nr.", "Not. de envío Nr.", "Lieferschein Nr."}},
    {"ed_datumreport_ls", "Datum (Belegkopf)", {"Datum:", "Date:", "Date:", "Fecha:", "Datum:"}},
    {"ed_lieferdatumreport_ls", "Lieferdatum (Belegkopf)", {"Lieferdatum:", "Delivery:", "la Livraison:", "Entrega:", "Liefertermin:"}},
    {"ed_bearbeiterreport_ls", "Bearbeiter (Belegkopf)", {"Bearbeiter:", "Editor:", "Rédacteur:", "Redactor:", "Bearbeiter:"}},
    {"ed_kundendatenreport_ls", "Überschrift Kundendaten", {"Kundendaten", "Customer-Information", "l'information de client", "Información del cliente", "Kundendaten"}},
    {"ed_kundennummerreport_ls", "Kundennummer", {"Kunden Nr.:", "Cust.Nr.:", "Client Nr.:", "Cliente Nr.:", "Kunde Nr.:"}},
    {"ed_telefonreport_ls", "Telefon des Kunden", {"Telefon:", "Telefon:", "Telefon:", "Telefon:", "Telefon:"}},
    {"ed_emailreport_ls", "E-Mail des Kunden", {"Email:", "Email:", "Email:", "Email:", "Email:"}},
    {"ed_kundenuidreport_ls", "UID-Nummer des Kunden", {"Kunden UID:", "Cust. UID:", "Client UID:", "Cliente UID:", "Kunde UID:"}},
    {"ed_artikelnummerreport_ls", "Spalte Artikelnummer", {"Artikel NR", "Item NR", "Article Nr.", "Artículo NR", "Artikel NR"}},
    {"ed_artikelbezeichnungreport_ls", "Spalte Artikelbezeichnung", {"Artikelbezeichnung", "Itemname", "Nom d'article", "Nombre del artículo", "Artikelbezeichnung"}},
    {"ed_mengereport_ls", "Spalte Menge", {"Menge", "Quantity ", "Quantité", "Cantidad", "Menge"}},
    {"ed_einheitreport_ls", "Spalte Einheit", {"EH", "UN", "UN", "UN", "EH"}},
    {"ed_seitereport", "Seitennummer", {"Seite", "Page", "Page", "Página", "Seite"}},
    {"ed_seriennummer_ls", "Seriennummer", {"Seriennummer", "serial number", "numéro de série", "número de serie", "Seriennummer"}},

    // Invoice sheet, shared by all documents.
    {"ed_nettoreport", "Netto (Summen)", {"Netto", "Net", "Net", "Red", "Netto"}},
    {"ed_mwstreport", "MwSt. (Summen)", {"MwSt.", "VAT", "VAT", "VAT", "MwSt."}},
    {"ed_preisreport", "Spalte Preis", {"Preis", "Price", "Prix", "Precio", "Preis"}},
    {"ed_rabattreport", "Spalte Rabatt", {"Rabatt", "Discount", "Escompte", "Desc.", "Rabatt"}},
    {"ed_betragreport", "Spalte Betrag", {"Betrag", "Amount", "Argent", "La monta", "Betrag"}},
    {"ed_gesamtbetragreport", "Gesamtbetrag", {"Gesamtbetrag", "Total amount", "Total de l'argent", "La monta total", "Gesamtbetrag"}},
    {"ed_leistungszeitraumreport", "Leistungszeitraum", {"Leistungszeitraum:", nullptr, nullptr, nullptr, nullptr}},
    {"ed_rechnungsdatumreport", "Rechnungsdatum", {"Rechnungsdatum:", nullptr, nullptr, nullptr, nullptr}},
    {"ed_lsreport", "Lieferschein Nr. (auf der Rechnung)", {"LS Nr.:", nullptr, nullptr, nullptr, nullptr}},
    {"ed_zahlungsbedingungenreport", "Überschrift Zahlungsbedingungen", {"Zahlungsbedingungen", nullptr, nullptr, nullptr, nullptr}},
    {"ed_zahlbarbisreport", "zahlbar bis", {"zahlbar bis", nullptr, nullptr, nullptr, nullptr}},
    {"ed_zahlbetragreport", "Zahlbetrag", {"Zahlbetrag", nullptr, nullptr, nullptr, nullptr}},
    {"ed_rechnungtext_re", "Rechnung Nr. (Belegkopf)", {"Rechnung Nr.", "Invoice Nr.", nullptr, nullptr, nullptr}},
    {"ed_gutschrifttext_re", "Gutschrift Nr. (Belegkopf)", {"Gutschrift Nr.", "Credit note Nr.", nullptr, nullptr, nullptr}},
    {"ed_auftragreport", "zu Auftrag Nr.", {"zu Auftrag Nr.", "to order nr.", nullptr, nullptr, nullptr}},

    // Payment terms.
    {"ed_nettokassareport", "Zahlbar ohne Abzug", {"Zahlbar ohne Abzug!", "NET CASH!", "COMPTANT NET!", "EFECTIVO NETO!", "Zahlbar ohne Abzug!"}},
    {"ed_tagemitreport", "Tage mit (Skontofrist)", {"Tage mit ", "days with", "jours avec", "días con", "Tage mit"}},
    {"ed_skontoreport", "Skonto", {"Skonto", "discount", "Escompte", "Descuento", "Skonto"}},
    {"ed_tagenettoreport", "Tage netto", {"Tage netto", "days net", "filet de jours", "red de los días", "Tage netto"}},
    {"ed_zahlungbisreport", "Zahlung bis", {"Zahlung bis:", "Payment until:", "Paiement jusque à:", "Pago hasta:", "Zahlung bis:"}},

    // Tax notes.
    {"ed_gutschrift_anmerkung_re", "Anmerkung auf Gutschriften", {"Der Betrag wird in den nächsten Tagen auf ihr Konto überwiesen.", nullptr, nullptr, nullptr, nullptr}},
    {"ed_innergemeinschaftlichelieferung", "Hinweis innergemeinschaftliche Lieferung", {"steuerfreie innergemeinschaftliche Lieferung", "taxfree supply within the EU community", nullptr, nullptr, nullptr}},

    // Order captions.
    {"ed_auftragsnummerreport_au", "Auftrag Nr. (Belegkopf)", {"Auftrag Nr.", nullptr, nullptr, nullptr, nullptr}},
    {"ed_auftragsdatumreport_au", "Auftragsdatum", {"Auftragsdatum:", nullptr, nullptr, nullptr, nullptr}},

    // Purchase-order captions.
    {"ed_bestellnummerreport_be", "Bestellung Nr. (Belegkopf)", {"Bestellung Nr.", "Order Nr.", "Ordre Nr.", "Orden Nr.", "Bestellung Nr."}},
    {"ed_bestelldatumreport_be", "Bestelldatum", {"Bestelldatum:", "Date of order:", "Date d'ordre:", "Fecha de la orden:", "Bestelldatum:"}},
    {"ed_zahlungsartreport_be", "Zahlungsart", {"Zahlungsart:", "Payment kind:", "Sorte de paiement:", "Clase del pago:", "Zahlungsart:"}},
    {"ed_versandartreport_be", "Versandart", {"Versandart:", "Dispatch kind:", "Sorte d'expédition:", "Clase del envío:", "Versandart:"}},
    {"ed_lieferadressereport_be", "Lieferadresse", {"Lieferadresse:", "Ship to address:", "Bateau aux adress:", "Nave a los adress:", "Lieferadresse:"}},

    // Offer captions.
    {"ed_angebotsnummerreport_an", "Angebot Nr. (Belegkopf)", {"Angebot Nr.", "Offer Nr.", "Offre Nr.", "Oferta Nr.", "Angebot Nr."}},
    {"ed_angebotsdatumreport_an", "Angebotsdatum", {"Angebotsdatum:", "Offer date:", "Offre d'ordre:", "Oferta orden:", "Angebotsdatum:"}},
    {"ed_angebotfuerreport_an", "Angebot für", {"Angebot für:", "Offer for:", "Offre pour:.", "Oferta para:", "Angebot für:"}},
    {"ed_angebotgueltig", "Angebot gültig bis", {"Angebot gültig bis: ", nullptr, nullptr, nullptr, nullptr}},

    // Dunning letter.
    {"ed_zahlungserinnerungreport_ma", "Zahlungserinnerung zu (Überschrift)", {"Zahlungserinnerung zu", nullptr, nullptr, nullptr, nullptr}},
    {"me_mitteeport_ma", "Mahntext: nichts bezahlt", {"Leider konnten wir bis zum heutigen Datum keinerlei Einzahlungen ihrerseits auf unserem Konto feststellen.\n"
                          "Wir gehen davon aus,daß es sich hierbei um ein Versehen handelt.", nullptr, nullptr, nullptr, nullptr}},
    {"me_mitteeport_mat", "Mahntext: Teilzahlung", {"Leider konnten wir bis zum heutigen Datum nur eine Teilzahlung Ihrerseits auf unserem Konto feststellen.\n"
                           "Wir bitten Sie, den offenen Restbetrag zu überweisen.", nullptr, nullptr, nullptr, nullptr}},
    {"me_mitteeport_mal", "Mahntext: letzte Mahnung", {"Wir weisen sie darauf hin,daß dies die letzte Mahnung ist.Falls der geforderte Betrag nicht innerhalb\n"
                           "der Frist auf unserem Konto aufscheint müssen wir die Rechnung an unser INKASSO weiterleiten.",
                           nullptr, nullptr, nullptr, nullptr}},
    {"me_untenreport_ma", "Schlusstext der Mahnung", {"Überweisen Sie bitte bis zum Fälligkeitsdatum den offenen Betrag.\n"
                           "Sollten Sie inzwischen gezahlt haben,so betrachten Sie dieses Schreiben als hinfällig.",
                           nullptr, nullptr, nullptr, nullptr}},
    {"ed_faelligkeitsdatumreport_ma", "Fälligkeitsdatum", {"Fälligkeitsdatum:", nullptr, nullptr, nullptr, nullptr}},
    {"ed_rechnungsbetragreport_ma", "Rechnungsbetrag", {"Rechnungsbetrag", nullptr, nullptr, nullptr, nullptr}},
    {"ed_bereitsbezahltreport_ma", "bereits bezahlt", {"bereits bezahlt", nullptr, nullptr, nullptr, nullptr}},
    {"ed_mahnspesenreport_ma", "Mahnspesen", {"Mahnspesen", nullptr, nullptr, nullptr, nullptr}},
    {"ed_verzugszinsenreport_ma", "Verzugszinsen", {"Verzugszinsen", nullptr, nullptr, nullptr, nullptr}},
    {"ed_offeneforderungreport_ma", "Offene Forderung", {"Offene Forderung", nullptr, nullptr, nullptr, nullptr}},

    // Mail subjects and bodies; %FIRMA% stands for the firm's name (FirmenText).
    {"ed_subject_ls", "Betreff der E-Mail", {"Lieferschein von Firma %FIRMA%", "Shipping notes from company %FIRMA%", "Bon de livraison de la compagnie %FIRMA%",
                       "Notas de envío de la compañía %FIRMA%", "Lieferschein von Firma %FIRMA%"}},
    {"me_body_ls", "Text der E-Mail", {"Hiermit übersenden wir ihnen den Lieferschein zu\nihrer Bestellung.\n\nmfg.\n\n%FIRMA%",
                    "Attached the shipping notes of your order.\n\nbest regards\n\n%FIRMA%",
                    "Ceci nous leur transmettre le bon de livraison à la \n\nmeilleur salue\n\n%FIRMA%",
                    "Unió las notas de envío de su orden. \n\nRecuerdos\n\n%FIRMA%", nullptr}},
    {"ed_subject_au", "Betreff der E-Mail", {"Auftrag von Firma %FIRMA%", "Order of company %FIRMA%", "Ordre de compagnie %FIRMA%", "Orden de la compañía %FIRMA%", nullptr}},
    {"me_body_au", "Text der E-Mail", {"Hiermit übersenden wir ihnen den Auftrag zu\nihrer Bestellung.\n\nmfg.\n\n%FIRMA%",
                    "Hereby we send you the order.\n\nbest regards\n\n%FIRMA%", nullptr, nullptr, nullptr}},
    {"ed_subject_an", "Betreff der E-Mail", {"Angebot von Firma %FIRMA%", "Offer of company %FIRMA%", "Offre de compagnie %FIRMA%", "Oferta de la compañía %FIRMA%", nullptr}},
    {"me_body_an", "Text der E-Mail", {"Hiermit übersenden wir ihnen das Angebot zu\nihrer Anfrage.\n\nmfg.\n\n%FIRMA%",
                    "Hereby we send you the offer to your inquiry. \n\nbest regards\n\n%FIRMA%",
                    "Par ceci nous vous envoyons l'offre à votre enquête. \n\nmeilleur salue\n\n%FIRMA%",
                    "Por este medio le enviamos la oferta a su investigación. \n\nrecuerdos\n\n\n%FIRMA%", nullptr}},
    {"ed_subject_be", "Betreff der E-Mail", {"Bestellung von Firma %FIRMA%", "Order of company %FIRMA%", "Commande de l'entreprise %FIRMA%", "Orden de la compañía %FIRMA%",
                       "Bestellung von Firma %FIRMA%"}},
    {"me_body_be", "Text der E-Mail", {"Sehr geehrte Damen und Herren,\n\nHiermit bestellen wir die im Anhang angeführten Artikel.\n\nmfg.\n\n%FIRMA%",
                    "Ladies and Gentlemen, \nHereby we order the articles stated in the appendix.\n\n\nbest regards\n\n%FIRMA%",
                    "Mesdames et Messieurs, \nPar ceci, nous commandons les articles énoncés dans l'annexe.\n\nmeilleur salue\n\n\n%FIRMA%",
                    "Las señoras y los caballeros, \npedimos por este medio los artículos indicados en el apéndice. \n\nrecuerdos\n\n%FIRMA%",
                    nullptr}},
};

// Language-independent controls: one control serves every language.
const TStandardText kOhneSpracheTexte[] = {
    {"ed_bauleistungstext", "Bauleistung", {"Die Umsatzsteuer für diese Leistung schuldet nach §13b UStG der Leistungsempfänger.", nullptr, nullptr, nullptr, nullptr}},
    {"me_drittland", "Drittland", {"", nullptr, nullptr, nullptr, nullptr}},
};

const QHash<QString, const TStandardText*>& StandardTabelle() {
    static const QHash<QString, const TStandardText*> tabelle = [] {
        QHash<QString, const TStandardText*> h;
        for (const TStandardText& t : kStandardTexte)
            h.insert(QString::fromLatin1(t.name), &t);
        for (const TStandardText& t : kOhneSpracheTexte)
            h.insert(QString::fromLatin1(t.name), &t);
        return h;
    }();
    return tabelle;
}

bool OhneSprache(const QString& basisName) {
    for (const TStandardText& t : kOhneSpracheTexte)
        if (basisName == QLatin1String(t.name))
            return true;
    return false;
}

TBelegSprache Gueltig(TBelegSprache sprache) { return sprache >= 0 && sprache <= 4 ? sprache : 0; }

QString ControlName(const QString& basisName, TBelegSprache sprache) {
    return OhneSprache(basisName) ? basisName : basisName + SprachSuffix(sprache);
}

// The head and foot text proposals of the delivery-note page end in "_li", the others in the page suffix.
QString VorschlagSeite(TBelegArt kind) { return kind == baLieferschein ? QStringLiteral("li") : SeitenSuffix(kind); }

QString OptionName(const char* basis, TBelegArt kind) { return QLatin1String(basis) + SeitenSuffix(kind); }

}  // namespace

QString SprachSuffix(TBelegSprache sprache) {
    switch (sprache) {
    case 1: return QStringLiteral("_e");
    case 2: return QStringLiteral("_f");
    case 3: return QStringLiteral("_s");
    case 4: return QStringLiteral("_n");
    default: return QString();
    }
}

QString SeitenSuffix(TBelegArt kind) {
    switch (kind) {
    case baLieferschein: return QStringLiteral("ls");
    case baRechnung: return QStringLiteral("re");
    case baAngebot: return QStringLiteral("an");
    case baAuftrag: return QStringLiteral("au");
    case baBestellung: return QStringLiteral("be");
    default: return QString();
    }
}

QString BelegTextSchluessel(const QString& controlName) {
    if (controlName.startsWith(QLatin1String("cb_")))
        return controlName + QStringLiteral(".checked");
    if (controlName.startsWith(QLatin1String("me_")) || controlName.startsWith(QLatin1String("re_")))
        return controlName + QStringLiteral(".plainText");
    return controlName + QStringLiteral(".text");
}

QStringList BelegTextFamilien() {
    QStringList namen;
    for (const TStandardText& t : kStandardTexte)
        namen << QString::fromLatin1(t.name);
    return namen;
}

QStringList BelegTexteOhneSprache() {
    QStringList namen;
    for (const TStandardText& t : kOhneSpracheTexte)
        namen << QString::fromLatin1(t.name);
    return namen;
}

TBelegTexte::TBelegTexte(TBelegSprache sprache) : m_sprache(Gueltig(sprache)), m_store(OpenProgramSettings()) {
    m_store->beginGroup(kBelegEditorSektion);
}

TBelegTexte::~TBelegTexte() = default;

QString TBelegTexte::Text(const QString& basisName) const {
    const QString key = BelegTextSchluessel(ControlName(basisName, m_sprache));
    const QVariant stored = m_store->value(key);
    return stored.isValid() ? MitFirma(basisName, m_sprache, stored.toString()) : Standard(basisName, m_sprache);
}

QString TBelegTexte::MailBetreff(TBelegArt kind) const {
    const QString seite = SeitenSuffix(kind);
    return seite.isEmpty() ? QString() : Text(QStringLiteral("ed_subject_") + seite);
}

QString TBelegTexte::MailText(TBelegArt kind) const {
    const QString seite = SeitenSuffix(kind);
    return seite.isEmpty() ? QString() : Text(QStringLiteral("me_body_") + seite);
}

QString TBelegTexte::KopftextVorschlag(TBelegArt kind) const {
    const QString seite = VorschlagSeite(kind);
    return seite.isEmpty() ? QString() : Text(QStringLiteral("re_kopftextvorschlag_") + seite);
}

QString TBelegTexte::FusstextVorschlag(TBelegArt kind) const {
    const QString seite = VorschlagSeite(kind);
    return seite.isEmpty() ? QString() : Text(QStringLiteral("re_fusstextvorschlag_") + seite);
}

QString BelegTextBeschriftung(const QString& basisName) {
    const TStandardText* t = StandardTabelle().value(basisName);
    return t ? QString::fromUtf8(t->beschriftung) : QString();
}

namespace {
QString Vorlage(const QString& basisName, TBelegSprache sprache) {
    const TStandardText* t = StandardTabelle().value(basisName);
    if (!t)
        return QString();
    const char* text = t->texte[Gueltig(sprache)];
    return QString::fromUtf8(text ? text : t->texte[0]);
}
} // namespace

QString TBelegTexte::Standard(const QString& basisName, TBelegSprache sprache) {
    const QString vorlage = Vorlage(basisName, sprache);
    return vorlage.contains(kFirmaPlatzhalter) ? MitFirmenname(vorlage, AktuellerFirmenname()) : vorlage;
}

QString TBelegTexte::MitFirma(const QString& basisName, TBelegSprache sprache, const QString& text) {
    const QString vorlage = Vorlage(basisName, sprache);
    return vorlage.contains(kFirmaPlatzhalter) ? FirmenText(vorlage, text, AktuellerFirmenname()) : text;
}

void TBelegTexte::Speichern(const QString& basisName, TBelegSprache sprache, const QString& text) {
    auto store = OpenProgramSettings();
    store->setValue(kBelegEditorSektion + QLatin1Char('/') + BelegTextSchluessel(ControlName(basisName, Gueltig(sprache))), text);
    store->sync();
}

TBelegSeitenOptionen ReadBelegSeitenOptionen(TBelegArt kind) {
    TBelegSeitenOptionen o;
    if (SeitenSuffix(kind).isEmpty())
        return o;
    auto store = OpenProgramSettings();
    store->beginGroup(kBelegEditorSektion);
    auto read = [&](const QString& control, const QVariant& standard) {
        return store->value(BelegTextSchluessel(control), standard);
    };
    o.Bearbeiter = read(OptionName("ed_bearbeiter_", kind), QString()).toString();
    o.BearbeiterVonLogin = read(OptionName("cb_BearbeitervonLogin_", kind), false).toBool();
    o.Firmenkopf = read(OptionName("cb_firmenkopf_", kind), true).toBool();
    if (kind == baLieferschein)
        o.BetraegeAnzeigen = read(QStringLiteral("cb_lieferscheinbetraegeanzeigen"), true).toBool();
    return o;
}

void StoreBelegSeitenOptionen(TBelegArt kind, const TBelegSeitenOptionen& o) {
    if (SeitenSuffix(kind).isEmpty())
        return;
    auto store = OpenProgramSettings();
    store->beginGroup(kBelegEditorSektion);
    store->setValue(BelegTextSchluessel(OptionName("ed_bearbeiter_", kind)), o.Bearbeiter);
    store->setValue(BelegTextSchluessel(OptionName("cb_BearbeitervonLogin_", kind)), o.BearbeiterVonLogin);
    store->setValue(BelegTextSchluessel(OptionName("cb_firmenkopf_", kind)), o.Firmenkopf);
    if (kind == baLieferschein)
        store->setValue(BelegTextSchluessel(QStringLiteral("cb_lieferscheinbetraegeanzeigen")), o.BetraegeAnzeigen);
    store->endGroup();
    store->sync();
}
