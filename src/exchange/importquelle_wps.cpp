#include "exchange/importquelle_wps.h"

#include "core/exceptions.h"
#include "exchange/importquelle_intern.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <cmath>
#include <libwps/libwps.h>
#include <librevenge-stream/librevenge-stream.h>
#include <librevenge/librevenge.h>

namespace {

using librevenge::RVNGPropertyList;

// Collects the cells of one sheet from libwps's callbacks: every other callback (styles, charts, frames,
// headers) is of no use to an import and does nothing.
class TBlattsammler final : public librevenge::RVNGSpreadsheetInterface {
public:
    TBlattsammler(int blatt, TKindAusgabe& aus) : m_blatt(blatt), m_aus(aus) {}

    int Blaetter = 0;

    void openSheet(const RVNGPropertyList&) override {
        ++Blaetter;
        m_imBlatt = Blaetter == m_blatt;
    }
    void closeSheet() override {
        if (m_imBlatt)
            Ausgeben();
        m_imBlatt = false;
    }
    void openSheetCell(const RVNGPropertyList& p) override {
        m_inZelle = m_imBlatt;
        if (!m_inZelle)
            return;
        m_text.clear();
        m_wert = QVariant();
        m_zeile = Ganz(p, "librevenge:row", m_zeile);
        m_spalte = Ganz(p, "librevenge:column", m_spalte + 1);
        const QString art = Text(p, "librevenge:value-type");
        if (art == QLatin1String("date") || art == QLatin1String("time")) {
            const QDate t(Ganz(p, "librevenge:year", 1899), Ganz(p, "librevenge:month", 12), Ganz(p, "librevenge:day", 30));
            const QTime z(Ganz(p, "librevenge:hours", 0), Ganz(p, "librevenge:minutes", 0), Ganz(p, "librevenge:seconds", 0));
            if (t.isValid() && z.isValid())
                m_wert = QDateTime(t, z);
        } else if (art == QLatin1String("bool") || art == QLatin1String("boolean")) {
            m_wert = Zahl(p) != 0;
        } else if (!art.isEmpty() && p["librevenge:value"]) {
            const double x = Zahl(p);
            if (std::isfinite(x))
                m_wert = x;
        }
    }
    void closeSheetCell() override {
        if (!m_inZelle)
            return;
        m_inZelle = false;
        if (m_zeile < 0 || m_spalte < 0 || m_zeile > 1'000'000 || m_spalte >= kImportassistentMaxSpalten) {
            if (m_spalte >= kImportassistentMaxSpalten)
                ImportSpaltenPruefen(m_zeile + 1, m_spalte);
            return;
        }
        const QVariant w = m_wert.isValid() ? m_wert : (m_text.isEmpty() ? QVariant() : QVariant(m_text));
        if (w.isNull())
            return;
        if (++m_zellen > kImportassistentMaxZellen)
            m_aus.Fehler(QStringLiteral("Die Importdatei hat mehr als %L1 Zellen; so viele werden nicht gelesen.").arg(kImportassistentMaxZellen));
        m_zellenVon[m_zeile][m_spalte] = w;
    }
    void insertText(const librevenge::RVNGString& t) override {
        if (m_inZelle && m_text.size() < kImportassistentMaxZelltext)
            m_text += QString::fromUtf8(t.cstr());
    }
    void insertSpace() override { insertText(" "); }
    void insertTab() override { insertText("\t"); }
    void insertLineBreak() override { insertText("\n"); }
    void closeParagraph() override {
        if (m_inZelle && !m_text.isEmpty())
            m_text += QLatin1Char('\n');
    }
    void closeSheetRow() override {}
    void openSheetRow(const RVNGPropertyList&) override {}

