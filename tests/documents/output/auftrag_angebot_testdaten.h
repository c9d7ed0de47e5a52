#pragma once

#include "documents/output/dm_angebote.h"
#include "documents/output/dm_auftraege.h"
#include "documents/output/dm_auftrag_vorschau.h"
#include "lieferschein_testdaten.h"

// Orders and offers on the database of the delivery-note tests: firm 1, period 20240101, dated 05.03.2024,
// customer 10 (Huber GmbH, charged VAT) unless a row says otherwise.
class AuftragAngebotDbTest : public LieferscheinDbTest {
protected:
    static QDateTime Tag() { return QDateTime(QDate(2024, 3, 5), QTime(0, 0)); }

    // One stored order position (or preview row with `tabelle` ArtikelpositionenVorschau).
    void AuftragsPosition(int nummer, int pos, const char* artikel, double menge, double preis, QVariantMap extra = {},
                          const QString& tabelle = QStringLiteral("Artikelpositionen")) {
        QVariantMap row{{"ID_Artikelpositionen", NaechsteId()}, {"Firma", 1}, {"Periode_au", 20240101}, {"Auftrag_nr", nummer},
                        {"Position_X", pos}, {"Kunde", 10}, {"Rechnungsempfaenger", 10}, {"Status", 0},
                        {"Artikel", QString::fromUtf8(artikel)}, {"Menge", menge}, {"Preis", preis}, {"Rabatt", 0.0},
                        {"Auftragsdatum", Tag()}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            row.insert(it.key(), it.value());
        InsertRow(Db(), tabelle, row);
    }

    // One row of an offer as the offer page keys it: an article or a pseudo code, quantity, price.
    struct TAngebotsZeile {
        const char* artikel;
        double menge = 1;
        double preis = 0;
        QVariantMap extra = {};
    };
    // Stores the offer as the save does: positions 1, 2, ..., the subtotal and page-break counters running
    // over the exact pseudo codes, subtotal lines with the text "Teilsumme: ", status 10.
    void Angebot(int nummer, const QList<TAngebotsZeile>& zeilen, QVariantMap kopf = {}) {
        int teilsummen = 0, seiten = 0, pos = 0;
        for (const TAngebotsZeile& z : zeilen) {
            const QString artikel = QString::fromUtf8(z.artikel);
            teilsummen += artikel == QLatin1String("TEILSUMME");
            seiten += artikel == QLatin1String("NEUESEITE");
            QVariantMap row{{"ID_Artikelpositionen", NaechsteId()}, {"Firma", 1}, {"Periode_an", 20240101},
                            {"Angebot_nr", nummer}, {"Position_X", ++pos}, {"Kunde", 10}, {"Status", 10},
                            {"Artikel", artikel}, {"Menge", z.menge}, {"Preis", z.preis}, {"Rabatt", 0.0},
                            {"Angebotsdatum", Tag()}, {"TeilsummenIndikator", teilsummen}, {"NeueseiteIndikator", seiten}};
            if (artikel == QLatin1String("TEILSUMME"))
                row.insert(QStringLiteral("Text"), QStringLiteral("Teilsumme: "));
            for (auto it = kopf.cbegin(); it != kopf.cend(); ++it)
                row.insert(it.key(), it.value());
            for (auto it = z.extra.cbegin(); it != z.extra.cend(); ++it)
                row.insert(it.key(), it.value());
            InsertRow(Db(), QStringLiteral("Angebotspositionen"), row);
        }
    }

    // Lays a document out as its print would, without output.
    static std::optional<TReportDocument> Layout(TBelegDruckAbfrage& q, TBelegReport& report, const QString& pipeline,
                                                 const QString& vorlage, int nummer, const QString& session = QString()) {
        q.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pPeriode"), 20240101).Param(QStringLiteral("pnummer"), nummer);
        if (!session.isEmpty())
            q.Param(QStringLiteral("psession"), session);
        q.Oeffnen();
        BelegReportLaden(report, q, pipeline, vorlage);
        auto doc = report.Report().Prepare();
        q.Close();
        return doc;
    }
    static std::optional<TReportDocument> Layout(Tdm_auftraege& dm, int nummer) {
        return Layout(*dm.qry_auftrag, dm.report, Trp_auftrag::kPipeline, Trp_auftrag::kTemplateFile, nummer);
    }
    static std::optional<TReportDocument> Layout(Tdm_angebote& dm, int nummer) {
        return Layout(*dm.qry_angebot, dm.report, Trp_angebot::kPipeline, Trp_angebot::kTemplateFile, nummer);
    }

    // The texts the named elements drew, page after page in drawing order ("" for an empty text).
    static QStringList Alle(const TReportDocument& doc, const QStringList& elemente) {
        QStringList out;
        for (int p = 0; p < doc.pages.size(); ++p) {
            const QStringList texts = doc.Texts(p);
            int i = 0;
            for (const TDrawItem& it : doc.pages[p].items)
                if (it.kind == TDrawItem::Text || it.kind == TDrawItem::RichText) {
                    if (elemente.contains(it.element))
                        out << texts.value(i);
                    ++i;
                }
        }
        return out;
    }

private:
    static int NaechsteId() {
        static int id = 700000;
        return ++id;
    }
};
