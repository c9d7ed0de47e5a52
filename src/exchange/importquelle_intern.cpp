#include "exchange/importquelle_intern.h"

#include "core/exceptions.h"
#include "core/rules/kindprozess.h"
#include "core/rules/tabellenexport.h"

#include <QDateTime>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimeZone>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

QString ImportZitat(const QString& wert) {
    const QString kurz = wert.size() > 40 ? wert.left(40) + QStringLiteral("…") : wert;
    return QStringLiteral("„") + kurz + QStringLiteral("“");
}

void ImportGroessePruefen(qint64 groesse) {
    if (groesse > kImportassistentMaxDatei)
        throw EDatencheck(QStringLiteral("Die Importdatei ist zu groß: höchstens %1 MB werden gelesen.").arg(kImportassistentMaxDatei / (1024 * 1024)));
}

void ImportSpaltenPruefen(int nummer, int spalte) {
    if (spalte >= kImportassistentMaxSpalten)
        throw EDatencheck(QStringLiteral("Zeile %1, Feld %2: eine Zeile hat höchstens %3 Felder").arg(nummer).arg(spalte + 1).arg(kImportassistentMaxSpalten));
}

bool ImportZeileLeer(const QVariantList& zellen) {
    for (const QVariant& z : zellen)
        if (!z.isNull() && !(z.typeId() == QMetaType::QString && z.toString().trimmed().isEmpty()))
            return false;
    return true;
}

namespace {

// The names of the title row (blank ones as "Feld<k>"), or Feld1 .. FeldN.
QStringList Spaltennamen(const QVariantList& titel, bool ausTitel, int anzahl) {
    QStringList namen;
    for (int k = 0; k < anzahl; ++k) {
        const QString t = ausTitel && k < titel.size() ? titel.at(k).toString().trimmed() : QString();
        namen << (t.isEmpty() ? QStringLiteral("Feld%1").arg(k + 1) : t);
    }
    return namen;
}

}  // namespace

void TZeilensammler::Spalten(const QStringList& namen) {
    if (m_begonnen)
        return;
    m_begonnen = true;
    m_titel = false;
    if (m_spalten)
        m_spalten(namen);
}

void TZeilensammler::Zeile(int nummer, QVariantList zellen) {
    m_zellen += zellen.size();
    if (m_zellen > kImportassistentMaxZellen)
        throw EDatencheck(QStringLiteral("Die Importdatei hat mehr als %L1 Zellen; so viele werden nicht gelesen.").arg(kImportassistentMaxZellen));
    if (m_formelschutz)
        for (QVariant& z : zellen)
            if (z.typeId() == QMetaType::QString)
                z = FormelschutzEntfernt(z.toString());
    while (!zellen.isEmpty() && (zellen.last().isNull() || (zellen.last().typeId() == QMetaType::QString && zellen.last().toString().isEmpty())))
        zellen.removeLast();
    if (ImportZeileLeer(zellen))
        return;
    if (!m_begonnen) {
        m_begonnen = true;
        if (m_spalten)
            m_spalten(Spaltennamen(zellen, m_titel, int(zellen.size())));
        if (m_titel)
            return;
    }
    if (m_zeile)
        m_zeile(TImportQuellzeile{nummer, zellen});
}

void TZeilensammler::Ende() {
    if (!m_begonnen && m_spalten)
        m_spalten({});
}

QString ImportCodepageText(const QByteArray& bytes, const char* name) {
    QStringDecoder d(name);
    if (!d.isValid())
        d = QStringDecoder("windows-1252");
    return d(bytes);
}

QDateTime ImportWandzeit(const QDate& tag, qint64 ms) {
    const QDateTime utc = QDateTime(tag, QTime(0, 0), Qt::UTC).addMSecs(ms);
    return QDateTime(utc.date(), utc.time());
}

// ---- The child process ----

