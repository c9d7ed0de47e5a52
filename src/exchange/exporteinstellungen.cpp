/*
 * Supplies the invoice exports with their stored settings, a folder for their files and country
 * data. The settings start from the defaults of the struct and are overwritten key by key from the
 * settings store. Reading them can also create a folder, because an empty RZL path is replaced
 * through SonstigesOrdner. The country functions work separately: one reads a country row, the
 * other turns its sign into an ISO code without touching the database.
 */
#include "exchange/exporteinstellungen.h"

#include "core/data/query.h"
#include "core/paths.h"
#include "core/settingsstore.h"
#include "documents/rules/rechnungsexporte.h"
#include "documents/rules/belegtexte.h"

#include <QDir>
#include <QHash>
#include <QSettings>

TRechnungsexportEinstellungen LeseRechnungsexportEinstellungen() {
    TRechnungsexportEinstellungen e;
    auto store = OpenProgramSettings();
    store->beginGroup(kBelegEditorSektion);
    // Only a key that exists replaces the default in `wert`. An empty text that was stored is a
    // valid value too, so it replaces a default such as "4120" with nothing.
    const auto text = [&store](const char* name, QString& wert) {
        const QVariant v = store->value(BelegTextSchluessel(QString::fromLatin1(name)));
        if (v.isValid())
            wert = v.toString();
    };
    text("ed_steuernummerPA", e.SteuernummerPA);
    text("ed_provinze", e.Provinz);
    text("ed_codicefiscalePA", e.CodiceFiscale);
    text("ed_xml_orderid", e.OrderID);
    text("ed_xml_orderbeschreibung", e.OrderBeschreibung);
    text("ed_GegenKontoInland", e.KontoInland);
    text("ed_GegenKontoDrittland", e.KontoDrittland);
    text("ed_GegenKontoEULieferung", e.KontoEULieferung);
    text("ed_GegenKontoBauleistung", e.KontoBauleistung);
    text("ed_pfadrzl", e.PfadRzl);
    // Tested after loading, so a path that was never stored and one stored as blanks both end at
    // the default folder.
    if (e.PfadRzl.trimmed().isEmpty())
        e.PfadRzl = SonstigesOrdner();
    return e;
}

QString SonstigesOrdner() {
    // cleanPath drops a trailing slash, so callers must add a separator before a file name. mkpath
    // also makes missing parent folders and leaves an existing folder as it is.
    const QString ordner = QDir::cleanPath(ProgramPath(kSonstigesVorschlag));
    QDir().mkpath(ordner);
    return ordner;
}

QString IsoLandescode(const QString& kennung) {
    // The signs that differ from the ISO code; every other two-letter sign is the ISO code itself.
    static const QHash<QString, QString> kZeichen{
        {QStringLiteral("A"), QStringLiteral("AT")},    {QStringLiteral("B"), QStringLiteral("BE")},
        {QStringLiteral("D"), QStringLiteral("DE")},    {QStringLiteral("E"), QStringLiteral("ES")},
        {QStringLiteral("F"), QStringLiteral("FR")},    {QStringLiteral("H"), QStringLiteral("HU")},
        {QStringLiteral("I"), QStringLiteral("IT")},    {QStringLiteral("J"), QStringLiteral("JP")},
        {QStringLiteral("L"), QStringLiteral("LU")},    {QStringLiteral("M"), QStringLiteral("MT")},
        {QStringLiteral("N"), QStringLiteral("NO")},    {QStringLiteral("P"), QStringLiteral("PT")},
        {QStringLiteral("S"), QStringLiteral("SE")},    {QStringLiteral("V"), QStringLiteral("VA")},
        {QStringLiteral("FL"), QStringLiteral("LI")},   {QStringLiteral("UK"), QStringLiteral("GB")},
        {QStringLiteral("AND"), QStringLiteral("AD")},  {QStringLiteral("AUS"), QStringLiteral("AU")},
        {QStringLiteral("BIH"), QStringLiteral("BA")},  {QStringLiteral("CDN"), QStringLiteral("CA")},
        {QStringLiteral("EST"), QStringLiteral("EE")},  {QStringLiteral("FIN"), QStringLiteral("FI")},
        {QStringLiteral("GBZ"), QStringLiteral("GI")},  {QStringLiteral("IRL"), QStringLiteral("IE")},
        {QStringLiteral("MNE"), QStringLiteral("ME")},  {QStringLiteral("NMK"), QStringLiteral("MK")},
        {QStringLiteral("RSM"), QStringLiteral("SM")},  {QStringLiteral("RUS"), QStringLiteral("RU")},
        {QStringLiteral("SLO"), QStringLiteral("SI")},  {QStringLiteral("SRB"), QStringLiteral("RS")},
        {QStringLiteral("USA"), QStringLiteral("US")},
    };
    // Trimming and upper case come first because the table holds upper-case keys only: " slo "
    // becomes "SLO" and gives "SI".
    const QString k = kennung.trimmed().toUpper();
    // The table must be asked before the two-letter rule: "UK" and "FL" would pass that rule
    // unchanged, but have to become "GB" and "LI".
    if (const auto it = kZeichen.constFind(k); it != kZeichen.cend())
        return *it;
    // Only the form is tested, not whether the country exists: "ch" gives "CH", while "X" or "C1"
    // gives an empty text. The explicit range A to Z keeps out letters such as "Ä".
    if (k.size() == 2 && k.at(0) >= QLatin1Char('A') && k.at(0) <= QLatin1Char('Z') && k.at(1) >= QLatin1Char('A') &&
        k.at(1) <= QLatin1Char('Z'))
        return k;
    return QString();
}

TLandKennung LeseLandKennung(int land, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Name_LA, Kennung from Laender where Land = :pland"));
    q.Param(QStringLiteral("pland"), land).Open();
    // Without a row the fields must not be read; the empty struct then leads to an empty code in
    // IsoLandescode.
    if (q.Eof())
        return {};
    return {q.AsString(QStringLiteral("Name_LA")), q.AsString(QStringLiteral("Kennung"))};
}
