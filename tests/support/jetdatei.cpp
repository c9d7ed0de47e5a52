#include "support/jetdatei.h"

#include <QDateTime>
#include <QtEndian>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int kSeite = 4096;
constexpr int kDefKopf = 8;             // header of every page of a table definition
constexpr int kDatenKopf = 14;          // header of a data page before its row offsets
constexpr quint32 kSystemtabelle = 0x80000002;

enum TJetTyp : quint8 { jtBool = 0x01, jtByte = 0x02, jtInt = 0x03, jtLong = 0x04, jtMoney = 0x05, jtFloat = 0x06,
                        jtDouble = 0x07, jtDatum = 0x08, jtText = 0x0a, jtOle = 0x0b, jtMemo = 0x0c };

struct TSpalte {
    QString name;
    quint8 typ = jtText;
    int laenge = 0;  // fixed: bytes; text: bytes (two a character)
    bool fest = false;
    bool zaehler = false;
    int festOffset = 0;
    int varNummer = 0;
};

void Setze16(QByteArray& b, int pos, quint16 w) { qToLittleEndian(w, b.data() + pos); }
void Setze32(QByteArray& b, int pos, quint32 w) { qToLittleEndian(w, b.data() + pos); }
void Haenge16(QByteArray& b, quint16 w) {
    char c[2];
    qToLittleEndian(w, c);
    b.append(c, 2);
}
void Haenge32(QByteArray& b, quint32 w) {
    char c[4];
    qToLittleEndian(w, c);
    b.append(c, 4);
}
QByteArray Ucs2(const QString& s) {
    QByteArray b;
    for (const QChar c : s)
        Haenge16(b, c.unicode());
    return b;
}

TSpalte SpalteAus(const TJetSpalte& s) {
    TSpalte c;
    c.name = s.Name;
    const QString t = s.Typ.trimmed().toLower();
    auto fest = [&](quint8 typ, int laenge) {
        c.typ = typ;
        c.laenge = laenge;
        c.fest = true;
    };
    if (t.startsWith(QLatin1String("text("))) {
        c.typ = jtText;
        c.laenge = 2 * t.mid(5, t.size() - 6).toInt();
    } else if (t == QLatin1String("memo")) {
        c.typ = jtMemo;
    } else if (t == QLatin1String("byte")) {
        fest(jtByte, 1);
    } else if (t == QLatin1String("smallint") || t == QLatin1String("integer")) {
        fest(jtInt, 2);
    } else if (t == QLatin1String("long") || t == QLatin1String("counter")) {
        fest(jtLong, 4);
        c.zaehler = t == QLatin1String("counter");
    } else if (t == QLatin1String("single")) {
        fest(jtFloat, 4);
    } else if (t == QLatin1String("double") || t == QLatin1String("bigint")) {
        fest(jtDouble, 8);
    } else if (t == QLatin1String("currency")) {
        fest(jtMoney, 8);
    } else if (t == QLatin1String("date/time")) {
        fest(jtDatum, 8);
    } else if (t == QLatin1String("yes/no")) {
        fest(jtBool, 0);
    } else if (t == QLatin1String("ole")) {
        c.typ = jtOle;
    } else {
        throw std::invalid_argument("unbekannter Spaltentyp " + s.Typ.toStdString());
    }
    return c;
}

double Tage(const QDateTime& d) {
    // Days since 30 December 1899, the time of day as the fraction.
    const qint64 ms = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).msecsTo(d);
    return double(ms) / 86400000.0;
}

struct TTabelle {
    QString name;
    bool system = false;
    QList<TSpalte> spalten;
    QList<QVariantList> zeilen;
    int festLaenge = 0;
    int varAnzahl = 0;
    QByteArray definition;  // without the page headers
    QList<int> defSeiten;
    QList<int> datenSeiten;
    int nutzungsZeile = 0;  // (page << 8) | row of the usage map
    int freiZeile = 0;
};

