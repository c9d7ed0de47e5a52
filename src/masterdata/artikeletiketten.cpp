#include "masterdata/artikeletiketten.h"

#include "core/data/query.h"
#include "core/prompts.h"
#include "core/report/report_files.h"
#include "core/rules/utils.h"

const QString TArtikelEtiketten::kTemplateFile = QStringLiteral("ArtikelEtiketten.rtm");

QString ArtikelEtikettenSqlName(const TEtikettenDruck& druck) {
    QString name = druck.EinzelArtikel ? QStringLiteral("sql_artikeletikettenartikel") : QStringLiteral("sql_artikeletikettengruppen");
    if (druck.Barcode == ebKeiner)
        name += QStringLiteral("ohne");
    return name;
}

QString ArtikelEtikettenSql(const QString& name) {
    const bool artikel = name.startsWith(QLatin1String("sql_artikeletikettenartikel"));
    const bool ohne = name.endsWith(QLatin1String("ohne"));
    QString sql = QStringLiteral(
        "select Artikelstamm.*, Artikelgruppen.Name_AG from Artikelstamm inner join Artikelgruppen "
        "on Artikelgruppen.Artikelgruppe = Artikelstamm.Artikelgruppe where ");
    sql += artikel ? QStringLiteral("Artikelstamm.Artikel = :partikel")
                   : QStringLiteral("Artikelstamm.Artikelgruppe between :pvongruppe and :pbisgruppe");
    if (!ohne)
        sql += QStringLiteral(" and Artikelstamm.EANCode <> ''");
    return sql + QStringLiteral(" order by Artikelstamm.Artikelgruppe,Artikelstamm.Name_AR");
}

bool IstGueltigerEan13(const QString& code) {
    if (code.size() != 13)
        return false;
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return EanCheckDigit(code) == code.right(1);
}

TArtikelEtiketten::TArtikelEtiketten() {
    rp_artikeletiketten.OnEvent(QStringLiteral("rp_artikeletikettenBeforePrint"),
                                [this](TReport& r) { rp_artikeletikettenBeforePrint(r); });
    rp_artikeletiketten.OnEvent(QStringLiteral("ppDetailBand1BeforePrint"), [this](TReport& r) { ppDetailBand1BeforePrint(r); });
}

bool TArtikelEtiketten::Oeffnen(const TEtikettenDruck& druck, const QSqlDatabase& db) {
    m_druck = druck;
    TQuery qry_artikeletiketten(db, ArtikelEtikettenSql(ArtikelEtikettenSqlName(druck)));
    if (druck.EinzelArtikel) {
        qry_artikeletiketten.Param(QStringLiteral("partikel"), druck.Artikel);
    } else {
        qry_artikeletiketten.Param(QStringLiteral("pvongruppe"), druck.AlleGruppen ? 0 : druck.Gruppe)
            .Param(QStringLiteral("pbisgruppe"), druck.AlleGruppen ? 32767 : druck.Gruppe);
    }
    qry_artikeletiketten.Open();
    auto zeilen = PipelineFromQuery(qry_artikeletiketten);
    rp_artikeletiketten.SetDataPipeline(QStringLiteral("pl_artikeletiketten"), zeilen);
    return zeilen->RowCount() > 0;
}

void TArtikelEtiketten::LadeVorlage() { rp_artikeletiketten.LoadFromFile(ReportTemplatePath(kTemplateFile)); }

void TArtikelEtiketten::rp_artikeletikettenBeforePrint(TReport& r) {
    r.Element(QStringLiteral("reg_ean13")).SetVisible(m_druck.Barcode == ebEan13);
    r.Element(QStringLiteral("reg_code39")).SetVisible(m_druck.Barcode == ebCode39);
    r.Element(QStringLiteral("reg_gruppe")).SetVisible(!m_druck.EinzelArtikel && m_druck.Gruppenkopf);
}

void TArtikelEtiketten::ppDetailBand1BeforePrint(TReport& r) {
    const QString ean = r.FieldText(QStringLiteral("EANCode")).trimmed();
    // Only a real EAN-13 becomes one: any other code would scan as a different product.
    TReportElement& ean13 = r.Element(QStringLiteral("bc_ean13"));
    ean13.SetVisible(IstGueltigerEan13(ean));
    ean13.SetData(ean);
    r.Element(QStringLiteral("bc_code39")).SetData(m_druck.F4 ? QStringLiteral("s") + ean : ean);

    try {
        const char* const grundpreis[] = {"ed_nennfuelmenge", "ed_nennfuellmengeEH", "ed_basismenge",
                                          "ed_basismengeEH",  "ed_basismengegleich", "var_basispreis"};
        for (const char* name : grundpreis)
            r.Element(QString::fromLatin1(name)).Hide();
        const double nenn = r.FieldValue(QStringLiteral("Nennfuellmenge")).toDouble();
        const double basis = r.FieldValue(QStringLiteral("Basismenge")).toDouble();
        if (nenn == 0)
            return;
        r.Element(QStringLiteral("ed_nennfuelmenge")).Show();
        r.Element(QStringLiteral("ed_nennfuellmengeEH")).Show();
        if (basis == 0 || basis == nenn)
            return;
        for (int i = 2; i < 6; ++i)
            r.Element(QString::fromLatin1(grundpreis[i])).Show();
        r.Element(QStringLiteral("var_basispreis")).SetValue(basis * r.FieldValue(QStringLiteral("Preis1")).toDouble() / nenn);
    } catch (const std::exception&) {
        // a template without the base price items prints its labels without them
    }
}

bool DruckeArtikelEtiketten(const TEtikettenDruck& druck, const TEtikettenAusgabe& ausgabe, const QSqlDatabase& db) {
    TArtikelEtiketten etiketten;
    if (!etiketten.Oeffnen(druck, db)) {
        ShowMessage(kMeldungKeineDaten);
        return false;
    }
    etiketten.LadeVorlage();
    TReport& r = etiketten.rp_artikeletiketten;
    r.DeviceType = ausgabe.Geraet;
    r.PrinterName = ausgabe.Drucker;
    r.PaperName = ausgabe.Papier;
    r.BinName = ausgabe.Zufuhr;
    r.TextFileName = ausgabe.PdfDatei;
    r.Copies = 1;
    for (int i = 0; i < std::max(1, ausgabe.Anzahl); ++i) {
        if (ausgabe.Ausgeben)
            ausgabe.Ausgeben(r);
        else
            r.Print();
    }
    return true;
}
