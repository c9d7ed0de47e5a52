#pragma once

// What an auditor reads on a German receipt of either till, checked from outside: the TSE block as the report
// engine laid it out (every element on the paper, none over another, none too small for its text) and as the
// PDF reads back with pdftotext (each value whole, after its caption, in the order printed).

#include "core/data/database.h"
#include "core/data/query.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "core/report/report_text.h"
#include "core/rules/datenaustausch.h"
#include "tills/fiscal/tse_prozessdaten.h"
#include "tills/rules/barverkaufstorno.h"
#include "tills/rules/kassendruck.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>

// The elements of the TSE block of the shipped receipt layouts: the code and each caption with its value.
inline const QStringList& TseBlockElemente() {
    static const QStringList e = {QStringLiteral("im_qrcode"),          QStringLiteral("lbl_transaktion1"), QStringLiteral("lbl_transaktion"),
                                  QStringLiteral("lbl_start"),          QStringLiteral("lbl_transvon"),     QStringLiteral("lbl_ende"),
                                  QStringLiteral("lbl_transbis"),       QStringLiteral("lbl_signaturzaehler1"),
                                  QStringLiteral("lbl_signaturzaehler"), QStringLiteral("lbl_zeitformat1"), QStringLiteral("lbl_zeitformat"),
                                  QStringLiteral("lbl_algorithmus1"),   QStringLiteral("lbl_algorithmus"), QStringLiteral("lbl_snkasse1"),
                                  QStringLiteral("lbl_snkasse"),        QStringLiteral("lbl_signatur1"),   QStringLiteral("me_pruefwert")};
    return e;
}

// What is wrong with the TSE block of a laid-out receipt page: an element of it missing, reaching past the
// paper's edge, lying over another element of the page, or holding a text larger than itself (the print cuts
// it). Empty when the block is sound.
inline QStringList TseBlockFehler(const TReportPage& seite) {
    QStringList fehler;
    const QStringList& tse = TseBlockElemente();
    constexpr double eps = 1e-6;
    for (const QString& name : tse) {
        bool da = false;
        for (const TDrawItem& it : seite.items) {
            if (it.element != name)
                continue;
            da = true;
            if (it.rect.left() < -eps || it.rect.right() > seite.width + eps)
                fehler << QStringLiteral("%1 reicht über das Papier (%2 .. %3 mm von %4 mm)")
                              .arg(name)
                              .arg(it.rect.left())
                              .arg(it.rect.right())
                              .arg(seite.width);
            if (it.kind == TDrawItem::Text) {
                const QSizeF noetig = ReportTextSizeMm(it);
                if (noetig.width() > it.rect.width() + eps || noetig.height() > it.rect.height() + eps)
                    fehler << QStringLiteral("%1 schneidet \"%2\" ab: %3 x %4 mm in %5 x %6 mm")
                                  .arg(name, it.text)
                                  .arg(noetig.width())
                                  .arg(noetig.height())
                                  .arg(it.rect.width())
                                  .arg(it.rect.height());
            }
            for (const TDrawItem& andere : seite.items) {
                if (&andere == &it || andere.kind == TDrawItem::Line)
                    continue;
                const QRectF schnitt = it.rect.intersected(andere.rect);
                if (schnitt.width() > eps && schnitt.height() > eps)
                    fehler << QStringLiteral("%1 liegt über %2").arg(name, andere.element);
            }
        }
        if (!da)
            fehler << name + QStringLiteral(" fehlt");
    }
    return fehler;
}

// The text without any white space: a value the print wrapped over lines reads whole again.
inline QString OhneLeerraum(QString text) {
    static const QRegularExpression leer(QStringLiteral("\\s+"));
    return text.remove(leer);
}

