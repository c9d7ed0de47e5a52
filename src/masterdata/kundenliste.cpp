#include "masterdata/kundenliste.h"

#include "core/data/query.h"
#include "core/report/report_files.h"
#include "core/report/report_pipeline.h"
#include "masterdata/stammdaten.h"

const QString TKundenliste::kTemplateFile = QStringLiteral("Kundenliste.rtm");

QString KundenlisteSql(int sortierung) {
    // One firm's customers only: the list is printed from the firm the user works in. Outer joins keep a
    // customer whose group or country was lost.
    return QStringLiteral(
               "select Kundenstamm.*, Kundengruppen.Name_KG, Laender.Name_LA from Kundenstamm "
               "left join Kundengruppen on Kundengruppen.Kundengruppe = Kundenstamm.Kundengruppe "
               "left join Laender on Laender.Land = Kundenstamm.Land "
               "where Kundenstamm.Firma = :pfirma and Kundenstamm.Kundengruppe between :pvongruppe and :pbisgruppe "
               "order by Kundenstamm.Kundengruppe, ") +
           (sortierung == 1 ? QStringLiteral("Kundenstamm.Kunde") : QStringLiteral("Kundenstamm.Suchbegriff, Kundenstamm.Kunde"));
}

bool TKundenliste::Oeffnen(int gruppe, int sortierung, int firma, const QSqlDatabase& db) {
    TQuery qry_kundenliste(db, KundenlisteSql(sortierung));
    const bool alle = gruppe == kAlleGruppen;
    qry_kundenliste.Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pvongruppe"), alle ? 0 : gruppe)
        .Param(QStringLiteral("pbisgruppe"), alle ? 32767 : gruppe)
        .Open();
    auto rows = PipelineFromQuery(qry_kundenliste);
    rp_kundenliste.SetDataPipeline(QStringLiteral("pl_kundenliste"), rows);
    return rows->RowCount() > 0;
}

void TKundenliste::LoadTemplate() { rp_kundenliste.LoadFromFile(ReportTemplatePath(kTemplateFile)); }
