#include "reports/artikelberichte.h"

#include "core/data/query.h"
#include "core/report/report_files.h"
#include "core/report/report_images.h"

#include <QSqlRecord>

const QString TArtikelliste::kTemplateFile = QStringLiteral("Artikelliste.rtm");
const QString TArtikellagerliste::kTemplateFile = QStringLiteral("Artikellagerbestand.rtm");

namespace {

constexpr int kAlleArtikelgruppen = -17;
// Rows the pipeline keeps behind the current one: the report steps back one row to close a group.
constexpr size_t kFenster = 64;

QString Reihenfolge(int sortierung) {
    // The key ends the order, so equal search terms print in a fixed order and the index serves it.
    return sortierung == alsArtikelnummer ? QStringLiteral("order by Artikelstamm.Artikelgruppe, Artikelstamm.Artikel")
                                          : QStringLiteral("order by Artikelstamm.Artikelgruppe, Artikelstamm.Suchbegriff, Artikelstamm.Artikel");
}

const QString kListeVon = QStringLiteral(
    "from Artikelstamm inner join Artikelgruppen on Artikelgruppen.Artikelgruppe = Artikelstamm.Artikelgruppe "
    "where Artikelstamm.Artikelgruppe between :pvongruppe and :pbisgruppe ");

QString LagerVon(bool nurMitBestand) {
    return QStringLiteral(
               "from (Artikelstamm inner join Artikelgruppen on Artikelstamm.Artikelgruppe = Artikelgruppen.Artikelgruppe) "
               "left outer join Groessenschemas on Artikelstamm.ID_GS = Groessenschemas.ID_GS "
               "where Artikelstamm.Artikelgruppe between :pvongruppe and :pbisgruppe and Artikelstamm.Lagerfuehrung > 0 ") +
           (nurMitBestand ? QStringLiteral("and Artikelstamm.Lagerbestand > 0 ") : QString());
}

QVariantMap Gruppengrenzen(int gruppe) {
    const bool alle = gruppe == kAlleArtikelgruppen;
    return {{QStringLiteral("pvongruppe"), alle ? 0 : gruppe}, {QStringLiteral("pbisgruppe"), alle ? 32767 : gruppe}};
}

bool Leer(const QVariant& v) { return v.toString().trimmed().isEmpty(); }

// Picture of the article into the image element; the caller shows what holds it when this succeeds.
bool ArtikelBild(TReport& r, const TArtikellistenWahl& wahl) {
    TReportElement& bild = r.Element(QStringLiteral("im_bild"));
    bild.ClearImage();
    const QVariant pfad = r.FieldValue(QStringLiteral("Bildpfad"));
    return wahl.MitBilder && !Leer(pfad) && LoadReportBild(pfad.toString().trimmed(), bild);
}

bool MitBeschreibung(TReport& r, const TArtikellistenWahl& wahl) {
    return wahl.MitBeschreibung && !Leer(r.FieldValue(QStringLiteral("Beschreibung_AR")));
}

}  // namespace

QString ArtikellisteSql(int sortierung) {
    return QStringLiteral("select Artikelstamm.*, Artikelgruppen.Name_AG ") + kListeVon + Reihenfolge(sortierung);
}

QString ArtikellagerSql(int sortierung, bool nurMitBestand) {
    return QStringLiteral(
               "select Artikelstamm.*, Artikelgruppen.Name_AG, Groessenschemas.*, "
               "Artikelstamm.Einkaufspreis*Artikelstamm.Lagerbestand as Einkaufswert, "
               "Artikelstamm.Preis1*Artikelstamm.Lagerbestand as Verkaufswert, "
               "Artikelstamm.ID_GS as IDGS ") +
           LagerVon(nurMitBestand) + Reihenfolge(sortierung);
}

double ArtikelMwstSatz(const TMwstSaetze& s, int schluessel) {
    switch (schluessel) {
    case 1: return s.MWST_A;
    case 2: return s.MWST_B;
    case 3: return s.MWST_C;
    case 4: return s.MWST_D;
    default: return 0;
    }
}

