#include "core/rules/accessdatei.h"

#include "core/exceptions.h"
#include "core/rules/kindprozess.h"

#include <QDateTime>
#include <QFile>
#include <cmath>
#include <cstring>
#include <exception>
#include <mdbtools.h>

namespace {

// What the child hands over: a kind byte, then its values (numbers in the machine's order, texts as a
// 32-bit length and UTF-8).
enum TSatz : char {
    asTabelle = 'L', asSpalten = 'C', asZeile = 'R', asZeilenende = 'Z', asNull = 'N', asWahr = 'B', asGanz = 'I',
    asZahl = 'D', asDatum = 'A', asText = 'T', asFehler = 'F', asEnde = 'E'
};
enum TFehler : quint8 { afOeffnen, afKatalog, afFehlt, afTabelle, afZuVieleTabellen, afZuLang };

template <typename T>
void Wert(QByteArray& b, T w) {
    b.append(reinterpret_cast<const char*>(&w), sizeof w);
}
void Text(QByteArray& b, const QByteArray& t) {
    Wert(b, quint32(t.size()));
    b.append(t);
}

QString Typname(int typ) {
    switch (typ) {
    case MDB_BOOL: return QStringLiteral("Boolean");
    case MDB_BYTE: return QStringLiteral("Byte");
    case MDB_INT: return QStringLiteral("Integer");
    case MDB_LONGINT: return QStringLiteral("Long Integer");
    case MDB_MONEY: return QStringLiteral("Currency");
    case MDB_FLOAT: return QStringLiteral("Single");
    case MDB_DOUBLE: return QStringLiteral("Double");
    case MDB_DATETIME: return QStringLiteral("DateTime");
    case MDB_TEXT: return QStringLiteral("Text");
    case MDB_MEMO: return QStringLiteral("Memo");
    case MDB_NUMERIC: return QStringLiteral("Numeric");
    case MDB_REPID: return QStringLiteral("Replication ID");
    case MDB_BINARY: return QStringLiteral("Binary");
    case MDB_OLE: return QStringLiteral("OLE");
    default: return QStringLiteral("Unbekannt %1").arg(typ);
    }
}

// ---- The child ----

class TKindLeser {
public:
    TKindLeser(int fd, const TAccessGrenzen& g) : m_fd(fd), m_g(g) {}

    void Lesen(const TAccessQuelle& q, const QStringList* tabellen) {
        MdbHandle* mdb = nullptr;
        if (q.Pfad.isEmpty()) {
            m_kopie = q.Bytes;  // libmdb wants a buffer of its own
            mdb = m_kopie.isEmpty() ? nullptr : mdb_open_buffer(m_kopie.data(), size_t(m_kopie.size()), MDB_NOFLAGS);
        } else {
            mdb = mdb_open(QFile::encodeName(q.Pfad).constData(), MDB_NOFLAGS);
        }
        if (!mdb)
            Fehler(afOeffnen, {});
        if (!mdb_read_catalog(mdb, MDB_TABLE))
            Fehler(afKatalog, {});
        QList<MdbCatalogEntry*> eintraege;
        for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            // A table without a name (only a damaged catalog has one) cannot be chosen.
            if (e && mdb_is_user_table(e) && !QByteArray(e->object_name).trimmed().isEmpty()) {
                if (eintraege.size() >= m_g.MaxTabellen)
                    Fehler(afZuVieleTabellen, QByteArray::number(m_g.MaxTabellen));
                eintraege << e;
            }
        }
        if (!tabellen) {
            for (MdbCatalogEntry* e : eintraege) {
                m_b.append(asTabelle);
                Text(m_b, QByteArray(e->object_name));
            }
        } else {
            // A cell is bound as text of at most this many bytes (a character takes up to four in UTF-8); libmdb
            // formats its other values into the same buffers and wants its own default size at least.
            m_bindung = qMax(size_t(m_g.MaxZeichen) * 4 + 2, size_t(MDB_BIND_SIZE));
            mdb_set_bind_size(mdb, m_bindung);
            for (const QString& name : *tabellen) {
                MdbCatalogEntry* gefunden = nullptr;
                for (MdbCatalogEntry* e : eintraege)
                    if (QString::fromUtf8(e->object_name).compare(name, Qt::CaseInsensitive) == 0)
                        gefunden = e;
                if (!gefunden) {
                    m_b.append(asFehler);
                    Wert(m_b, quint8(afFehlt));
                    Text(m_b, name.toUtf8());
                    continue;
                }
                Tabelle(mdb, gefunden);
            }
        }
        m_b.append(asEnde);
        KindSchreiben(m_fd, m_b);
    }

private:
    [[noreturn]] void Fehler(TFehler f, const QByteArray& was) {
        // A row begun is left out: the failure follows the last whole row.
        if (m_zeilenAnfang >= 0)
            m_b.truncate(m_zeilenAnfang);
        m_b.append(asFehler);
        Wert(m_b, quint8(f));
        Text(m_b, was);
        m_b.append(asEnde);
        KindSchreiben(m_fd, m_b);
        ::_exit(0);
    }
    void Abgeben() {
        if (m_b.size() > 65536) {
            KindSchreiben(m_fd, m_b);
            m_b.clear();
        }
    }