namespace {

enum TKindSatz : char { ksSpalten = 'S', ksZeile = 'R', ksLeer = 'N', ksWahr = 'B', ksGanz = 'I', ksZahl = 'D', ksText = 'T', ksDatum = 'A',
                        ksBytes = 'Y', ksFehler = 'X', ksEnde = 'E' };

template <typename T>
void Anhaengen(QByteArray& b, T wert) {
    b.append(reinterpret_cast<const char*>(&wert), sizeof wert);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMitPruefer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMitPruefer = true;
#else
constexpr bool kMitPruefer = false;
#endif
#else
constexpr bool kMitPruefer = false;
#endif

// The child may take 1 GB beyond what the program has mapped when it forks; a file that makes the library
// allocate more ends the child. A checking build maps its shadow memory beyond any such limit and keeps its
// own (the fuzzer's -rss_limit_mb).
void SpeicherBegrenzen() {
    if (kMitPruefer)
        return;
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return;
    const qint64 seiten = statm.readAll().split(' ').value(0).toLongLong();
    if (seiten <= 0)
        return;
    const rlim_t grenze = rlim_t(seiten) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 30);
    const rlimit r{grenze, grenze};
    ::setrlimit(RLIMIT_AS, &r);
}

// The child's side, in the child process LiesAusKindprozess made (which resets the parent's crash handlers
// and silences the library's output): limits its processor time, core files and memory, runs the reader and
// hands over its end.
void Kind(const QByteArray& pfad, int fd, const TKindLeser& lesen, const QString& kaputt, int sekunden) {
    ::signal(SIGXCPU, SIG_DFL);
    // A child ended for its time leaves no core file behind.
    const rlimit keinKern{0, 0};
    ::setrlimit(RLIMIT_CORE, &keinKern);
    const rlimit rechenzeit{rlim_t(sekunden), rlim_t(sekunden) + 1};
    ::setrlimit(RLIMIT_CPU, &rechenzeit);
    SpeicherBegrenzen();
    TKindAusgabe aus(fd);
    try {
        lesen(pfad, aus);
    } catch (const EFehler& e) {
        aus.Fehler(e.Message());
    } catch (...) {
        aus.Fehler(kaputt);
    }
    QByteArray ende(1, ksEnde);
    aus.Schreiben();
    KindSchreiben(fd, ende);
}

// What the child handed over, read back into rows.
class TKindLeserEltern {
public:
    TKindLeserEltern(const QByteArray& daten, const QString& kaputt) : m_d(daten), m_kaputt(kaputt) {}
    void Lesen(TZeilensammler& sammler) {
        int nummer = 0;
        QVariantList zellen;
        for (;;) {
            const char art = Byte();
            if (nummer == 0 && art != ksZeile && art != ksSpalten && art != ksEnde && art != ksFehler)
                Kaputt();
            switch (art) {
            case ksSpalten: {
                const quint32 n = Wert<quint32>();
                if (n > quint32(kImportassistentMaxSpalten))
                    ImportSpaltenPruefen(0, int(kImportassistentMaxSpalten));
                QStringList namen;
                for (quint32 i = 0; i < n; ++i)
                    namen << QString::fromUtf8(Text());
                sammler.Spalten(namen);
                break;
            }
            case ksZeile:
                if (nummer > 0)
                    sammler.Zeile(nummer, zellen);
                zellen.clear();
                nummer = int(qMin(Wert<quint32>(), quint32(INT_MAX)));
                if (nummer == 0)
                    Kaputt();
                break;
            case ksLeer: Zelle(nummer, zellen, QVariant()); break;
            case ksWahr: Zelle(nummer, zellen, Wert<quint8>() != 0); break;
            case ksGanz: Zelle(nummer, zellen, qlonglong(Wert<qint64>())); break;
            case ksZahl: Zelle(nummer, zellen, Wert<double>()); break;
            case ksText: Zelle(nummer, zellen, QString::fromUtf8(Text())); break;
            case ksBytes: Zelle(nummer, zellen, Text()); break;
            case ksDatum: {
                const QDateTime d = QDateTime::fromString(QString::fromLatin1(Text()), Qt::ISODateWithMs);
                if (!d.isValid())
                    Kaputt();
                Zelle(nummer, zellen, d);
                break;
            }
            case ksFehler: throw EDatencheck(QString::fromUtf8(Text()));
            case ksEnde:
                if (nummer > 0)
                    sammler.Zeile(nummer, zellen);
                if (m_pos != m_d.size())
                    Kaputt();
                return;
            default: Kaputt();
            }
        }
    }

private:
    [[noreturn]] void Kaputt() const { throw EDatencheck(m_kaputt); }
    static void Zelle(int nummer, QVariantList& zellen, const QVariant& v) {
        ImportSpaltenPruefen(nummer, int(zellen.size()));
        zellen << v;
    }
    char Byte() {
        if (m_pos >= m_d.size())
            Kaputt();
        return m_d.at(m_pos++);
    }
    template <typename T>
    T Wert() {
        if (m_d.size() - m_pos < qsizetype(sizeof(T)))
            Kaputt();
        T w;
        std::memcpy(&w, m_d.constData() + m_pos, sizeof w);
        m_pos += qsizetype(sizeof w);
        return w;
    }
    QByteArray Text() {
        const quint32 n = Wert<quint32>();
        if (m_d.size() - m_pos < qsizetype(n))
            Kaputt();
        const QByteArray t = m_d.mid(m_pos, n);
        m_pos += n;
        return t;
    }
    const QByteArray& m_d;
    const QString m_kaputt;
    qsizetype m_pos = 0;
};

}  // namespace

void TKindAusgabe::Spalten(const QStringList& namen) {
    m_puffer.append(ksSpalten);
    Anhaengen(m_puffer, quint32(namen.size()));
    for (const QString& n : namen)
        Text(n);
}