TArtikelNettoBrutto ArtikelNettoBrutto(double preis, double satz, int preisartDerFirma) {
    if (preisartDerFirma == 0)
        return {preis, preis * (satz / 100 + 1)};
    if (preisartDerFirma == 1)
        return {NetFromGross(preis, satz), preis};
    return {};
}

QString ArtikellistePreisfeld(int preisart, int preisNummer) {
    if (preisNummer < 1 || preisNummer > 6)
        return QStringLiteral("Preis1");
    return QStringLiteral("Preis%1%2").arg(preisNummer).arg(preisart == apBrutto ? QStringLiteral("Brutto") : QStringLiteral("Netto"));
}

// ---- pipeline ----

TArtikelPipeline::TArtikelPipeline(const QSqlDatabase& db, const QString& sql, const QString& countSql, const QVariantMap& params,
                                   const QStringList& zusatzfelder, TBerechnung berechnen)
    : m_db(db), m_sql(sql), m_params(params), m_berechnen(std::move(berechnen)) {
    TQuery zaehlen(db, countSql);
    for (auto it = params.begin(); it != params.end(); ++it)
        zaehlen.Param(it.key(), it.value());
    zaehlen.Open();
    m_anzahl = zaehlen.IsEmpty() ? 0 : zaehlen.AsInteger(QStringLiteral("Anzahl"));
    Starten();
    const QSqlRecord rec = m_query->Raw().record();
    for (int i = 0; i < rec.count(); ++i)
        m_felder << rec.fieldName(i);
    m_spalten = int(m_felder.size());
    m_felder << zusatzfelder;
}

TArtikelPipeline::~TArtikelPipeline() = default;

void TArtikelPipeline::Starten() const {
    m_query = std::make_unique<TQuery>(m_db, m_sql);
    for (auto it = m_params.begin(); it != m_params.end(); ++it)
        m_query->Param(it.key(), it.value());
    m_query->Open();
    ++m_durchlaeufe;
    m_naechste = 0;
    m_fenster.clear();
    m_basis = 0;
}

void TArtikelPipeline::Lesen(int row) const {
    if (row < m_basis)
        Starten();
    while (m_basis + int(m_fenster.size()) <= row) {
        if (m_query->Eof())
            return;
        QSqlQuery& q = m_query->Raw();
        QVariantList zeile;
        zeile.reserve(m_felder.size());
        for (int i = 0; i < m_spalten; ++i)
            zeile << q.value(i);
        for (qsizetype i = m_spalten; i < m_felder.size(); ++i)
            zeile << QVariant();
        if (m_berechnen)
            m_berechnen(*this, zeile);
        m_fenster.push_back(std::move(zeile));
        if (m_fenster.size() > kFenster) {
            m_fenster.pop_front();
            ++m_basis;
        }
        m_query->Next();
        ++m_naechste;
    }
}

QVariant TArtikelPipeline::Value(int row, int field) const {
    if (row < 0 || row >= m_anzahl || field < 0 || field >= m_felder.size())
        return QVariant();
    Lesen(row);
    const int i = row - m_basis;
    if (i < 0 || i >= int(m_fenster.size()))
        return QVariant();  // the rows changed since they were counted
    return m_fenster[size_t(i)].value(field);
}

void TArtikelBericht::Oeffnen(std::shared_ptr<TArtikelPipeline> zeilen) {
    Zeilen = std::move(zeilen);
    rp_artikelliste.SetDataPipeline(QStringLiteral("pl_artikelliste"), Zeilen);
}

void TArtikelBericht::Schliessen() {
    Zeilen.reset();
    rp_artikelliste.SetDataPipeline(QStringLiteral("pl_artikelliste"), nullptr);
}

// ---- price list ----