    void Tabelle(MdbHandle* mdb, MdbCatalogEntry* e) {
        const QByteArray name(e->object_name);
        MdbTableDef* t = mdb_read_table(e);
        if (!t || !mdb_read_columns(t))
            Fehler(afTabelle, name);
        const int n = int(t->num_cols);
        QList<QByteArray> puffer(n);
        QList<int> laengen(n, 0);
        m_b.append(asSpalten);
        Text(m_b, name);
        Wert(m_b, quint32(n));
        for (int i = 0; i < n; ++i) {
            auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, guint(i)));
            puffer[i] = QByteArray(qsizetype(m_bindung) + 1, '\0');
            mdb_bind_column(t, i + 1, puffer[i].data(), &laengen[i]);
            Text(m_b, QByteArray(c->name));
            Text(m_b, Typname(c->col_type).toUtf8());
        }
        mdb_rewind_table(t);
        int zeile = 0;
        const int seite = int(mdb->fmt->pg_size);
        while (mdb_fetch_row(t)) {
            ++zeile;
            m_zeilenAnfang = m_b.size();
            m_b.append(asZeile);
            for (int i = 0; i < n; ++i) {
                auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, guint(i)));
                const char* gebunden = puffer.at(i).constData();
                const int start = c->cur_value_start;
                auto fest = [&](int groesse) { return c->cur_value_len > 0 && start >= 0 && start + groesse <= seite; };
                const unsigned char* roh = mdb->pg_buf + (start >= 0 && start < seite ? start : 0);
                switch (c->col_type) {
                case MDB_BOOL:
                    m_b.append(asWahr);
                    m_b.append(char(std::strcmp(gebunden, "1") == 0 ? 1 : 0));
                    break;
                case MDB_BYTE:
                case MDB_INT:
                case MDB_LONGINT: {
                    const int groesse = c->col_type == MDB_BYTE ? 1 : c->col_type == MDB_INT ? 2 : 4;
                    if (!fest(groesse)) {
                        m_b.append(asNull);
                        break;
                    }
                    const qint64 w = c->col_type == MDB_BYTE ? qint64(roh[0])
                                     : c->col_type == MDB_INT ? qint64(qint16(mdb_get_int16(mdb->pg_buf, start)))
                                                              : qint64(qint32(mdb_get_int32(mdb->pg_buf, start)));
                    m_b.append(asGanz);
                    Wert(m_b, w);
                    break;
                }
                case MDB_MONEY:
                case MDB_FLOAT:
                case MDB_DOUBLE:
                case MDB_DATETIME: {
                    const int groesse = c->col_type == MDB_FLOAT ? 4 : 8;
                    if (!fest(groesse)) {
                        m_b.append(asNull);
                        break;
                    }
                    double w = 0;
                    if (c->col_type == MDB_MONEY) {
                        qint64 geld = 0;
                        std::memcpy(&geld, roh, 8);
                        w = double(geld) / 10000.0;
                    } else if (c->col_type == MDB_FLOAT) {
                        // A single keeps seven digits; its nearest double would show more.
                        w = QString::number(double(mdb_get_single(mdb->pg_buf, start)), 'g', 7).toDouble();
                    } else {
                        w = mdb_get_double(mdb->pg_buf, start);
                    }
                    if (!std::isfinite(w)) {
                        m_b.append(asNull);
                        break;
                    }
                    m_b.append(c->col_type == MDB_DATETIME ? asDatum : asZahl);
                    Wert(m_b, w);
                    break;
                }
                case MDB_NUMERIC: {
                    bool ok = false;
                    const double w = QByteArray(gebunden).toDouble(&ok);
                    if (c->cur_value_len <= 0 || !ok || !std::isfinite(w)) {
                        m_b.append(asNull);
                        break;
                    }
                    m_b.append(asZahl);
                    Wert(m_b, w);
                    break;
                }
                case MDB_TEXT:
                case MDB_MEMO:
                case MDB_REPID: {
                    const size_t laenge = ::strnlen(gebunden, m_bindung + 1);
                    if (laenge == 0) {
                        m_b.append(asNull);
                        break;
                    }
                    const QByteArray t8(gebunden, qsizetype(laenge));
                    if (laenge + 1 >= m_bindung || QString::fromUtf8(t8).size() > m_g.MaxZeichen)
                        Fehler(afZuLang, name + '\n' + QByteArray::number(zeile) + '\n' + QByteArray::number(i + 1));
                    m_b.append(asText);
                    Text(m_b, t8);
                    break;
                }
                default: m_b.append(asNull); break;  // OLE objects, binary data: nothing to import
                }
            }
            m_b.append(asZeilenende);
            m_zeilenAnfang = -1;
            Abgeben();
        }
        mdb_free_tabledef(t);
    }

    int m_fd;
    TAccessGrenzen m_g;
    QByteArray m_b;
    QByteArray m_kopie;
    size_t m_bindung = 0;
    qsizetype m_zeilenAnfang = -1;
};

