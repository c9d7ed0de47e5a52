// The wizards' file sources beyond text, XML, workbooks and HTML: dBase and FoxPro tables with their memo
// files, Paradox tables, Lotus 1-2-3 and Quattro Pro sheets, SPSS data files and calendars. Each is read from
// a file its own writer made (importquellen_beispiele.h, importassistent/erzeuge.py) and imported by both
// wizards and the form.
#include "exchange/importassistent.h"
#include "exchange/importquelle_intern.h"
#include "exchange/importquelle_paradox.h"
#include "exchange/importquelle_spss.h"
#include "exchange/importassistent_dbtest.h"
#include "exchange/importassistent_hilfen.h"
#include "importquellen_beispiele.h"

#include "exchange/exchange_instances.h"
#include "exchange/frm_importassistent.h"
#include "core/rules/kindprozess.h"

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/session.h"
#include "core/startup.h"
#include "support/fenstergeometrie.h"
#include "support/rulesdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QWheelEvent>
#include <QtEndian>

namespace {

QByteArray Fixture(const QString& name) {
    QFile f(QStringLiteral(RV_IMPORTASSISTENT_DIR "/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

using importhilfen::Artikeltypen;
using importhilfen::Refusal;
using importhilfen::TGelesen;

TGelesen Lies(const QByteArray& bytes, TImportQuellformat format, const QByteArray& beidatei = QByteArray(), int tabelle = 1) {
    TImportQuellOptionen o;
    o.Tabelle = tabelle;
    o.Beidatei = [beidatei](const QString&) { return beidatei; };
    return importhilfen::Lies(bytes, format, o);
}

// The article master's columns the fixtures' first seven columns go into, in their order.
const QStringList kZiele{"Artikel", "Name_AR", "Preis1", "Lagerbestand", "HilfString1", "HilfDouble1", "Anlagedatum"};

QList<TImportZuordnung> Positionen(int anzahl = 7) {
    QList<TImportZuordnung> z;
    for (int i = 0; i < anzahl; ++i)
        z.append({kZiele.at(i), i});
    return z;
}

// A fixture of the articles in one format: the table, its companion file, the columns its writer named.
struct TArtikeldatei {
    const char* name;
    TImportQuellformat format;
    QString datei;       // as the wizard opens it
    QByteArray bytes;
    QString beiEndung;   // the companion file's ending, empty without one
    QByteArray beidatei;
    QStringList spalten;  // the first seven
    QTime zeit;           // of A102's date: a format that keeps only days gives midnight
};

QList<TArtikeldatei> Artikeldateien() {
    const QStringList dbase{"ARTIKEL", "NAME_AR", "PREIS1", "LAGERBEST", "GRUPPE", "HILFDBL1", "ANLAGE"};
    QByteArray mb;
    const QByteArray db = ParadoxArtikel(mb);
    return {
        {"dBase III", TImportQuellformat::DBase, "artikel.dbf", Fixture("artikel.dbf"), "dbt", Fixture("artikel.dbt"), dbase, QTime(0, 0)},
        {"FoxPro", TImportQuellformat::DBase, "artikel_fox.dbf", Fixture("artikel_fox.dbf"), "fpt", Fixture("artikel_fox.fpt"), dbase, QTime(0, 0)},
        {"Visual FoxPro", TImportQuellformat::DBase, "artikel_vfp.dbf", Fixture("artikel_vfp.dbf"), "fpt", Fixture("artikel_vfp.fpt"), dbase,
         QTime(10, 30)},
        {"Paradox", TImportQuellformat::Paradox, "artikel.db", db, "mb", mb, kZiele, QTime(10, 30)},
        {"Lotus WK1", TImportQuellformat::Lotus, "artikel.wk1", LotusArtikel(0x0406), {}, {}, kZiele, QTime(0, 0)},
        {"Lotus WKS", TImportQuellformat::Lotus, "artikel.wks", LotusArtikel(0x0404), {}, {}, kZiele, QTime(0, 0)},
        {"Lotus WK3", TImportQuellformat::Lotus, "artikel.wk3", Lotus3Artikel(false), {}, {}, kZiele, QTime(10, 30)},
        {"Lotus WK4", TImportQuellformat::Lotus, "artikel.wk4", Lotus3Artikel(true), {}, {}, kZiele, QTime(10, 30)},
        {"Quattro WQ1", TImportQuellformat::Quattro, "artikel.wq1", LotusArtikel(0x5120), {}, {}, kZiele, QTime(0, 0)},
        {"SPSS", TImportQuellformat::Spss, "artikel.sav", SpssArtikel(), {}, {}, kZiele, QTime(10, 30)},
        {"SPSS compressed", TImportQuellformat::Spss, "artikel_z.sav", SpssArtikel(true), {}, {}, kZiele, QTime(10, 30)},
    };
}

// ---- Reading ----

TEST(ImportQuellen, EveryFormatReadsTheArticlesWithUmlautsNumbersAndDates) {
    for (const TArtikeldatei& f : Artikeldateien()) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(ImportQuellformatVonDatei(f.datei), f.format);
        const TGelesen g = Lies(f.bytes, f.format, f.beidatei);
        ASSERT_GE(g.Spalten.size(), 7);
        EXPECT_EQ(g.Spalten.mid(0, 7), f.spalten);
        // The deleted dBase record is not among them.
        ASSERT_EQ(g.Zeilen.size(), 3);
        QList<QVariantMap> w;
        for (const TImportQuellzeile& z : g.Zeilen)
            w << ImportWerte(z, Positionen(), Artikeltypen());
        EXPECT_EQ(w[0].value("Artikel").toString(), QStringLiteral("A100"));
        EXPECT_EQ(w[2].value("Name_AR").toString(), QStringLiteral("Dübel 8 mm"));
        EXPECT_DOUBLE_EQ(w[2].value("Preis1").toDouble(), 1234.5);
        EXPECT_DOUBLE_EQ(w[1].value("Preis1").toDouble(), 0.2);
        EXPECT_DOUBLE_EQ(w[0].value("Lagerbestand").toDouble(), 10);
        EXPECT_EQ(w[0].value("HilfString1").toString(), QStringLiteral("Eisenwaren"));
        EXPECT_EQ(w[2].value("HilfString1").toString(), QString());
        EXPECT_DOUBLE_EQ(w[0].value("HilfDouble1").toDouble(), 5);
        EXPECT_EQ(w[0].value("Anlagedatum").toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        EXPECT_TRUE(w[1].value("Anlagedatum").isNull());
        EXPECT_EQ(w[2].value("Anlagedatum").toDateTime(), QDateTime(QDate(2024, 3, 15), f.zeit));
    }
}

TEST(ImportQuellen, MemosValueLabelsAndSheetsAreReadAsTheirProgramsShowThem) {
    // The memo of the first article, from the memo file in each table's code page.
    for (const TArtikeldatei& f : Artikeldateien()) {
        if (f.beiEndung.isEmpty())
            continue;
        SCOPED_TRACE(f.name);
        const TGelesen g = Lies(f.bytes, f.format, f.beidatei);
        ASSERT_EQ(g.Spalten.size(), 8);
        EXPECT_EQ(g.Zeilen[0].Zellen.value(7).toString(), QStringLiteral("verzinkt, für Holz und Dübel"));
        EXPECT_TRUE(g.Zeilen[1].Zellen.value(7).toString().isEmpty());
        if (f.format == TImportQuellformat::Paradox) {
            EXPECT_EQ(g.Zeilen[2].Zellen.value(7).toString(), QStringLiteral("Größe 8 × 40"));
        }
        // Without the memo file the table is refused, not read with its memos left out.
        EXPECT_TRUE(Refusal([&] { Lies(f.bytes, f.format); }).contains(QStringLiteral("(.") + f.beiEndung + QLatin1Char(')')))
            << Refusal([&] { Lies(f.bytes, f.format); }).toStdString();
    }
    // SPSS: a labelled value is its label.
    const TGelesen spss = Lies(SpssArtikel(), TImportQuellformat::Spss);
    ASSERT_EQ(spss.Spalten.value(7), QStringLiteral("Einheit"));
    EXPECT_EQ(spss.Zeilen[0].Zellen.value(7).toString(), QStringLiteral("Stück"));
    EXPECT_EQ(spss.Zeilen[1].Zellen.value(7).toString(), QStringLiteral("Packung"));
    EXPECT_EQ(SpssDatum(86400.0 * 3 + 3600), QDateTime(QDate(1582, 10, 17), QTime(1, 0)));
    // A portable file: its own number notation (base 30) and a date and time variable.
    const TGelesen por = Lies(SpssPortabel(), TImportQuellformat::Spss);
    EXPECT_EQ(ImportQuellformatVonDatei(QStringLiteral("ALT.POR")), TImportQuellformat::Spss);
    ASSERT_EQ(por.Spalten, (QStringList{"ARTIKEL", "PREIS1", "ANLAGE"}));
    ASSERT_EQ(por.Zeilen.size(), 2);
    EXPECT_EQ(por.Zeilen[1].Zellen.value(0).toString(), QStringLiteral("A102"));
    EXPECT_DOUBLE_EQ(por.Zeilen[1].Zellen.value(1).toDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(por.Zeilen[0].Zellen.value(1).toDouble(), 1.5);
    EXPECT_EQ(por.Zeilen[1].Zellen.value(2).toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    // A sheet file has one sheet: another one is refused naming how many there are.
    EXPECT_EQ(Refusal([] { Lies(LotusArtikel(0x0406), TImportQuellformat::Lotus, {}, 2); }),
              QStringLiteral("Die Datei enthält nur ein Tabellenblatt, nicht Blatt 2."));
}

TEST(ImportQuellen, ParadoxMemosComeFromTheRecordOrEitherKindOfBlock) {
    // pxlib keeps a memo as short as the record's share of it there alone, a short one among up to 64 in a
    // shared block, a long one in a block of its own.
    const QByteArray lang = QByteArray("Lieferbedingungen: ").repeated(300);
    QByteArray mb;
    const QByteArray db = ParadoxMemos({"kurz", "Gr\xf6\xdf" "e 8, f\xfc" "r Holz und D\xfc" "bel", lang, {}}, mb);
    const TGelesen g = Lies(db, TImportQuellformat::Paradox, mb);
    ASSERT_EQ(g.Spalten, (QStringList{"Nr", "Text"}));
    ASSERT_EQ(g.Zeilen.size(), 4);
    EXPECT_EQ(g.Zeilen[0].Zellen.value(1).toString(), QStringLiteral("kurz"));
    EXPECT_EQ(g.Zeilen[1].Zellen.value(1).toString(), QStringLiteral("Größe 8, für Holz und Dübel"));
    EXPECT_EQ(g.Zeilen[2].Zellen.value(1).toString(), QString::fromLatin1(lang));
    EXPECT_TRUE(g.Zeilen[3].Zellen.value(1).isNull());
    // A memo short enough for the record needs no blob file.
    QByteArray leer;
    const QByteArray nurKurz = ParadoxMemos({"kurz"}, leer);
    EXPECT_EQ(Lies(nurKurz, TImportQuellformat::Paradox).Zeilen.value(0).Zellen.value(1).toString(), QStringLiteral("kurz"));

    // A blob file that does not hold the memos where their fields say is refused as a whole.
    const qsizetype geteilt = mb.indexOf("Gr\xf6\xdf");
    const qsizetype eigener = mb.indexOf("Lieferbedingungen");
    ASSERT_GT(geteilt, 4096);
    ASSERT_GT(eigener, geteilt);
    auto geaendert = [&](qsizetype stelle, char wert) {
        QByteArray m = mb;
        m[stelle] = wert;
        return m;
    };
    const qsizetype block3 = geteilt / 4096 * 4096, block2 = eigener - 9;
    struct Fall {
        const char* name;
        QByteArray mb;
        const char* meldung;
    } faelle[] = {
        {"no blob file", {}, "Zur Paradox-Tabelle fehlt ihre Memodatei (.mb)"},
        {"cut short", mb.left(eigener + 100), "Die Memodatei der Paradox-Tabelle (.mb) ist beschädigt: ein Memo reicht über das Ende"},
        {"cut before the blocks", mb.left(4096), "Die Memodatei der Paradox-Tabelle (.mb) ist beschädigt: ein Memo steht außerhalb"},
        {"a free block", geaendert(block3, 4), "Die Memodatei der Paradox-Tabelle (.mb) ist beschädigt: ein Memoverweis zeigt auf keinen Memoblock"},
        {"the single block's length", geaendert(block2 + 3, 1), "Die Memodatei der Paradox-Tabelle (.mb) ist beschädigt: ein Memoblock passt nicht"},
        {"the shared block's table", QByteArray(mb).replace(block3 + 12, 64 * 5, QByteArray(64 * 5, '\0')),
         "Die Memodatei der Paradox-Tabelle (.mb) ist beschädigt: ein Memoblock passt nicht"},
    };
    for (const Fall& f : faelle) {
        const QString m = Refusal([&] { Lies(db, TImportQuellformat::Paradox, f.mb); });
        EXPECT_TRUE(m.startsWith(QString::fromUtf8(f.meldung))) << f.name << ": " << m.toStdString();
    }
    // The field as the child hands it over: code page, the memo's first 10 bytes, place, length, change number.
    auto feld = [](quint32 ort, quint32 laenge) {
        QByteArray f("\xe4\x04" "0123456789", 12);
        f += QByteArray(10, '\0');
        qToLittleEndian<quint32>(ort, f.data() + 12);
        qToLittleEndian<quint32>(laenge, f.data() + 16);
        return f;
    };
    EXPECT_EQ(ParadoxMemo(feld(0, 4), {}), QStringLiteral("0123"));
    EXPECT_TRUE(Refusal([&] { ParadoxMemo(feld(0x1000, 2 * 1024 * 1024), mb); })
                    .startsWith(QStringLiteral("Ein Memo der Paradox-Tabelle ist länger als 1 MB")));
    EXPECT_TRUE(Refusal([&] { ParadoxMemo(feld(0x1000 | 64, 20), mb); }).contains(QStringLiteral("zeigt auf keinen Eintrag")));
    EXPECT_TRUE(Refusal([&] { ParadoxMemo(feld(0x0000 | 0xFF, 20), mb); }).contains(QStringLiteral("steht außerhalb")));
}

// A dBase table of one character field "NAME" and the records given, its code page byte `sprachtreiber`.
QByteArray DBaseTabelle(quint8 version, quint8 sprachtreiber, const QList<QByteArray>& saetze, int laenge = 20) {
    QByteArray b(32, '\0');
    b[0] = char(version);
    qToLittleEndian<quint32>(quint32(saetze.size()), b.data() + 4);
    qToLittleEndian<quint16>(quint16(32 + 32 + 1), b.data() + 8);
    qToLittleEndian<quint16>(quint16(1 + laenge), b.data() + 10);
    b[29] = char(sprachtreiber);
    QByteArray feld(32, '\0');
    feld.replace(0, 4, "NAME");
    feld[11] = 'C';
    feld[16] = char(laenge);
    b += feld;
    b += '\x0d';
    for (const QByteArray& s : saetze)
        b += s.left(laenge + 1).leftJustified(laenge + 1, ' ');
    b += '\x1a';
    return b;
}

TEST(ImportQuellen, ADBaseTableIsReadInTheCodePageItsHeaderNames) {
    struct Fall {
        quint8 sprachtreiber;
        QByteArray name;
    } faelle[] = {
        {0x01, " D\x81" "bel Gr\x94\xe1" "e"},  // 437
        {0x02, " D\x81" "bel Gr\x94\xe1" "e"},  // 850
        {0x00, " D\x81" "bel Gr\x94\xe1" "e"},  // none: 850
        {0x03, " D\xfc" "bel Gr\xf6\xdf" "e"},  // 1252
        {0xC8, " D\xfc" "bel Gr\xf6\xdf" "e"},  // 1250
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(int(f.sprachtreiber));
        const TGelesen g = Lies(DBaseTabelle(0x03, f.sprachtreiber, {f.name, "*Gelöscht"}), TImportQuellformat::DBase);
        ASSERT_EQ(g.Zeilen.size(), 1);
        EXPECT_EQ(g.Zeilen[0].Zellen.value(0).toString(), QStringLiteral("Dübel Größe"));
        EXPECT_EQ(g.Zeilen[0].Nummer, 1);
    }
}

TEST(ImportQuellen, BrokenFilesOfEveryFormatAreRefusedWithTheirMessage) {
    QByteArray mb;
    const QByteArray db = ParadoxArtikel(mb);
    const QByteArray dbf = Fixture("artikel.dbf");
    QByteArray zuVieleSaetze = dbf;
    qToLittleEndian<quint32>(1000, zuVieleSaetze.data() + 4);
    QByteArray feldAusserhalb = DBaseTabelle(0x03, 0x03, {" x"});
    feldAusserhalb[32 + 16] = char(200);
    QByteArray memoAusserhalb = dbf;
    // The first record's memo block number points far beyond the memo file.
    const qsizetype memo = memoAusserhalb.indexOf("20240301         1");
    ASSERT_GT(memo, 0);
    memoAusserhalb.replace(memo + 8, 10, "    999999");
    // The first data block names itself as the next one: pxlib would follow it without end.
    QByteArray kreis = db;
    kreis[2048] = 1;
    kreis[2049] = 0;
    QByteArray tief = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (int i = 0; i < 40; ++i)
        tief += "BEGIN:VEVENT\r\n";
    // Calendars cut off inside an entry: the vCalendar parser would wait for the rest until its time ran out.
    const QByteArray vcs = KalenderVcs(), ics = KalenderIcs();
    const QByteArray vcsAb = vcs.left(vcs.indexOf("END:VEVENT") - 6), icsAb = ics.left(ics.lastIndexOf("END:VTODO"));
    struct Fall {
        const char* name;
        QByteArray bytes;
        TImportQuellformat format;
        QByteArray beidatei;
        const char* meldung;
    } faelle[] = {
        {"text as dBase", "Artikel;Name\r\n", TImportQuellformat::DBase, {}, "Die Datei ist keine lesbare dBase-Tabelle (.dbf)."},
        {"dBase cut short", dbf.left(300), TImportQuellformat::DBase, {}, "Die dBase-Tabelle (.dbf) ist beschädigt: der Kopf nennt"},
        {"dBase with more records than it holds", zuVieleSaetze, TImportQuellformat::DBase, {}, "Die dBase-Tabelle (.dbf) ist beschädigt"},
        {"dBase field beyond the record", feldAusserhalb, TImportQuellformat::DBase, {}, "Die dBase-Tabelle (.dbf) ist beschädigt: das Feld"},
        {"dBase memo beyond its file", memoAusserhalb, TImportQuellformat::DBase, Fixture("artikel.dbt"),
         "Die dBase-Tabelle (.dbf) ist beschädigt: ein Memo steht außerhalb"},
        {"dBase 7", DBaseTabelle(0x04, 0x03, {" x"}), TImportQuellformat::DBase, {}, "Die dBase-Tabelle hat das Format von dBase 7"},
        {"Paradox cut short", db.left(1000), TImportQuellformat::Paradox, mb, "Die Datei ist keine lesbare Paradox-Tabelle (.db)."},
        {"text as Paradox", QByteArray(4096, 'x'), TImportQuellformat::Paradox, {}, "Die Datei ist keine lesbare Paradox-Tabelle (.db)."},
        {"Paradox blocks in a circle", kreis, TImportQuellformat::Paradox, mb, "Die Datei ist keine lesbare Paradox-Tabelle (.db)."},
        {"text as Lotus", "Artikel;Name\r\n", TImportQuellformat::Lotus, {}, "Die Datei ist keine lesbare Lotus-1-2-3-Tabelle."},
        {"Quattro as Lotus", LotusArtikel(0x5120), TImportQuellformat::Lotus, {}, "Die Datei ist keine lesbare Lotus-1-2-3-Tabelle."},
        {"Lotus cut short", LotusArtikel(0x0406).left(3), TImportQuellformat::Lotus, {}, "Die Datei ist keine lesbare Lotus-1-2-3-Tabelle."},
        {"text as Quattro", "Artikel;Name\r\n", TImportQuellformat::Quattro, {}, "Die Datei ist keine lesbare Quattro-Pro-Tabelle."},
        {"SPSS cut short", SpssArtikel().left(600), TImportQuellformat::Spss, {}, "Die Datei ist keine lesbare SPSS-Datei (.sav, .por)"},
        {"text as SPSS", "$FL2 nichts", TImportQuellformat::Spss, {}, "Die Datei ist keine lesbare SPSS-Datei (.sav, .por)"},
        {"text as calendar", "Artikel;Name\r\n", TImportQuellformat::Kalender, {}, "Die Datei ist keine lesbare Kalenderdatei (.ics, .vcs)."},
        {"calendar nested 41 deep", tief, TImportQuellformat::Kalender, {}, "Die Kalenderdatei schachtelt ihre Einträge tiefer als 32 Stufen"},
        {"vCalendar cut off", vcsAb, TImportQuellformat::Kalender, {}, "Die Kalenderdatei ist unvollständig"},
        {"iCalendar cut off", icsAb, TImportQuellformat::Kalender, {}, "Die Kalenderdatei ist unvollständig"},
    };
    for (const Fall& f : faelle) {
        QElapsedTimer uhr;
        uhr.start();
        const QString m = Refusal([&] { Lies(f.bytes, f.format, f.beidatei); });
        EXPECT_TRUE(m.startsWith(QString::fromUtf8(f.meldung))) << f.name << ": " << m.toStdString();
        // what a file quotes of its broken bytes stays out of the message
        for (QChar c : m)
            EXPECT_TRUE(c.isPrint() && c != QChar::ReplacementCharacter) << f.name << ": " << m.toStdString();
        // a cut-off calendar is refused from its text, before a reader could run into its time limit
        if (QByteArray(f.name).endsWith("cut off")) {
            EXPECT_LT(uhr.elapsed(), 1000) << f.name;
        }
    }
}

// An SPSS file whose header time holds a byte of another code page ("17:27\xB739"): the refusal names the
// reason in plain text, never the byte.
TEST(ImportQuellen, AnSpssFileWithABrokenHeaderIsRefusedWithoutItsRawBytes) {
    QByteArray sav = SpssArtikel();
    ASSERT_TRUE(sav.startsWith("$FL2"));
    // $FL2, product (60), layout, case size, compression, weight, cases (4 each), bias (8), date (9), time (8)
    const int zeit = 4 + 60 + 5 * 4 + 8 + 9;
    ASSERT_EQ(sav.at(zeit + 2), ':');
    sav[zeit + 5] = char(0xB7);
    const QString m = Refusal([&] { Lies(sav, TImportQuellformat::Spss); });
    EXPECT_TRUE(m.startsWith(QStringLiteral("Die Datei ist keine lesbare SPSS-Datei (.sav, .por)"))) << m.toStdString();
    for (QChar c : m)
        EXPECT_TRUE(c.isPrint() && c != QChar::ReplacementCharacter) << m.toStdString();
}

// ---- Calendars ----

QVariant Zelle(const TGelesen& g, int zeile, const QString& spalte) {
    const int k = int(g.Spalten.indexOf(spalte));
    return k < 0 ? QVariant(QStringLiteral("<no column %1>").arg(spalte)) : g.Zeilen.value(zeile).Zellen.value(k);
}

TEST(ImportQuellen, ACalendarGivesARowForEachAppointmentAndTask) {
    struct Fall {
        const char* name;
        QByteArray bytes;
        QString teilnehmer;
    } faelle[] = {
        {"iCalendar", KalenderIcs(), QStringLiteral("joerg@example.org, Anna Huber <anna@example.org>")},
        // vCalendar 1.0 names its attendees without a name of their own.
        {"vCalendar 1.0", KalenderVcs(), QStringLiteral("joerg@example.org, anna@example.org")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(ImportQuellformatVonDatei(QStringLiteral("termine.ICS")), TImportQuellformat::Kalender);
        const TGelesen g = Lies(f.bytes, TImportQuellformat::Kalender);
        EXPECT_EQ(g.Spalten.mid(0, 4), (QStringList{"Art", "SUMMARY", "DTSTART", "DTEND"}));
        ASSERT_EQ(g.Zeilen.size(), 3);
        EXPECT_EQ(Zelle(g, 0, "Art").toString(), QStringLiteral("Termin"));
        EXPECT_EQ(Zelle(g, 2, "Art").toString(), QStringLiteral("Aufgabe"));
        EXPECT_EQ(Zelle(g, 0, "SUMMARY").toString(), QStringLiteral("Müller Jörg"));
        EXPECT_EQ(Zelle(g, 2, "SUMMARY").toString(), QStringLiteral("Weiß Ömer"));
        EXPECT_EQ(Zelle(g, 1, "LOCATION").toString(), QStringLiteral("Wien"));
        // Quoted-printable and iCalendar's escapes undone, the line break kept.
        EXPECT_EQ(Zelle(g, 0, "DESCRIPTION").toString(), QStringLiteral("Beratung, Küche\nzweiter Termin"));
        // A time in UTC comes in as the local time it is.
        EXPECT_EQ(Zelle(g, 0, "DTSTART").toDateTime(), QDateTime(QDate(2024, 5, 6), QTime(8, 0), Qt::UTC).toLocalTime());
        EXPECT_EQ(Zelle(g, 0, "ATTENDEE").toString(), f.teilnehmer);
        EXPECT_EQ(Zelle(g, 2, "UID").toString(), QStringLiteral("t3@rv"));
    }
    // A "ÿ" of Latin-1 is the byte the vCalendar parser takes for the end of its input.
    const TGelesen ff = Lies("BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nSUMMARY;CHARSET=ISO-8859-1:L'Ha\xff-les-Roses\r\n"
                             "DESCRIPTION;CHARSET=ISO-8859-1;QUOTED-PRINTABLE:Stra=DFe \xff\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                             TImportQuellformat::Kalender);
    EXPECT_EQ(Zelle(ff, 0, "SUMMARY").toString(), QStringLiteral("L'Haÿ-les-Roses"));
    EXPECT_EQ(Zelle(ff, 0, "DESCRIPTION").toString(), QStringLiteral("Straße ÿ"));
    const TGelesen ics = Lies(KalenderIcs(), TImportQuellformat::Kalender);
    EXPECT_EQ(Zelle(ics, 0, "X-RV-KUNDENART").toString(), QStringLiteral("Stammkunde"));
    EXPECT_EQ(Zelle(ics, 2, "DUE").toDateTime(), QDateTime(QDate(2024, 5, 10), QTime(9, 15), Qt::UTC).toLocalTime());
}

// A library that loops refuses the file within its time; a small file gets seconds, the biggest one the
// wizards read over three times what pxlib and libical need for it.
TEST(ImportQuellen, AChildThatRunsBeyondItsTimeRefusesTheFile) {
    EXPECT_EQ(ImportKindSekunden(0), 2);
    EXPECT_EQ(ImportKindSekunden(18 * 1024), 3);
    EXPECT_EQ(ImportKindSekunden(kImportassistentMaxDatei), 34);
    TZeilensammler sammler(false, {}, {});
    const QString m = Refusal([&] {
        LiesImKind({}, QStringLiteral("kaputt"),
                   [](const QByteArray&, TKindAusgabe&) {
                       volatile quint64 runden = 0;
                       for (;;)
                           runden = runden + 1;
                   },
                   sammler);
    });
    EXPECT_EQ(m, QStringLiteral("Das Lesen der Importdatei hat länger als 2 Sekunden gedauert; die Datei wird als beschädigt abgewiesen."));
}

// ---- The wizards, on every database ----

class ImportQuellenDb : public ImportDbTest {
protected:
    // The fixture and its companion file in the program folder, as a user keeps them.
    QString Ablegen(const TArtikeldatei& f) {
        const QString d = home->file(f.datei);
        SchreibeDatei(d, f.bytes);
        if (!f.beiEndung.isEmpty())  // as DOS wrote it: "ARTIKEL.DBT"
            SchreibeDatei(d.left(d.lastIndexOf(QLatin1Char('.')) + 1) + f.beiEndung.toUpper(), f.beidatei);
        return d;
    }
    QVariant Wert(const QString& artikel, const QString& spalte) {
        TQuery q(Db(), QStringLiteral("select * from Artikelstamm where Artikel = :p"));
        q.Param(QStringLiteral("p"), artikel).Open();
        return q.IsEmpty() ? QVariant() : q.Field(spalte);
    }
};

TEST_P(ImportQuellenDb, ArticlesOfEveryFormatComeInWithTheWizardsChecksAndStamps) {
    for (const TArtikeldatei& f : Artikeldateien()) {
        SCOPED_TRACE(f.name);
        TQuery(Db(), QStringLiteral("delete from Artikelstamm where Artikel <> 'VORLAGE'")).ExecSQL();
        TQuery(Db(), QStringLiteral("delete from Artikelgruppen where Artikelgruppe <> 7")).ExecSQL();
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "A101"}, {"Name_AR", "Alt"}, {"Artikelgruppe", 7}});
        TImportassistentAuftrag a = ImportassistentAusSession(false);
        a.Datei = Ablegen(f);
        a.Format = f.format;
        a.Vorlageartikel = QStringLiteral("VORLAGE");
        a.Zuordnung = Positionen();
        if (!f.beiEndung.isEmpty())
            a.Zuordnung.append({QStringLiteral("Beschreibung_AR"), 7});

        // Without the right nothing is written.
        a.Recht = false;
        EXPECT_FALSE(ArtikelimportAssistent(a, Db()).Ausgefuehrt);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm")), 2);
        a.Recht = true;

        const TImportassistentErgebnis e = ArtikelimportAssistent(a, Db());
        ASSERT_TRUE(e.Ausgefuehrt) << e.Fehler.join(QLatin1Char('\n')).toStdString();
        // The article the firm has keeps its row.
        EXPECT_EQ(e.Angefuegt, 2);
        EXPECT_EQ(e.Vorhanden, 1);
        EXPECT_EQ(Wert("A101", "Name_AR").toString(), QStringLiteral("Alt"));
        EXPECT_EQ(Wert("A102", "Name_AR").toString(), QStringLiteral("Dübel 8 mm"));
        EXPECT_DOUBLE_EQ(Wert("A102", "Preis1").toDouble(), 1234.5);
        EXPECT_DOUBLE_EQ(Wert("A100", "Lagerbestand").toDouble(), 15);
        EXPECT_DOUBLE_EQ(Wert("A102", "Lagerbestand").toDouble(), 5);
        EXPECT_EQ(DateTimeFromVariant(Wert("A102", "Anlagedatum")), QDateTime(QDate(2024, 3, 15), f.zeit));
        EXPECT_EQ(Wert("A100", "Artikelgruppe").toInt(), 8);  // "Eisenwaren", made by the import
        EXPECT_EQ(Wert("A102", "Artikelgruppe").toInt(), 7);
        EXPECT_EQ(Wert("A102", "Suchbegriff").toString(), QStringLiteral("Dübel 8 mm"));
        EXPECT_EQ(Wert("A102", "BenutzerSession").toString(), QStringLiteral("SITZUNG42"));
        EXPECT_EQ(Wert("A102", "Benutzer").toString(), QStringLiteral("tester"));
        if (!f.beiEndung.isEmpty()) {
            EXPECT_EQ(Wert("A100", "Beschreibung_AR").toString(), QStringLiteral("verzinkt, für Holz und Dübel"));
        }

        // A damaged file of the format imports nothing and says why.
        TQuery(Db(), QStringLiteral("delete from Artikelstamm where Artikel like 'A1%'")).ExecSQL();
        SchreibeDatei(a.Datei, f.bytes.left(f.bytes.size() / 3));
        prompts->seen.clear();
        const TImportassistentErgebnis kaputt = ArtikelimportAssistent(a, Db());
        EXPECT_FALSE(kaputt.Ausgefuehrt);
        EXPECT_TRUE(prompts->SawText(QStringLiteral("Ein Fehler ist aufgetreten .Daten werden zurückgesetzt.")));
        EXPECT_TRUE(kaputt.Fehler.value(0).contains(QStringLiteral("Die Datei ist keine lesbare")) ||
                    kaputt.Fehler.value(0).contains(QStringLiteral("beschädigt")))
            << kaputt.Fehler.value(0).toStdString();
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("Artikel like 'A1%'")), 0);
    }
}

TEST_P(ImportQuellenDb, CustomersComeInFromACalendar) {
    InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 0}, {"Name_KU", "Vorlage"}, {"Kundengruppe", 3}, {"Land", 40}});
    for (const auto& [name, inhalt] : {std::pair{"termine.vcs", KalenderVcs()}, std::pair{"termine.ics", KalenderIcs()}}) {
        SCOPED_TRACE(name);
        TQuery(Db(), QStringLiteral("delete from Kundenstamm where Kunde > 0")).ExecSQL();
        const QString d = home->file(QString::fromLatin1(name));
        SchreibeDatei(d, inhalt);
        TImportassistentAuftrag a = ImportassistentAusSession(true);
        a.Datei = d;
        a.Format = ImportQuellformatVonDatei(d);
        const QStringList spalten = ImportassistentQuellSpalten(a);
        a.Zuordnung = {{"Name_KU", int(spalten.indexOf("SUMMARY"))}, {"Ort", int(spalten.indexOf("LOCATION"))},
                       {"Anlagedatum", int(spalten.indexOf("DTSTART"))}};
        const TImportassistentErgebnis e = KundenimportAssistent(a, Db());
        ASSERT_TRUE(e.Ausgefuehrt) << e.Fehler.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(e.Angefuegt, 3);
        TQuery q(Db(), QStringLiteral("select * from Kundenstamm where Firma = 1 and Kunde > 0 order by Kunde"));
        q.Open();
        QStringList namen, orte;
        for (; !q.Eof(); q.Next()) {
            namen << q.AsString(QStringLiteral("Name_KU"));
            orte << q.AsString(QStringLiteral("Ort"));
            EXPECT_EQ(q.AsInteger(QStringLiteral("Rechnungsempfaenger")), q.AsInteger(QStringLiteral("Kunde")));
            EXPECT_EQ(q.AsInteger(QStringLiteral("Kundengruppe")), 3);
        }
        EXPECT_EQ(namen, (QStringList{"Müller Jörg", "Huber Anna", "Weiß Ömer"}));
        EXPECT_EQ(orte, (QStringList{"Graz", "Wien", "Linz"}));
    }
}