bool TArtikelliste::Oeffnen(const TArtikellistenWahl& wahl, int firma, int preisartDerFirma, const QDateTime& heute,
                            const QSqlDatabase& db) {
    m_wahl = wahl;
    TMwstSaetze saetze;
    ReadMwstSaetze(firma, heute, saetze, db);
    QStringList zusatz;
    for (int i = 1; i <= 6; ++i)
        zusatz << QStringLiteral("Preis%1Netto").arg(i);
    for (int i = 1; i <= 6; ++i)
        zusatz << QStringLiteral("Preis%1Brutto").arg(i);
    auto berechnen = [saetze, preisartDerFirma](const TArtikelPipeline& p, QVariantList& row) {
        const double satz = ArtikelMwstSatz(saetze, row.value(p.IndexOf(QStringLiteral("MWST"))).toInt());
        const int netto = p.IndexOf(QStringLiteral("Preis1Netto"));
        for (int i = 1; i <= 6; ++i) {
            const double preis = row.value(p.IndexOf(QStringLiteral("Preis%1").arg(i))).toDouble();
            const TArtikelNettoBrutto nb = ArtikelNettoBrutto(preis, satz, preisartDerFirma);
            row[netto + i - 1] = nb.Netto;
            row[netto + 6 + i - 1] = nb.Brutto;
        }
    };
    TArtikelBericht::Oeffnen(std::make_shared<TArtikelPipeline>(db, ArtikellisteSql(wahl.Sortierung),
                                                                QStringLiteral("select count(*) as Anzahl ") + kListeVon,
                                                                Gruppengrenzen(wahl.Gruppe), zusatz, berechnen));
    return Zeilen->RowCount() > 0;
}

void TArtikelliste::LoadTemplate() {
    rp_artikelliste.LoadFromFile(ReportTemplatePath(kTemplateFile));
    rp_artikelliste.OnEvent(QStringLiteral("rp_artikellisteBeforePrint"), [this](TReport& r) {
        r.Element(QStringLiteral("me_abschlusstext")).SetText(m_wahl.Abschlusstext);
        r.Element(QStringLiteral("ed_preis")).SetDataField(ArtikellistePreisfeld(m_wahl.Preisart, m_wahl.PreisNummer));
    });
    rp_artikelliste.OnEvent(QStringLiteral("ppDetailBand4BeforePrint"), [this](TReport& r) {
        TReportElement& bild = r.Element(QStringLiteral("im_bild"));
        bild.Hide();
        r.Element(QStringLiteral("ed_beschreibung_ar")).SetVisible(MitBeschreibung(r, m_wahl));
        if (ArtikelBild(r, m_wahl))
            bild.Show();
    });
}

// ---- stock list ----

bool TArtikellagerliste::Oeffnen(const TArtikellistenWahl& wahl, const QSqlDatabase& db) {
    m_wahl = wahl;
    TArtikelBericht::Oeffnen(std::make_shared<TArtikelPipeline>(db, ArtikellagerSql(wahl.Sortierung, wahl.NurMitBestand),
                                                                QStringLiteral("select count(*) as Anzahl ") + LagerVon(wahl.NurMitBestand),
                                                                Gruppengrenzen(wahl.Gruppe)));
    return Zeilen->RowCount() > 0;
}

void TArtikellagerliste::LoadTemplate() {
    rp_artikelliste.LoadFromFile(ReportTemplatePath(kTemplateFile));
    rp_artikelliste.OnEvent(QStringLiteral("ppDetailBand4BeforePrint"), [this](TReport& r) {
        r.Element(QStringLiteral("reg_bild")).Hide();
        r.Element(QStringLiteral("reg_artikelbeschreibung")).SetVisible(MitBeschreibung(r, m_wahl));
        if (ArtikelBild(r, m_wahl))
            r.Element(QStringLiteral("reg_bild")).Show();
    });
    rp_artikelliste.OnEvent(QStringLiteral("ppGroupFooterBand2BeforePrint"), [this](TReport& r) {
        const bool sichtbar = m_wahl.MitGroessenschema && r.FieldValue(QStringLiteral("IDGS")).toInt() > 0;
        r.Element(QStringLiteral("reg_groessenschemas")).SetVisible(sichtbar);
        if (!sichtbar)
            return;
        for (int i = 1; i <= 30; ++i) {
            const bool benannt = !Leer(r.FieldValue(QStringLiteral("Bez%1").arg(i)));
            r.Element(QStringLiteral("b%1").arg(i)).SetVisible(benannt);
            r.Element(QStringLiteral("l%1").arg(i)).SetVisible(benannt);
        }
    });
}