    // Nothing to collect.
    void setDocumentMetaData(const RVNGPropertyList&) override {}
    void startDocument(const RVNGPropertyList&) override {}
    void endDocument() override {}
    void definePageStyle(const RVNGPropertyList&) override {}
    void defineEmbeddedFont(const RVNGPropertyList&) override {}
    void openPageSpan(const RVNGPropertyList&) override {}
    void closePageSpan() override {}
    void openHeader(const RVNGPropertyList&) override {}
    void closeHeader() override {}
    void openFooter(const RVNGPropertyList&) override {}
    void closeFooter() override {}
    void defineSheetNumberingStyle(const RVNGPropertyList&) override {}
    void defineChartStyle(const RVNGPropertyList&) override {}
    void openChart(const RVNGPropertyList&) override {}
    void closeChart() override {}
    void openChartTextObject(const RVNGPropertyList&) override {}
    void closeChartTextObject() override {}
    void openChartPlotArea(const RVNGPropertyList&) override {}
    void closeChartPlotArea() override {}
    void insertChartAxis(const RVNGPropertyList&) override {}
    void openChartSerie(const RVNGPropertyList&) override {}
    void closeChartSerie() override {}
    void defineParagraphStyle(const RVNGPropertyList&) override {}
    void openParagraph(const RVNGPropertyList&) override {}
    void defineCharacterStyle(const RVNGPropertyList&) override {}
    void openSpan(const RVNGPropertyList&) override {}
    void closeSpan() override {}
    void openLink(const RVNGPropertyList&) override {}
    void closeLink() override {}
    void defineSectionStyle(const RVNGPropertyList&) override {}
    void openSection(const RVNGPropertyList&) override {}
    void closeSection() override {}
    void insertField(const RVNGPropertyList&) override {}
    void openOrderedListLevel(const RVNGPropertyList&) override {}
    void openUnorderedListLevel(const RVNGPropertyList&) override {}
    void closeOrderedListLevel() override {}
    void closeUnorderedListLevel() override {}
    void openListElement(const RVNGPropertyList&) override {}
    void closeListElement() override {}
    void openFootnote(const RVNGPropertyList&) override {}
    void closeFootnote() override {}
    void openComment(const RVNGPropertyList&) override {}
    void closeComment() override {}
    void openFrame(const RVNGPropertyList&) override {}
    void closeFrame() override {}
    void insertBinaryObject(const RVNGPropertyList&) override {}
    void openTextBox(const RVNGPropertyList&) override {}
    void closeTextBox() override {}
    void openTable(const RVNGPropertyList&) override {}
    void openTableRow(const RVNGPropertyList&) override {}
    void closeTableRow() override {}
    void openTableCell(const RVNGPropertyList&) override {}
    void closeTableCell() override {}
    void insertCoveredTableCell(const RVNGPropertyList&) override {}
    void closeTable() override {}
    void openGroup(const RVNGPropertyList&) override {}
    void closeGroup() override {}
    void defineGraphicStyle(const RVNGPropertyList&) override {}
    void drawRectangle(const RVNGPropertyList&) override {}
    void drawEllipse(const RVNGPropertyList&) override {}
    void drawPolygon(const RVNGPropertyList&) override {}
    void drawPolyline(const RVNGPropertyList&) override {}
    void drawPath(const RVNGPropertyList&) override {}
    void drawConnector(const RVNGPropertyList&) override {}
    void insertEquation(const RVNGPropertyList&) override {}

private:
    static int Ganz(const RVNGPropertyList& p, const char* name, int sonst) { return p[name] ? p[name]->getInt() : sonst; }
    static double Zahl(const RVNGPropertyList& p) { return p["librevenge:value"] ? p["librevenge:value"]->getDouble() : 0.0; }
    static QString Text(const RVNGPropertyList& p, const char* name) {
        return p[name] ? QString::fromUtf8(p[name]->getStr().cstr()) : QString();
    }
    // The sheet's rows in their order; a row is numbered as the sheet shows it.
    void Ausgeben() {
        for (auto z = m_zellenVon.cbegin(); z != m_zellenVon.cend(); ++z) {
            m_aus.Zeile(z.key() + 1);
            int k = 0;
            for (auto s = z.value().cbegin(); s != z.value().cend(); ++s) {
                for (; k < s.key(); ++k)
                    m_aus.Zelle(QVariant());
                m_aus.Zelle(s.value());
                ++k;
            }
        }
        m_zellenVon.clear();
    }