// ---- The parent ----

struct TUnvollstaendig {};

class TDekoder {
public:
    TDekoder(const TAccessGrenzen& g, QStringList* tabellen, const TAccessSpaltenEmpfaenger& spalten, const TAccessZeilenEmpfaenger& zeile,
             bool fehlendeAuslassen)
        : m_g(g), m_tabellen(tabellen), m_spalten(spalten), m_zeile(zeile), m_auslassen(fehlendeAuslassen) {}

    bool Ende = false;

    void Fuettern(QByteArrayView stueck) {
        m_d.append(stueck.data(), stueck.size());
        while (!Ende) {
            const qsizetype anfang = m_pos;
            try {
                Satz();
            } catch (const TUnvollstaendig&) {
                m_pos = anfang;
                break;
            }
        }
        if (m_pos > (1 << 20)) {
            m_d.remove(0, m_pos);
            m_pos = 0;
        }
    }
    bool Rest() const { return m_pos < m_d.size(); }

private:
    char Byte() {
        if (m_pos >= m_d.size())
            throw TUnvollstaendig{};
        return m_d.at(m_pos++);
    }
    template <typename T>
    T Lies() {
        if (m_d.size() - m_pos < qsizetype(sizeof(T)))
            throw TUnvollstaendig{};
        T w;
        std::memcpy(&w, m_d.constData() + m_pos, sizeof w);
        m_pos += qsizetype(sizeof w);
        return w;
    }
    QString LiesText() {
        const quint32 n = Lies<quint32>();
        if (qint64(n) > m_g.MaxDaten)
            throw EDatencheck(AccessNichtLesbarText());
        if (m_d.size() - m_pos < qsizetype(n))
            throw TUnvollstaendig{};
        const QString t = QString::fromUtf8(m_d.constData() + m_pos, qsizetype(n));
        m_pos += qsizetype(n);
        return t;
    }
    // A row is handed on whole: its cells are read first, the receiver is called once they are all here.
    void Satz() {
        const char art = Byte();
        switch (art) {
        case asTabelle: {
            const QString t = LiesText();
            if (m_tabellen)
                *m_tabellen << t;
            break;
        }
        case asSpalten: {
            m_tabelle = LiesText();
            const quint32 n = Lies<quint32>();
            QList<TAccessSpalte> spalten;
            for (quint32 i = 0; i < n; ++i) {
                const QString name = LiesText();
                spalten << TAccessSpalte{name, LiesText()};
            }
            m_nummer = 0;
            if (m_spalten)
                m_spalten(m_tabelle, spalten);
            break;
        }
        case asZeile: {
            QVariantList werte;
            for (;;) {
                const char z = Byte();
                if (z == asZeilenende)
                    break;
                switch (z) {
                case asNull: werte << QVariant(); break;
                case asWahr: werte << QVariant(Byte() != 0); break;
                case asGanz: werte << QVariant(qlonglong(Lies<qint64>())); break;
                case asZahl: werte << QVariant(Lies<double>()); break;
                case asDatum: werte << Datum(Lies<double>()); break;
                case asText: werte << QVariant(LiesText()); break;
                default: throw EDatencheck(AccessNichtLesbarText());
                }
            }
            ++m_nummer;
            if (m_zeile)
                m_zeile(m_tabelle, m_nummer, werte);
            break;
        }
        case asFehler: {
            const quint8 f = Lies<quint8>();
            const QString was = LiesText();
            switch (f) {
            case afFehlt:
                if (m_auslassen)
                    return;
                throw EDatencheck(QStringLiteral("Die Access-Datenbank enthält keine Tabelle „%1“.").arg(was));
            case afKatalog: throw EDatencheck(QStringLiteral("Das Verzeichnis der Tabellen der Access-Datenbank ist nicht lesbar."));
            case afTabelle: throw EDatencheck(QStringLiteral("Die Tabelle „%1“ der Access-Datenbank ist nicht lesbar.").arg(was));
            case afZuVieleTabellen: throw EDatencheck(QStringLiteral("Die Access-Datenbank hat mehr als %1 Tabellen.").arg(was));
            case afZuLang: {
                const QStringList t = was.split(QLatin1Char('\n'));
                throw EDatencheck(QStringLiteral("Tabelle „%1“, Zeile %2, Feld %3: der Text ist länger als %4 Zeichen")
                                      .arg(t.value(0), t.value(1), t.value(2))
                                      .arg(m_g.MaxZeichen));
            }
            default: throw EDatencheck(AccessNichtLesbarText());
            }
            break;
        }
        case asEnde: Ende = true; break;
        default: throw EDatencheck(AccessNichtLesbarText());
        }
    }
    static QVariant Datum(double tage) {
        // Days since 30 December 1899; the fraction is the time of day, also before that day (-1.25 is
        // 29 December 1899, 6:00).
        if (tage < -657434.0 || tage > 2958465.0)
            return QVariant();
        const double ganz = std::trunc(tage);
        const qint64 ms = std::llround(std::fabs(tage - ganz) * 86400000.0);
        return QDateTime(QDate(1899, 12, 30).addDays(qint64(ganz)), QTime(0, 0)).addMSecs(ms);
    }