void Vorbereiten(TTabelle& t) {
    int fest = 0;
    int var = 0;
    for (TSpalte& c : t.spalten) {
        if (c.fest) {
            c.festOffset = fest;
            fest += c.laenge;
        } else {
            c.varNummer = var++;
        }
    }
    t.festLaenge = fest;
    t.varAnzahl = var;
}

QByteArray Definition(const TTabelle& t) {
    // The stream after the first page's 8-byte header; offsets below are those of the page minus 8.
    QByteArray d(55, '\0');
    Setze32(d, 0, 0);  // length, set below
    Setze32(d, 8, quint32(t.zeilen.size()));
    Setze32(d, 12, 1);
    d[16] = 1;
    d[32] = char(t.system ? 0x53 : 0x4e);
    Setze16(d, 33, quint16(t.spalten.size()));
    Setze16(d, 35, quint16(t.varAnzahl));
    Setze16(d, 37, quint16(t.spalten.size()));
    Setze32(d, 39, 0);
    Setze32(d, 43, 0);
    Setze32(d, 47, quint32(t.nutzungsZeile));
    Setze32(d, 51, quint32(t.freiZeile));
    for (int i = 0; i < t.spalten.size(); ++i) {
        const TSpalte& c = t.spalten.at(i);
        QByteArray e(25, '\0');
        e[0] = char(c.typ);
        Setze16(e, 5, quint16(i));
        Setze16(e, 7, quint16(c.fest ? 0 : c.varNummer));
        Setze16(e, 9, quint16(i));
        if (c.typ == jtText || c.typ == jtMemo)
            Setze16(e, 11, 0x0409);  // general sort order
        e[15] = char((c.fest ? 0x01 : 0x00) | 0x02 | (c.zaehler ? 0x04 : 0x00));
        Setze16(e, 21, quint16(c.fest ? c.festOffset : 0));
        Setze16(e, 23, quint16(c.typ == jtBool ? 1 : c.laenge));
        d.append(e);
    }
    for (const TSpalte& c : t.spalten) {
        const QByteArray n = Ucs2(c.name);
        Haenge16(d, quint16(n.size()));
        d.append(n);
    }
    Haenge16(d, 0xffff);
    Setze32(d, 0, quint32(d.size()));
    return d;
}

QByteArray Zeile(const TTabelle& t, const QVariantList& werte) {
    const int n = int(t.spalten.size());
    QByteArray fest(t.festLaenge, '\0');
    QByteArray maske((n + 7) / 8, '\0');
    QList<QByteArray> var(t.varAnzahl);
    for (int i = 0; i < n; ++i) {
        const TSpalte& c = t.spalten.at(i);
        const QVariant v = i < werte.size() ? werte.at(i) : QVariant();
        if (v.isNull())
            continue;
        if (c.typ == jtBool) {
            if (v.toBool())
                maske[i / 8] = char(maske.at(i / 8) | (1 << (i % 8)));
            continue;
        }
        maske[i / 8] = char(maske.at(i / 8) | (1 << (i % 8)));
        char* p = fest.data() + c.festOffset;
        switch (c.typ) {
        case jtByte: *p = char(v.toInt()); break;
        case jtInt: qToLittleEndian(qint16(v.toInt()), p); break;
        case jtLong: qToLittleEndian(qint32(v.toLongLong()), p); break;
        case jtFloat: qToLittleEndian(float(v.toDouble()), p); break;
        case jtDouble: qToLittleEndian(v.toDouble(), p); break;
        case jtMoney: qToLittleEndian(qint64(std::llround(v.toDouble() * 10000.0)), p); break;
        case jtDatum: qToLittleEndian(Tage(v.toDateTime()), p); break;
        case jtText: {
            const QByteArray b = Ucs2(v.toString());
            if (b.size() > c.laenge)
                throw std::invalid_argument("Text zu lang für " + c.name.toStdString());
            var[c.varNummer] = b;
            break;
        }
        case jtMemo: {
            const QByteArray b = Ucs2(v.toString());
            QByteArray m;
            Haenge32(m, quint32(b.size()) | 0x80000000u);  // the text follows inline
            Haenge32(m, 0);
            Haenge32(m, 0);
            var[c.varNummer] = m + b;
            break;
        }
        default: break;
        }
    }
    QByteArray z;
    Haenge16(z, quint16(n));
    z.append(fest);
    if (t.varAnzahl > 0) {
        QList<int> offsets;
        for (const QByteArray& v : var) {
            offsets << int(z.size());
            z.append(v);
        }
        Haenge16(z, quint16(z.size()));  // end of the variable data
        for (int i = int(offsets.size()) - 1; i >= 0; --i)
            Haenge16(z, quint16(offsets.at(i)));
        Haenge16(z, quint16(t.varAnzahl));
    }
    z.append(maske);
    return z;
}