// What the TSE block must read, from the receipt's stored QR text ("V0;..." fields 5 to 11) and the TSE's serial:
// each caption followed by its value, in the order printed, white space left out.
inline QString ErwarteterTseBlock(const QString& qrText, const QString& seriennummer) {
    auto feld = [&qrText](int n) { return GetCsvField(false, n, qrText, QLatin1Char(';')); };
    return OhneLeerraum(QStringLiteral("Transaktion:") + feld(5) + QStringLiteral("Start:") + feld(7) + QStringLiteral("Ende:") + feld(8) +
                        QStringLiteral("Signaturzähler:") + feld(6) + QStringLiteral("Zeitformat:") + feld(10) + QStringLiteral("Algorithmus:") +
                        feld(9) + QStringLiteral("S/N Kasse:") + seriennummer + QStringLiteral("Signatur:") + feld(11));
}

// The value printed after a caption of the TSE block, up to the next caption (pdftotext's text).
inline QString TseWertNach(const QString& pdfText, const QString& caption) {
    static const QStringList captions = {QStringLiteral("Transaktion:"), QStringLiteral("Start:"), QStringLiteral("Ende:"),
                                         QStringLiteral("Signaturzähler:"), QStringLiteral("Zeitformat:"), QStringLiteral("Algorithmus:"),
                                         QStringLiteral("S/NKasse:"), QStringLiteral("Signatur:")};
    const QString t = OhneLeerraum(pdfText);
    const QString c = OhneLeerraum(caption);
    const qsizetype von = t.indexOf(c);
    if (von < 0)
        return QString();
    qsizetype bis = t.size();
    for (const QString& n : captions) {
        const qsizetype i = t.indexOf(n, von + c.size());
        if (i >= 0 && i < bis)
            bis = i;
    }
    return t.mid(von + c.size(), bis - von - c.size());
}

// A time of the TSE block ("2026-12-15T09:00:00.000Z").
inline QDateTime TseZeit(const QString& text) {
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
    t.setTimeZone(QTimeZone::utc());
    return t;
}

// The TSE block of one printed receipt (`text` as pdftotext reads it) against what it must show: every value of
// the receipt's stored code `qr` whole and in its place, the TSE's `seriennummer`, the transaction number
// `transaktion` and signature counter `zaehler` as the outside record (the DSFinV-K export) has them, and a
// start not after the end.
inline void PruefeTseBlock(const QString& text, const QString& qr, const QString& seriennummer, const QString& transaktion,
                           const QString& zaehler) {
    EXPECT_TRUE(OhneLeerraum(text).contains(ErwarteterTseBlock(qr, seriennummer))) << text.toStdString();
    EXPECT_EQ(TseWertNach(text, QStringLiteral("S/N Kasse:")), seriennummer);
    EXPECT_EQ(TseWertNach(text, QStringLiteral("Transaktion:")), transaktion);
    EXPECT_EQ(TseWertNach(text, QStringLiteral("Signaturzähler:")), zaehler);
    const QDateTime start = TseZeit(TseWertNach(text, QStringLiteral("Start:")));
    const QDateTime ende = TseZeit(TseWertNach(text, QStringLiteral("Ende:")));
    ASSERT_TRUE(start.isValid() && ende.isValid()) << text.toStdString();
    EXPECT_LE(start, ende);
}

// A TSE receipt's code as long as they come: transaction 123456, counter 987654, a P-384 signature of 128 Base64
// characters (with "/" and "+"), and the serial of 64 hexadecimal digits of its TSE.
struct TLangerTseCode {
    QString Seriennummer = QStringLiteral("3A6F0C9B12D4E85F7A0B1C2D3E4F5061728394A5B6C7D8E9F00112233445566778");
    QString Qr;
};
inline TLangerTseCode LangerTseCode(const QString& prozessdaten, qint64 start) {
    TLangerTseCode c;
    c.Qr = TseQrText({QStringLiteral("KASSE1"), prozessdaten, 123456, 987654, start, start + 7, QStringLiteral("ecdsa-plain-SHA384"),
                      QStringLiteral("MGQCMHbXk9+/Zq2Lw1VtYH7n0pR8sJ3aE5fG6hI7jK8lM9nO0pQ1rS2tU3vW4xY5zA6bC7dE8fG9hI0jK1lM2nO3pQ4rS5tU6vW7xY8zA9bC0dE1fG2"
                                     "hI3jK4lM5nO6pQ7rS8=="),
                      QStringLiteral("BHhWOeisRpPBTGQ1W4VUH95TXx2GARf8e2NYZXJ1ZkQ8g8Fw4E2bTXK2cN0nq2Qy7x7D4pIUHe0LQGdbKZ6yUpu")});
    return c;
}

