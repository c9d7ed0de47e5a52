#include "core/rules/tabellenexport_office.h"

#include "core/data/query.h"
#include "core/exceptions.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <cstring>

// The workbook is the published BIFF8 layout (Excel 97-2003) inside a compound file of version 3, both
// written here: Debian packages no library that writes either.

namespace {

constexpr int kXlsZeilen = 65536;
constexpr int kXlsSpalten = 256;
constexpr int kXlsZeichen = 32767;
// The longest record body; a longer shared-string table goes on in CONTINUE records.
constexpr int kSatzMax = 8224;

void U8(QByteArray& a, quint8 v) { a.append(char(v)); }
void U16(QByteArray& a, quint16 v) {
    a.append(char(v & 0xFF));
    a.append(char(v >> 8));
}
void U32(QByteArray& a, quint32 v) {
    U16(a, quint16(v & 0xFFFF));
    U16(a, quint16(v >> 16));
}
void F64(QByteArray& a, double v) {
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    U32(a, quint32(bits & 0xFFFFFFFFu));
    U32(a, quint32(bits >> 32));
}
void Utf16(QByteArray& a, const QString& s, qsizetype von = 0, qsizetype anzahl = -1) {
    const qsizetype bis = anzahl < 0 ? s.size() : von + anzahl;
    for (qsizetype i = von; i < bis; ++i)
        U16(a, s.at(i).unicode());
}

void Satz(QByteArray& strom, quint16 typ, const QByteArray& daten) {
    U16(strom, typ);
    U16(strom, quint16(daten.size()));
    strom += daten;
}

// A string with a 16-bit length and its characters as UTF-16 (code page 1200).
QByteArray LangerText(const QString& s) {
    QByteArray a;
    U16(a, quint16(s.size()));
    U8(a, 0x01);
    Utf16(a, s);
    return a;
}

QByteArray Bof(quint16 art) {
    QByteArray a;
    U16(a, 0x0600);  // BIFF8
    U16(a, art);     // 0x0005 workbook globals, 0x0010 worksheet
    U16(a, 0x0DBB);
    U16(a, 0x07CC);
    U32(a, 0);
    U32(a, 0x06);
    return a;
}

QByteArray Schrift(bool fett) {
    QByteArray a;
    U16(a, 200);  // 10 pt in twentieths
    U16(a, 0);
    U16(a, 0x7FFF);  // the window's text colour
    U16(a, fett ? 700 : 400);
    U16(a, 0);
    U8(a, 0);
    U8(a, 0);
    U8(a, 0);
    U8(a, 0);
    const QByteArray name("Arial");
    U8(a, quint8(name.size()));
    U8(a, 0);
    a += name;
    return a;
}

// A cell format: `stil` for the sixteen style records Excel expects before the first cell format.
QByteArray Zellformat(quint16 schrift, quint16 zahlenformat, bool stil, quint8 benutzt) {
    QByteArray a;
    U16(a, schrift);
    U16(a, zahlenformat);
    U16(a, stil ? 0xFFF5 : 0x0001);  // locked; a style has no parent, a cell the style "Normal"
    U8(a, 0x20);                     // general alignment, bottom
    U8(a, 0);
    U8(a, 0);
    U8(a, benutzt);
    U32(a, 0);
    U32(a, 0);
    U16(a, 0x20C0);  // automatic pattern colours
    return a;
}

QByteArray Zellkopf(int zeile, int spalte, quint16 format) {
    QByteArray a;
    U16(a, quint16(zeile));
    U16(a, quint16(spalte));
    U16(a, format);
    return a;
}

// Excel's day number: days since 30.12.1899 and the time as a fraction of the day.
double Tageszahl(const QDateTime& t) {
    return double(QDate(1899, 12, 30).daysTo(t.date())) + double(t.time().msecsSinceStartOfDay()) / 86400000.0;
}

QDateTime AlsZeitpunkt(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return DateTimeFromVariant(v);
}

// The shared strings: each text once, in the order the cells first use it.
struct TTexte {
    QHash<QString, quint32> Nummer;
    QStringList Liste;
    quint32 Verwendet = 0;
    quint32 Von(const QString& s) {
        ++Verwendet;
        const auto it = Nummer.constFind(s);
        if (it != Nummer.constEnd())
            return it.value();
        Liste << s;
        return Nummer.insert(s, quint32(Liste.size() - 1)).value();
    }
};

// SST and its CONTINUE records, then EXTSST with where every bucket of strings begins in the stream.
void SchreibeTexte(QByteArray& strom, const TTexte& t) {
    QList<QByteArray> teile{QByteArray()};
    U32(teile.last(), t.Verwendet);
    U32(teile.last(), quint32(t.Liste.size()));
    const int proEimer = qMax(8, int((t.Liste.size() + 127) / 128));
    QList<QPair<int, int>> eimer;  // (record, offset in it) of every bucket's first string
    for (int i = 0; i < t.Liste.size(); ++i) {
        const QString& s = t.Liste.at(i);
        // A string's length and flags never part, and at least its first character goes with them.
        if (teile.last().size() + 3 + (s.isEmpty() ? 0 : 2) > kSatzMax)
            teile << QByteArray();
        if (i % proEimer == 0)
            eimer.append({int(teile.size()) - 1, int(teile.last().size())});
        U16(teile.last(), quint16(s.size()));
        U8(teile.last(), 0x01);
        qsizetype gemacht = 0;
        while (gemacht < s.size()) {
            const qsizetype platz = (kSatzMax - teile.last().size()) / 2;
            if (platz == 0) {
                // The characters go on in the next record after a flags byte of their own.
                teile << QByteArray(1, char(0x01));
                continue;
            }
            const qsizetype n = qMin(platz, s.size() - gemacht);
            Utf16(teile.last(), s, gemacht, n);
            gemacht += n;
        }
    }
    QList<qsizetype> anfang;
    for (int i = 0; i < teile.size(); ++i) {
        anfang << strom.size();
        Satz(strom, i == 0 ? 0x00FC : 0x003C, teile.at(i));
    }
    QByteArray ext;
    U16(ext, quint16(proEimer));
    for (const auto& [satz, versatz] : eimer) {
        U32(ext, quint32(anfang.at(satz) + 4 + versatz));
        U16(ext, quint16(4 + versatz));
        U16(ext, 0);
    }
    Satz(strom, 0x00FF, ext);
}

// ---- the compound file ----

constexpr quint32 kFrei = 0xFFFFFFFF;
constexpr quint32 kKetteEnde = 0xFFFFFFFE;
constexpr quint32 kFatSektor = 0xFFFFFFFD;
constexpr quint32 kDifatSektor = 0xFFFFFFFC;
constexpr int kSektor = 512;

QByteArray Eintrag(const QString& name, quint8 art, quint32 kind, quint32 start, quint32 groesse) {
    QByteArray a;
    if (!name.isEmpty()) {
        Utf16(a, name);
        U16(a, 0);
    }
    a.append(64 - a.size(), '\0');
    U16(a, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
    U8(a, art);
    U8(a, art == 0 ? 0 : 1);  // black
    U32(a, kFrei);
    U32(a, kFrei);
    U32(a, kind);
    a.append(16 + 4 + 8 + 8, '\0');
    U32(a, start);
    U32(a, groesse);
    U32(a, 0);
    return a;
}

// One stream "Workbook" in a compound file of 512-byte sectors: the stream's sectors first, then the
// directory, the allocation table and, for a file beyond about 7 MB, the sectors that list the table's.
QByteArray Verbunddatei(QByteArray strom) {
    // Streams under 4096 bytes would belong in the mini stream; padding keeps to one kind of sector.
    if (strom.size() < 4096)
        strom.append(4096 - strom.size(), '\0');
    const quint32 groesse = quint32(strom.size());
    strom.append((kSektor - strom.size() % kSektor) % kSektor, '\0');
    const quint32 daten = quint32(strom.size() / kSektor);
    quint32 fat = 1, difat = 0;
    for (;;) {
        const quint32 alle = daten + 1 + fat + difat;
        const quint32 nFat = qMax(fat, (alle + 127) / 128);
        const quint32 nDifat = qMax(difat, nFat > 109 ? (nFat - 109 + 126) / 127 : 0u);
        if (nFat == fat && nDifat == difat)
            break;
        fat = nFat;
        difat = nDifat;
    }
    const quint32 verzeichnis = daten;
    const quint32 ersteFat = daten + 1;
    const quint32 ersteDifat = ersteFat + fat;

    QList<quint32> tabelle(qsizetype(fat) * 128, kFrei);
    for (quint32 i = 0; i < daten; ++i)
        tabelle[i] = i + 1 < daten ? i + 1 : kKetteEnde;
    tabelle[verzeichnis] = kKetteEnde;
    for (quint32 i = 0; i < fat; ++i)
        tabelle[ersteFat + i] = kFatSektor;
    for (quint32 i = 0; i < difat; ++i)
        tabelle[ersteDifat + i] = kDifatSektor;

    QByteArray kopf("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    kopf.append(16, '\0');
    U16(kopf, 0x003E);
    U16(kopf, 0x0003);
    U16(kopf, 0xFFFE);
    U16(kopf, 9);
    U16(kopf, 6);
    kopf.append(6, '\0');
    U32(kopf, 0);
    U32(kopf, fat);
    U32(kopf, verzeichnis);
    U32(kopf, 0);
    U32(kopf, 4096);
    U32(kopf, kKetteEnde);
    U32(kopf, 0);
    U32(kopf, difat ? ersteDifat : kKetteEnde);
    U32(kopf, difat);
    for (quint32 i = 0; i < 109; ++i)
        U32(kopf, i < fat ? ersteFat + i : kFrei);

    QByteArray datei = kopf;
    datei += strom;
    datei += Eintrag(QStringLiteral("Root Entry"), 5, 1, kKetteEnde, 0);
    datei += Eintrag(QStringLiteral("Workbook"), 2, kFrei, 0, groesse);
    datei += Eintrag(QString(), 0, kFrei, 0, 0);
    datei += Eintrag(QString(), 0, kFrei, 0, 0);
    for (quint32 v : tabelle)
        U32(datei, v);
    for (quint32 d = 0; d < difat; ++d) {
        for (quint32 i = 0; i < 127; ++i) {
            const quint32 n = 109 + d * 127 + i;
            U32(datei, n < fat ? ersteFat + n : kFrei);
        }
        U32(datei, d + 1 < difat ? ersteDifat + d + 1 : kKetteEnde);
    }
    return datei;
}

}  // namespace

QByteArray XlsArbeitsmappe(const QList<TExportSpalte>& spalten, const TExportQuelle& q, const TExportOptionen& o, int& geschrieben) {
    const int n = q.Zeilen();
    if (n + (o.Titelzeile ? 1 : 0) > kXlsZeilen)
        throw EDatencheck(QStringLiteral("Die Liste hat %1 Zeilen; ein Excel-97-Blatt (.xls) fasst höchstens %2.")
                              .arg(n)
                              .arg(kXlsZeilen - (o.Titelzeile ? 1 : 0)));
    if (spalten.size() > kXlsSpalten)
        throw EDatencheck(QStringLiteral("Die Liste hat %1 Spalten; ein Excel-97-Blatt (.xls) fasst höchstens %2.").arg(spalten.size()).arg(kXlsSpalten));

    // Number formats of our own begin at 164; the cell formats after the sixteen of the styles.
    constexpr quint16 kFormatDatum = 164, kFormatDatumZeit = 165;
    constexpr quint16 kXfNormal = 15, kXfTitel = 16, kXfDatum = 17, kXfDatumZeit = 18;
    QMap<int, quint16> betragFormat;  // decimals -> number format
    for (const TExportSpalte& s : spalten)
        if (s.Art == TSpaltenart::Betrag && !betragFormat.contains(s.Stellen))
            betragFormat.insert(s.Stellen, quint16(166 + betragFormat.size()));
    auto betragXf = [&](int stellen) { return quint16(19 + std::distance(betragFormat.begin(), betragFormat.find(stellen))); };

    // The cells first: the shared strings they use must stand before the sheet.
    TTexte texte;
    QByteArray zellen;
    auto text = [&](int zeile, int spalte, const QString& t, quint16 xf) {
        if (t.size() > kXlsZeichen)
            throw EDatencheck(QStringLiteral("Ein Feld in Zeile %1 hat %2 Zeichen; eine Excel-Zelle fasst höchstens %3.")
                                  .arg(zeile + 1)
                                  .arg(t.size())
                                  .arg(kXlsZeichen));
        QByteArray a = Zellkopf(zeile, spalte, xf);
        U32(a, texte.Von(t));
        Satz(zellen, 0x00FD, a);  // LABELSST
    };
    auto zahl = [&](int zeile, int spalte, double wert, quint16 xf) {
        QByteArray a = Zellkopf(zeile, spalte, xf);
        F64(a, wert);
        Satz(zellen, 0x0203, a);  // NUMBER
    };
    int zeile = 0;
    if (o.Titelzeile) {
        for (int i = 0; i < spalten.size(); ++i)
            text(zeile, i, UnveraendertLesbar(spalten.at(i).Titel), kXfTitel);
        ++zeile;
    }
    geschrieben = 0;
    for (int z = 0; z < n; ++z, ++zeile) {
        for (int i = 0; i < spalten.size(); ++i) {
            const TExportSpalte& s = spalten.at(i);
            const QVariant v = q.Wert(z, s.Feld);
            if (v.isNull())
                continue;
            switch (s.Art) {
            case TSpaltenart::Ganzzahl:
            case TSpaltenart::Zahl:
                zahl(zeile, i, v.toDouble(), kXfNormal);
                break;
            case TSpaltenart::Betrag:
                zahl(zeile, i, v.toDouble(), betragXf(s.Stellen));
                break;
            case TSpaltenart::Datum:
            case TSpaltenart::DatumZeit: {
                const QDateTime t = AlsZeitpunkt(v);
                // Excel counts no day before 1900: such a date goes out as the text the list shows.
                if (!t.isValid() || t.date().year() < 1900) {
                    text(zeile, i, ExportWert(v, s, o), kXfNormal);
                    break;
                }
                zahl(zeile, i, s.Art == TSpaltenart::Datum ? double(QDate(1899, 12, 30).daysTo(t.date())) : Tageszahl(t),
                     s.Art == TSpaltenart::Datum ? kXfDatum : kXfDatumZeit);
                break;
            }
            case TSpaltenart::Wahrheitswert: {
                QByteArray a = Zellkopf(zeile, i, kXfNormal);
                U8(a, v.toBool() ? 1 : 0);
                U8(a, 0);
                Satz(zellen, 0x0205, a);  // BOOLERR
                break;
            }
            case TSpaltenart::Text:
                text(zeile, i, UnveraendertLesbar(ExportWert(v, s, o)), kXfNormal);
                break;
            }
        }
        ++geschrieben;
    }

    QByteArray strom;
    Satz(strom, 0x0809, Bof(0x0005));
    QByteArray a;
    U16(a, 1200);  // strings are UTF-16
    Satz(strom, 0x0042, a);
    a.clear();
    for (quint16 v : {0, 0, 0x3A5C, 0x23BE, 0x0038, 0, 0, 1, 0x0258})
        U16(a, v);
    Satz(strom, 0x003D, a);  // WINDOW1
    a.clear();
    U16(a, 0);
    Satz(strom, 0x0022, a);  // dates count from 1900
    // Fonts 0 to 3 and 5 (Excel has no font 4): normal, and bold for the title row.
    for (int i = 0; i < 4; ++i)
        Satz(strom, 0x0031, Schrift(false));
    Satz(strom, 0x0031, Schrift(true));
    auto format = [&](quint16 nummer, const QString& muster) {
        QByteArray f;
        U16(f, nummer);
        f += LangerText(muster);
        Satz(strom, 0x041E, f);
    };
    format(kFormatDatum, QStringLiteral("dd.mm.yyyy"));
    format(kFormatDatumZeit, QStringLiteral("dd.mm.yyyy hh:mm:ss"));
    for (auto it = betragFormat.cbegin(); it != betragFormat.cend(); ++it)
        format(it.value(), it.key() > 0 ? QStringLiteral("#,##0.") + QString(it.key(), QLatin1Char('0')) : QStringLiteral("#,##0"));
    Satz(strom, 0x00E0, Zellformat(0, 0, true, 0x00));
    for (int i = 1; i < 15; ++i)
        Satz(strom, 0x00E0, Zellformat(0, 0, true, 0xF4));
    constexpr quint8 kZahlenformat = 0x04, kSchrift = 0x08;
    Satz(strom, 0x00E0, Zellformat(0, 0, false, 0x00));
    Satz(strom, 0x00E0, Zellformat(5, 0, false, kSchrift));
    Satz(strom, 0x00E0, Zellformat(0, kFormatDatum, false, kZahlenformat));
    Satz(strom, 0x00E0, Zellformat(0, kFormatDatumZeit, false, kZahlenformat));
    for (auto it = betragFormat.cbegin(); it != betragFormat.cend(); ++it)
        Satz(strom, 0x00E0, Zellformat(0, it.value(), false, kZahlenformat));
    a.clear();
    U16(a, 0x8000);  // the built-in style "Normal" on the first style record
    U8(a, 0);
    U8(a, 0xFF);
    Satz(strom, 0x0293, a);
    const qsizetype blattVerweis = strom.size() + 4;
    a.clear();
    U32(a, 0);  // where the sheet begins, filled in below
    U8(a, 0);
    U8(a, 0);
    const QByteArray blattName("Tabelle1");
    U8(a, quint8(blattName.size()));
    U8(a, 0);
    a += blattName;
    Satz(strom, 0x0085, a);  // BOUNDSHEET
    SchreibeTexte(strom, texte);
    Satz(strom, 0x000A, {});

    const quint32 blatt = quint32(strom.size());
    for (int i = 0; i < 4; ++i)
        strom[blattVerweis + i] = char((blatt >> (8 * i)) & 0xFF);
    Satz(strom, 0x0809, Bof(0x0010));
    a.clear();
    U32(a, 0);
    U32(a, quint32(zeile));
    U16(a, 0);
    U16(a, quint16(spalten.size()));
    U16(a, 0);
    Satz(strom, 0x0200, a);  // DIMENSIONS
    strom += zellen;
    a.clear();
    for (quint16 v : {0x06B6, 0, 0, 64, 0, 0, 0, 0, 0})
        U16(a, v);
    Satz(strom, 0x023E, a);  // WINDOW2
    Satz(strom, 0x000A, {});
    return Verbunddatei(std::move(strom));
}