    int m_blatt;
    TKindAusgabe& m_aus;
    bool m_imBlatt = false;
    bool m_inZelle = false;
    int m_zeile = 0;
    int m_spalte = -1;
    QString m_text;
    QVariant m_wert;
    qint64 m_zellen = 0;
    QMap<int, QMap<int, QVariant>> m_zellenVon;
};

// Whether a file of records (Lotus and Quattro for DOS and Windows: a type and a length before each) runs
// whole up to its end record. libwps reads what it finds and would take a file cut short for a smaller
// sheet. A compound document (Quattro Pro 9's .qpw) is checked by libwps alone.
bool SaetzeVollstaendig(const QByteArray& bytes) {
    if (bytes.startsWith("\xD0\xCF\x11\xE0"))
        return true;
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    qsizetype pos = 0;
    while (pos + 4 <= bytes.size()) {
        const int art = d[pos] | (d[pos + 1] << 8);
        const int laenge = d[pos + 2] | (d[pos + 3] << 8);
        pos += 4 + laenge;
        if (art == 0x0001)
            return pos <= bytes.size();
    }
    return false;
}

void LiesTabelle(const QByteArray& bytes, const TImportQuellOptionen& o, const TImportSpaltenEmpfaenger& spalten,
                 const TImportZeilenEmpfaenger& zeile, libwps::WPSCreator erwartet, const QString& kaputt) {
    ImportGroessePruefen(bytes.size());
    if (!SaetzeVollstaendig(bytes))
        throw EDatencheck(kaputt);
    const int blatt = o.Tabelle;
    TZeilensammler sammler(o.Titelzeile, spalten, zeile);
    LiesImKind({bytes, QString(), {}}, kaputt,
               [&](const QByteArray&, TKindAusgabe& aus) {
                   librevenge::RVNGStringStream strom(reinterpret_cast<const unsigned char*>(bytes.constData()), unsigned(bytes.size()));
                   libwps::WPSKind art = libwps::WPS_TEXT;
                   libwps::WPSCreator ersteller = libwps::WPS_MSWORKS;
                   bool kodierung = false;
                   const libwps::WPSConfidence sicher = libwps::WPSDocument::isFileFormatSupported(&strom, art, ersteller, kodierung);
                   if (sicher == libwps::WPS_CONFIDENCE_SUPPORTED_ENCRYPTION)
                       aus.Fehler(QStringLiteral("Die Tabelle ist mit einem Kennwort geschützt."));
                   // Lotus's DOS files (.wks) come from Works as often as from Lotus: libwps names either.
                   const bool passt = ersteller == erwartet || (erwartet == libwps::WPS_LOTUS && ersteller == libwps::WPS_MSWORKS);
                   if (sicher != libwps::WPS_CONFIDENCE_EXCELLENT || art != libwps::WPS_SPREADSHEET || !passt)
                       aus.Fehler(kaputt);
                   TBlattsammler sammler(blatt, aus);
                   if (libwps::WPSDocument::parse(&strom, &sammler) != libwps::WPS_OK)
                       aus.Fehler(kaputt);
                   if (blatt < 1 || blatt > sammler.Blaetter)
                       aus.Fehler(sammler.Blaetter == 1 ? QStringLiteral("Die Datei enthält nur ein Tabellenblatt, nicht Blatt %1.").arg(blatt)
                                                        : QStringLiteral("Die Datei enthält nur %1 Tabellenblätter, nicht Blatt %2.")
                                                              .arg(sammler.Blaetter)
                                                              .arg(blatt));
               },
               sammler);
    sammler.Ende();
}

}  // namespace

void LiesLotus(const QByteArray& bytes, const TImportQuellOptionen& o, const TImportSpaltenEmpfaenger& spalten,
               const TImportZeilenEmpfaenger& zeile) {
    LiesTabelle(bytes, o, spalten, zeile, libwps::WPS_LOTUS, QStringLiteral("Die Datei ist keine lesbare Lotus-1-2-3-Tabelle."));
}

void LiesQuattro(const QByteArray& bytes, const TImportQuellOptionen& o, const TImportSpaltenEmpfaenger& spalten,
                 const TImportZeilenEmpfaenger& zeile) {
    LiesTabelle(bytes, o, spalten, zeile, libwps::WPS_QUATTRO_PRO, QStringLiteral("Die Datei ist keine lesbare Quattro-Pro-Tabelle."));
}