// One stored receipt with the code `code`, printed with the shipped roll layout `vorlage` (a file of "Reports")
// on a roll of 80 and of 58 mm (the layout's paper width set to the roll, as a shop with a narrow printer does)
// and with the A4 layout: `drucke(druck, format)` prints it to the printer `druck`, whose pages are recorded here;
// `text(format)` gives what pdftotext reads from its PDF. The TSE block lies on the paper, over nothing, every
// text whole in its element, and reads back value by value.
inline void PruefeTseBlockAufJedemPapier(const QString& vorlage, const std::function<bool(const TKassenDruck&, const QString&)>& drucke,
                                         const std::function<QString(const QString&)>& text, const TLangerTseCode& code) {
    const TReportTemplate rolle = LoadReportTemplate(QStringLiteral(RV_SOURCE_DIR "/Reports/") + vorlage);
    const struct {
        const char* format;
        double breite;
    } papiere[] = {{"BON", 80}, {"BON", 58}, {"A4", 210}};
    for (const auto& papier : papiere) {
        SCOPED_TRACE(papier.breite);
        const QString format = QLatin1String(papier.format);
        if (format == QLatin1String("BON")) {
            TReportTemplate t = rolle;
            t.page.width = papier.breite;
            SaveReportTemplate(t, ReportTemplatePath(vorlage));
        }
        QList<TReportPage> seiten;
        const TDruckerAusgabe vorher = SetDruckerAusgabe([&](const TReportDocument& doc, const TReport&) { seiten = doc.pages; });
        TKassenDruck d;
        d.Drucker = QStringLiteral("Bondrucker");
        EXPECT_TRUE(drucke(d, format));
        SetDruckerAusgabe(vorher);
        ASSERT_EQ(seiten.size(), 1);
        EXPECT_DOUBLE_EQ(seiten[0].width, papier.breite);
        const QStringList fehler = TseBlockFehler(seiten[0]);
        EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
        const QString gelesen = text(format);
        EXPECT_TRUE(OhneLeerraum(gelesen).contains(ErwarteterTseBlock(code.Qr, code.Seriennummer))) << gelesen.toStdString();
        EXPECT_EQ(TseWertNach(gelesen, QStringLiteral("Transaktion:")), QStringLiteral("123456"));
        EXPECT_EQ(TseWertNach(gelesen, QStringLiteral("Signaturzähler:")), QStringLiteral("987654"));
        EXPECT_EQ(TseWertNach(gelesen, QStringLiteral("Zeitformat:")), QStringLiteral("unixTime"));
    }
}

// The storno of receipt `storniert` in `tabelle` and the line its print must carry: "Storno zu " with the number
// as the till prints its numbers (`nummerText`: "Re-Nr.: ", "Beleg Nr.: ") and the cancelled receipt's time.
struct TStornoBezug {
    int Storno = 0;
    QString Zeile;
};
inline TStornoBezug ErwarteterStorno(const QString& tabelle, const QString& nummerText, int storniert) {
    TStornoBezug b;
    TQuery q(MainDb(), QStringLiteral("select max(Barverkauf_nr) as N from ") + tabelle + QStringLiteral(" where Hinweis = :h"));
    q.Param(QStringLiteral("h"), QString(kStornoHinweis + QString::number(storniert))).Open();
    b.Storno = q.AsInteger(QStringLiteral("N"));
    TQuery zeit(MainDb(), QStringLiteral("select min(Erfassung) as E from ") + tabelle + QStringLiteral(" where Barverkauf_nr = :n"));
    zeit.Param(QStringLiteral("n"), storniert).Open();
    b.Zeile = QStringLiteral("Storno zu ") + nummerText + QString::number(storniert) + QStringLiteral(" vom ") +
              zeit.AsDateTime(QStringLiteral("E")).toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    return b;
}