// A new owner's way: the file chosen in the form, its format by its ending, the columns read and mapped by
// name where they match, the import started; the page fits both screens.
TEST_P(ImportQuellenDb, TheFormImportsADBaseTableWithItsMemos) {
    RegisterExchangeInstances();
    ASSERT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_artikelimport")));
    ASSERT_TRUE(frm_artikelimport);
    Tfrm_artikelimport& f = *frm_artikelimport;
    EXPECT_EQ(f.cb_format->count(), int(ImportQuellformate().size()));
    const TArtikeldatei fox = Artikeldateien().at(1);
    const QString d = Ablegen(fox);
    // The path typed in, not chosen: its ending chooses the format all the same.
    f.ed_datei->setText(d);
    Q_EMIT f.ed_datei->editingFinished();
    EXPECT_EQ(f.cb_format->currentText(), QStringLiteral("dBase / FoxPro (.dbf)"));
    // A table names its columns itself: no title row, no separator, no table number.
    EXPECT_FALSE(f.cb_titelzeile->isEnabled());
    EXPECT_FALSE(f.ed_trennzeichen->isEnabled());
    EXPECT_FALSE(f.ed_tabelle->isEnabled());
    f.btn_spaltenClick();
    ASSERT_EQ(f.gr_zuordnung->rowCount(), 8);
    EXPECT_EQ(f.gr_zuordnung->item(7, 0)->text(), QStringLiteral("TEXT"));
    QApplication::processEvents();
    // The window as it opens (fitting a 1024 x 768 screen) shows six of the table's columns in the mapping at once.
    EXPECT_GE(f.gr_zuordnung->viewport()->height() / f.gr_zuordnung->rowHeight(0), 6) << f.width() << "x" << f.height();
    const QStringList ziele = kZiele + QStringList{QStringLiteral("Beschreibung_AR")};
    for (int i = 0; i < 8; ++i) {
        auto* ziel = qobject_cast<QComboBox*>(f.gr_zuordnung->cellWidget(i, 1));
        ziel->setCurrentIndex(ziel->findText(ziele.at(i)));
    }
    // The mouse wheel passing over a field of the mapping leaves the field as it is.
    auto* preis = qobject_cast<QComboBox*>(f.gr_zuordnung->cellWidget(2, 1));
    QWheelEvent rad(QPointF(5, 5), preis->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
    QApplication::sendEvent(preis, &rad);
    EXPECT_EQ(preis->currentText(), QStringLiteral("Preis1"));
    f.ed_artikel->setText(QStringLiteral("VORLAGE"));
    f.btn_calculateClick();
    EXPECT_EQ(f.me_errors->count(), 0);
    EXPECT_EQ(f.gr_kunden->rowCount(), 3);
    EXPECT_EQ(Wert("A100", "Beschreibung_AR").toString(), QStringLiteral("verzinkt, für Holz und Dübel"));
    // Once more: only new records are appended, and the form says why nothing came in.
    f.btn_calculateClick();
    ASSERT_EQ(f.me_errors->count(), 1);
    EXPECT_EQ(f.me_errors->item(0)->text(), QStringLiteral("3 Zeilen nicht importiert: ihre Datensätze sind schon vorhanden."));
    EXPECT_EQ(f.gr_kunden->rowCount(), 3);
    // A sheet file chooses its sheet; the page fits both screens with either format.
    f.cb_format->setCurrentIndex(int(TImportQuellformat::Lotus));
    EXPECT_TRUE(f.ed_tabelle->isEnabled());
    EXPECT_TRUE(f.cb_titelzeile->isEnabled());
    EXPECT_EQ(fenstergeometrie::JedeGroesse(&f, QStringLiteral("artikelimport")), QStringList());
    f.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A large calendar, read by libical in a child process for seconds: the window stays answerable meanwhile, its
// other controls rest, it says how long the reading runs, and "Abbrechen" stops the child; the window then says
// the reading was stopped and is ready for the next.
TEST_P(ImportQuellenDb, TheFormShowsTheReadingOfALargeFileAndStopsItOnAbbrechen) {
    RegisterExchangeInstances();
    ASSERT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_kundenimport")));
    ASSERT_TRUE(frm_kundenimport);
    Tfrm_kundenimport& f = *frm_kundenimport;
    const QString d = home->file(QStringLiteral("gross.ics"));
    const QByteArray einZeile(12 * 1024 * 1024, 'x');
    SchreibeDatei(d, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:" + einZeile + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    f.ed_datei->setText(d);
    Q_EMIT f.ed_datei->editingFinished();
    ASSERT_EQ(f.cb_format->currentIndex(), int(TImportQuellformat::Kalender));
    struct TWaehrend {
        bool abbrechenDa = false, andereRuhen = false;
        QString text;
    } waehrend;
    // the first event the window lets run during the reading
    QTimer::singleShot(0, &f, [&] {
        waehrend.abbrechenDa = f.btn_abbrechen->isVisible() && f.btn_abbrechen->isEnabled();
        waehrend.andereRuhen = !f.btn_calculate->isEnabled() && !f.btn_spalten->isEnabled() && !f.ed_datei->isEnabled();
        waehrend.text = f.lbl_lesen->text();
        f.btn_abbrechen->click();
    });
    const int vorher = int(prompts->seen.size());
    f.btn_spalten->click();
    EXPECT_TRUE(waehrend.abbrechenDa);
    EXPECT_TRUE(waehrend.andereRuhen);
    EXPECT_TRUE(waehrend.text.startsWith(QStringLiteral("Die Datei wird gelesen … "))) << waehrend.text.toStdString();
    ASSERT_GT(int(prompts->seen.size()), vorher);
    EXPECT_TRUE(prompts->seen.last().text.contains(kLesenAbgebrochen)) << prompts->seen.last().text.toStdString();
    EXPECT_EQ(f.gr_zuordnung->rowCount(), 0);
    // ready again
    EXPECT_FALSE(f.btn_abbrechen->isVisible());
    EXPECT_FALSE(f.lbl_lesen->isVisible());
    EXPECT_TRUE(f.btn_calculate->isEnabled());
    EXPECT_TRUE(f.btn_spalten->isEnabled());
    f.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ImportQuellenDb, AllDialects(), DialectParamName);

}  // namespace

#include "ziele/korpus_test.h"

TEST(ImportquellenFuzzKorpus, TheFileSourcesAreReadOrRefusedWithTheirMessage) {
    SpieleKorpusAb(kFuzzImportDbase);
    SpieleKorpusAb(kFuzzImportParadox);
    SpieleKorpusAb(kFuzzImportLotus);
    SpieleKorpusAb(kFuzzImportQuattro);
    SpieleKorpusAb(kFuzzImportSpss);
    SpieleKorpusAb(kFuzzImportKalender);
}
