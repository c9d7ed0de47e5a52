/*
 * Prints one customer's address label by joining a query, a stored template and three handlers on
 * a single report object. The constructor binds the handlers under fixed names, OpenKunde runs the
 * query and attaches its rows as the pipeline, and LoadTemplate reads the layout. The handlers
 * then work on the current row through FieldText: one chooses which field each name line shows,
 * the other two compose text.
 */
#include "core/report/rp_adressetiketten.h"

#include "core/data/dm_datenbank.h"
#include "core/data/query.h"
#include "core/report/report_files.h"

// The tables are joined inner, so a row comes back only when the customer's firm and country both
// have a row of their own.
const QString Trp_adressetiketten::kSql = QStringLiteral(
    "select Kundenstamm.* , Firmenstamm.Name_FI, Firmenstamm.Strasse_FI, Firmenstamm.PLZ_FI, Firmenstamm.Ort_FI, "
    "Laender.Name_LA from Kundenstamm,Firmenstamm,Laender where Kundenstamm.Firma =:pfirma and "
    "Kundenstamm.Kunde =:pkunde and Firmenstamm.Firma = Kundenstamm.Firma and Laender.Land = Kundenstamm.Land");

const QString Trp_adressetiketten::kTemplateFile = QStringLiteral("Adressetikette.rtm");

Trp_adressetiketten::Trp_adressetiketten() {
    // The lambdas hold `this`, so the report must not call them once this object is gone.
    rp_adressetiketten.OnEvent(QStringLiteral("rp_adressetikettenBeforePrint"),
                               [this](TReport& r) { rp_adressetikettenBeforePrint(r); });
    rp_adressetiketten.OnGetText(QStringLiteral("ed_firma_kurzGetText"),
                                 [this](TReport& r, QString& t) { ed_firma_kurzGetText(r, t); });
    rp_adressetiketten.OnGetText(QStringLiteral("ppOrtGetText"), [this](TReport& r, QString& t) { ppOrtGetText(r, t); });
}

bool Trp_adressetiketten::OpenKunde(const QSqlDatabase& db, int firma, int kunde) {
    // The database module keeps the shared statement by name; without it (tests) the same text is used.
    const QString sql = dm_datenbank && dm_datenbank->HasSql(QStringLiteral("qry_adressetikettkunde"))
                            ? dm_datenbank->Sql(QStringLiteral("qry_adressetikettkunde"))
                            : kSql;
    TQuery qry_adressetikettkunde(db, sql);
    qry_adressetikettkunde.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pkunde"), kunde).Open();
    auto rows = PipelineFromQuery(qry_adressetikettkunde);
    // The pipeline is set even when the query found nothing; the return value alone tells the
    // caller that there is no row.
    rp_adressetiketten.SetDataPipeline(QStringLiteral("pl_adressetiketten"), rows);
    return rows->RowCount() > 0;
}

void Trp_adressetiketten::LoadTemplate() { rp_adressetiketten.LoadFromFile(ReportTemplatePath(kTemplateFile)); }

void Trp_adressetiketten::rp_adressetikettenBeforePrint(TReport& r) {
    TReportElement& name = r.Element(QStringLiteral("ppName_KU"));
    TReportElement& zusatz = r.Element(QStringLiteral("ppZusatzname_KU"));
    // Visibility and both fields are set back first, because an earlier run may have left the name
    // hidden and the second line on Name_KU.
    name.Show();
    name.SetDataField(QStringLiteral("Name_KU"));
    zusatz.SetDataField(QStringLiteral("Zusatzname_KU"));
    // Without an additional name the name moves down to the second line, so no empty line stays above the street.
    if (r.FieldText(QStringLiteral("Zusatzname_KU")).trimmed().isEmpty()) {
        name.Hide();
        zusatz.SetDataField(QStringLiteral("Name_KU"));
    }
}

// Replaces the incoming text with the sender line "name,street,postcode town"; the separators stay
// even when a field is empty.
void Trp_adressetiketten::ed_firma_kurzGetText(TReport& r, QString& text) {
    text = r.FieldText(QStringLiteral("Name_FI")) + QLatin1Char(',') + r.FieldText(QStringLiteral("Strasse_FI")) +
           QLatin1Char(',') + r.FieldText(QStringLiteral("PLZ_FI")) + QLatin1Char(' ') + r.FieldText(QStringLiteral("Ort_FI"));
}

void Trp_adressetiketten::ppOrtGetText(TReport& r, QString& text) {
    // With an empty or blank postcode the text stays as it came in; "8010 " and "Graz" give "8010
    // Graz".
    const QString plz = r.FieldText(QStringLiteral("PLZ")).trimmed();
    if (!plz.isEmpty())
        text = plz + QLatin1Char(' ') + r.FieldText(QStringLiteral("Ort")).trimmed();
}