void TKindAusgabe::Zeile(int nummer) {
    if (m_puffer.size() > 65536)
        Schreiben();
    m_puffer.append(ksZeile);
    Anhaengen(m_puffer, quint32(nummer));
}

void TKindAusgabe::Text(const QString& t) {
    const QByteArray b = t.toUtf8();
    Anhaengen(m_puffer, quint32(b.size()));
    m_puffer.append(b);
}

void TKindAusgabe::Zelle(const QVariant& wert) {
    switch (wert.isNull() ? QMetaType::UnknownType : wert.typeId()) {
    case QMetaType::UnknownType: m_puffer.append(ksLeer); break;
    case QMetaType::Bool:
        m_puffer.append(ksWahr);
        Anhaengen(m_puffer, quint8(wert.toBool() ? 1 : 0));
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        m_puffer.append(ksGanz);
        Anhaengen(m_puffer, qint64(wert.toLongLong()));
        break;
    case QMetaType::Double:
        m_puffer.append(ksZahl);
        Anhaengen(m_puffer, wert.toDouble());
        break;
    case QMetaType::QByteArray: {
        m_puffer.append(ksBytes);
        const QByteArray b = wert.toByteArray();
        Anhaengen(m_puffer, quint32(b.size()));
        m_puffer.append(b);
        break;
    }
    case QMetaType::QDateTime: {
        m_puffer.append(ksDatum);
        const QByteArray t = wert.toDateTime().toString(Qt::ISODateWithMs).toLatin1();
        Anhaengen(m_puffer, quint32(t.size()));
        m_puffer.append(t);
        break;
    }
    default:
        m_puffer.append(ksText);
        Text(wert.toString());
        break;
    }
}

void TKindAusgabe::Schreiben() {
    KindSchreiben(m_fd, m_puffer);
    m_puffer.clear();
}

void TKindAusgabe::Fehler(const QString& meldung) {
    m_puffer.append(ksFehler);
    Text(meldung);
    Schreiben();
    ::_exit(0);
}

int ImportKindSekunden(qint64 bytes) {
    constexpr qint64 kJeSekunde = 2 * 1024 * 1024;
    return 2 + int(qMin<qint64>((qMax<qint64>(bytes, 0) + kJeSekunde - 1) / kJeSekunde, 3600));
}

void LiesImKind(const TKindDateien& dateien, const QString& kaputt, const TKindLeser& lesen, TZeilensammler& sammler) {
    qint64 groesse = dateien.Bytes.size();
    for (const auto& b : dateien.Beidateien)
        groesse += b.second.size();
    const int sekunden = ImportKindSekunden(groesse);
    // The libraries that read only files get them in a folder of their own.
    QTemporaryDir ordner;
    QByteArray pfad;
    if (!dateien.Endung.isEmpty()) {
        if (!ordner.isValid())
            throw EDatencheck(QStringLiteral("Die Importdatei kann nicht zwischengespeichert werden: ") + ordner.errorString());
        auto schreiben = [&](const QString& endung, const QByteArray& inhalt) {
            QFile f(ordner.filePath(QStringLiteral("quelle.") + endung));
            if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size() || !f.flush())
                throw EDatencheck(QStringLiteral("Die Importdatei kann nicht zwischengespeichert werden: ") + f.errorString());
        };
        schreiben(dateien.Endung, dateien.Bytes);
        for (const auto& b : dateien.Beidateien)
            schreiben(b.first, b.second);
        pfad = QFile::encodeName(ordner.filePath(QStringLiteral("quelle.") + dateien.Endung));
    }
    QByteArray daten;
    // The clock on the wall gives the child four times its processor seconds, for a child that waits instead
    // of working.
    const TKindEnde ende = LiesAusKindprozess([&](int fd) { Kind(pfad, fd, lesen, kaputt, sekunden); }, sekunden * 4, kImportassistentMaxEntpackt,
                                              [&](QByteArrayView stueck) {
                                                  daten.append(stueck);
                                                  return true;
                                              });
    switch (ende) {
    case TKindEnde::Fertig: break;
    case TKindEnde::ZuViel:
        throw EDatencheck(QStringLiteral("Die Importdatei ergibt mehr als %1 MB Daten; so viel wird nicht gelesen.")
                              .arg(kImportassistentMaxEntpackt / (1024 * 1024)));
    case TKindEnde::Zeit:
        throw EDatencheck(QStringLiteral("Das Lesen der Importdatei hat länger als %1 Sekunden gedauert; die Datei wird als beschädigt abgewiesen.")
                              .arg(sekunden));
    case TKindEnde::Gestoppt: throw EDatencheck(kLesenAbgebrochen);
    case TKindEnde::Abgestuerzt:
    case TKindEnde::Abgebrochen: throw EDatencheck(kaputt);
    }
    TKindLeserEltern(daten, kaputt).Lesen(sammler);
}