// Rows into data pages, from the end of each page backwards.
QList<QByteArray> Datenseiten(const QList<QByteArray>& zeilen, int tdefSeite) {
    QList<QByteArray> seiten;
    QByteArray seite;
    int zeilenAufSeite = 0;
    int ende = kSeite;
    auto neu = [&] {
        seite = QByteArray(kSeite, '\0');
        seite[0] = 0x01;
        seite[1] = 0x01;
        Setze32(seite, 4, quint32(tdefSeite));
        zeilenAufSeite = 0;
        ende = kSeite;
    };
    auto abschliessen = [&] {
        Setze16(seite, 12, quint16(zeilenAufSeite));
        Setze16(seite, 2, quint16(ende - kDatenKopf - 2 * zeilenAufSeite));
        seiten << seite;
    };
    neu();
    for (const QByteArray& z : zeilen) {
        if (z.size() + 2 > kSeite - kDatenKopf)
            throw std::invalid_argument("Zeile passt auf keine Seite");
        if (ende - z.size() < kDatenKopf + 2 * (zeilenAufSeite + 1)) {
            abschliessen();
            neu();
        }
        ende -= int(z.size());
        std::memcpy(seite.data() + ende, z.constData(), size_t(z.size()));
        Setze16(seite, kDatenKopf + 2 * zeilenAufSeite, quint16(ende));
        ++zeilenAufSeite;
    }
    if (zeilenAufSeite > 0 || seiten.isEmpty())
        abschliessen();
    return seiten;
}

void Rc4(QByteArray& daten, int von, int laenge, const QByteArray& schluessel) {
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(schluessel.at(i % schluessel.size()))) & 0xff;
        std::swap(s[i], s[j]);
    }
    for (int k = 0, i = 0, j = 0; k < laenge; ++k) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        daten[von + k] = char(daten.at(von + k) ^ s[(s[i] + s[j]) & 0xff]);
    }
}

QByteArray Kopfseite(TJetVersion version) {
    QByteArray p(kSeite, '\0');
    p[1] = 0x01;
    const QByteArray kennung = version == TJetVersion::Jet4 ? QByteArray("Standard Jet DB") : QByteArray("Standard ACE DB");
    std::memcpy(p.data() + 4, kennung.constData(), size_t(kennung.size()));
    Setze32(p, 0x14, quint32(version));
    // The block from 0x18 is kept scrambled with a fixed RC4 key; inside it the code page, no page key
    // (pages stay plain) and the sort order.
    Setze16(p, 0x3c, 1252);
    Setze32(p, 0x3e, 0);
    Setze16(p, 0x6e, 0x0409);
    QByteArray schluessel(4, '\0');
    Setze32(schluessel, 0, 0x6b39dac7);
    Rc4(p, 0x18, 128, schluessel);
    return p;
}

}  // namespace