    TAccessGrenzen m_g;
    QStringList* m_tabellen;
    TAccessSpaltenEmpfaenger m_spalten;
    TAccessZeilenEmpfaenger m_zeile;
    bool m_auslassen;
    QByteArray m_d;
    qsizetype m_pos = 0;
    QString m_tabelle;
    int m_nummer = 0;
};

void Lesen(const TAccessQuelle& q, const QStringList* anfrage, TDekoder& dekoder, const TAccessGrenzen& g) {
    if (q.Pfad.isEmpty() && q.Bytes.isEmpty())
        throw EDatencheck(AccessNichtLesbarText());
    std::exception_ptr fehler;
    const TKindEnde ende = LiesAusKindprozess([&](int fd) { TKindLeser(fd, g).Lesen(q, anfrage); }, g.Sekunden, g.MaxDaten,
                                              [&](QByteArrayView stueck) {
                                                  try {
                                                      dekoder.Fuettern(stueck);
                                                      return true;
                                                  } catch (...) {
                                                      fehler = std::current_exception();
                                                      return false;
                                                  }
                                              });
    if (fehler)
        std::rethrow_exception(fehler);
    switch (ende) {
    case TKindEnde::Zeit:
        throw EDatencheck(QStringLiteral("Die Access-Datenbank konnte nicht in %1 Sekunden gelesen werden.").arg(g.Sekunden));
    case TKindEnde::ZuViel:
        throw EDatencheck(QStringLiteral("Die Access-Datenbank ist zu groß: mehr als %1 MB Daten.").arg(g.MaxDaten / (1024 * 1024)));
    case TKindEnde::Gestoppt: throw EDatencheck(kLesenAbgebrochen);
    default: break;
    }
    if (ende != TKindEnde::Fertig || !dekoder.Ende)
        throw EDatencheck(AccessNichtLesbarText());
}

}  // namespace

QString AccessNichtLesbarText() { return QStringLiteral("Die Datei ist keine lesbare Access-Datenbank (.mdb, .accdb)."); }

QStringList AccessTabellen(const TAccessQuelle& quelle, const TAccessGrenzen& grenzen) {
    QStringList tabellen;
    TDekoder dekoder(grenzen, &tabellen, {}, {}, false);
    Lesen(quelle, nullptr, dekoder, grenzen);
    return tabellen;
}

void LiesAccessTabellen(const TAccessQuelle& quelle, const QStringList& tabellen, const TAccessSpaltenEmpfaenger& spalten,
                        const TAccessZeilenEmpfaenger& zeile, const TAccessGrenzen& grenzen, bool fehlendeAuslassen) {
    TDekoder dekoder(grenzen, nullptr, spalten, zeile, fehlendeAuslassen);
    Lesen(quelle, &tabellen, dekoder, grenzen);
}