QByteArray SchreibeJetDatei(const QList<TJetTabelle>& tabellen, TJetVersion version) {
    QList<TTabelle> alle;
    TTabelle katalog;
    katalog.name = QStringLiteral("MSysObjects");
    katalog.system = true;
    for (const auto& s : {TJetSpalte{"Id", "Long"}, TJetSpalte{"ParentId", "Long"}, TJetSpalte{"Name", "Text(128)"},
                          TJetSpalte{"Type", "smallInt"}, TJetSpalte{"Flags", "Long"}, TJetSpalte{"LvProp", "OLE"}})
        katalog.spalten << SpalteAus(s);
    alle << katalog;
    for (const TJetTabelle& t : tabellen) {
        TTabelle x;
        x.name = t.Name;
        for (const TJetSpalte& s : t.Spalten)
            x.spalten << SpalteAus(s);
        x.zeilen = t.Zeilen;
        alle << x;
    }
    for (TTabelle& t : alle)
        Vorbereiten(t);

    // Page 0 the header, 1 left empty, the catalog's definition from page 2, then the others'.
    int naechste = 2;
    for (TTabelle& t : alle) {
        t.definition = Definition(t);
        const int nutzlast = kSeite - kDefKopf;
        const int seiten = (int(t.definition.size()) + nutzlast - 1) / nutzlast;
        for (int i = 0; i < seiten; ++i)
            t.defSeiten << naechste++;
    }
    // The catalog names every table by its definition page.
    alle[0].zeilen.clear();
    for (const TTabelle& t : alle)
        alle[0].zeilen << QVariantList{t.defSeiten.first(), 0x0f000000 + 1, t.name, 1, t.system ? qint64(qint32(kSystemtabelle)) : 0, QVariant()};

    QList<QByteArray> datenseiten;
    for (TTabelle& t : alle) {
        QList<QByteArray> zeilen;
        for (const QVariantList& z : t.zeilen)
            zeilen << Zeile(t, z);
        for (const QByteArray& s : Datenseiten(zeilen, t.defSeiten.first())) {
            t.datenSeiten << naechste++;
            datenseiten << s;
        }
    }
    // The usage maps (inline bitmaps from page 0) and empty free-space maps, as rows of map pages that belong
    // to no table.
    const int bitmap = (naechste + 7) / 8;
    QList<QByteArray> kartenseiten;
    {
        QList<QByteArray> karten;
        for (const TTabelle& t : alle) {
            QByteArray k(5 + bitmap, '\0');
            for (int s : t.datenSeiten)
                k[5 + s / 8] = char(k.at(5 + s / 8) | (1 << (s % 8)));
            karten << k << QByteArray(5, '\0');
        }
        int erste = naechste;
        QList<QByteArray> seiten = Datenseiten(karten, 0);
        // Which row of which map page holds map k: the pages are filled in order.
        int k = 0;
        for (int s = 0; s < seiten.size(); ++s) {
            const int zeilen = qFromLittleEndian<quint16>(seiten.at(s).constData() + 12);
            for (int r = 0; r < zeilen; ++r, ++k) {
                TTabelle& t = alle[k / 2];
                (k % 2 == 0 ? t.nutzungsZeile : t.freiZeile) = ((erste + s) << 8) | r;
            }
        }
        kartenseiten = seiten;
        naechste += int(seiten.size());
    }

    QByteArray datei = Kopfseite(version);
    datei.append(QByteArray(kSeite, '\0'));
    for (TTabelle& t : alle) {
        const QByteArray d = Definition(t);
        const int nutzlast = kSeite - kDefKopf;
        for (int i = 0; i < t.defSeiten.size(); ++i) {
            QByteArray s(kSeite, '\0');
            s[0] = 0x02;
            s[1] = 0x01;
            const QByteArray teil = d.mid(i * nutzlast, nutzlast);
            Setze16(s, 2, quint16(nutzlast - teil.size()));
            Setze32(s, 4, quint32(i + 1 < t.defSeiten.size() ? t.defSeiten.at(i + 1) : 0));
            std::memcpy(s.data() + kDefKopf, teil.constData(), size_t(teil.size()));
            datei.append(s);
        }
    }
    for (const QByteArray& s : datenseiten)
        datei.append(s);
    for (const QByteArray& s : kartenseiten)
        datei.append(s);
    return datei;
}
