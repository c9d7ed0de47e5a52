#include "exchange/importquelle_paradox.h"

#include "core/exceptions.h"
#include "exchange/importquelle_intern.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
// pxlib declares its functions without C linkage for C++.
extern "C" {
#include <paradox.h>
}

namespace {

const QString kKaputt = QStringLiteral("Die Datei ist keine lesbare Paradox-Tabelle (.db).");

// Paradox counts days from 1 January of the year 1; pxlib's day numbers from the Julian epoch.
constexpr long kParadoxTag0 = 1721425;

QDate ParadoxDatum(long tage) {
    if (tage <= 0 || tage > 3652059)
        return {};
    int j = 0, m = 0, t = 0;
    PX_SdnToGregorian(tage + kParadoxTag0, &j, &m, &t);
    return QDate(j, m, t);
}

const char* ParadoxCodepage(int codepage) {
    switch (codepage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 852: return "IBM852";
    case 860: return "IBM860";
    case 861: return "IBM861";
    case 863: return "IBM863";
    case 865: return "IBM865";
    case 866: return "IBM866";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1252: return "windows-1252";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1257: return "windows-1257";
    default: return "IBM850";
    }
}

// Pictures, OLE objects and other binary blobs have no column of text to go into: they are left out. Memos
// are read, but not by pxlib: pxlib 0.6.8 (Debian 12) overruns its stack opening any blob file (.mb). The child
// hands a memo field's bytes over as they stand, and the parent finds the memo in the blob file itself
// (ParadoxMemo).
bool IstBinaerblob(char typ) {
    return typ == pxfBLOb || typ == pxfGraphic || typ == pxfOLE;
}
bool IstMemo(char typ) {
    return typ == pxfMemoBLOb || typ == pxfFmtMemoBLOb;
}

quint32 Le32(const char* p) {
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16 | quint32(quint8(p[3])) << 24;
}

[[noreturn]] void MemoKaputt(const QString& warum) {
    throw EDatencheck(QStringLiteral("Die Memodatei der Paradox-Tabelle (.mb) ist beschädigt: %1.").arg(warum));
}

// A memo field as the child hands it over: the table's code page (2 bytes), then the field as it stands.
QByteArray Memofeld(int codepage, const char* feld, int laenge) {
    QByteArray b(2, '\0');
    b[0] = char(codepage & 0xFF);
    b[1] = char((codepage >> 8) & 0xFF);
    return b + QByteArray(feld, laenge);
}

// pxlib says what it finds wrong through this handler; the child turns it into the refusal.
void Fehlerbericht(pxdoc_t*, int, const char*, void*) {}

void ParadoxKind(const QByteArray& pfad, qint64 groesse, TKindAusgabe& aus) {
    pxdoc_t* px = PX_new2(Fehlerbericht, nullptr, nullptr, nullptr);
    if (!px || PX_open_file(px, pfad.constData()) < 0 || !px->px_head)
        aus.Fehler(kKaputt);
    // A table cut short still opens, and pxlib would read what is left of it: the blocks the header counts
    // must all be there.
    const pxhead_t* kopf = px->px_head;
    if (kopf->px_headersize < 0 || kopf->px_maxtablesize <= 0 ||
        qint64(kopf->px_headersize) + qint64(kopf->px_fileblocks) * kopf->px_maxtablesize * 1024 > groesse)
        aus.Fehler(kKaputt);
    const int felder = PX_get_num_fields(px);
    const int saetze = PX_get_num_records(px);
    if (felder <= 0 || felder > kImportassistentMaxSpalten || saetze < 0)
        aus.Fehler(kKaputt);
    if (qint64(felder) * saetze > kImportassistentMaxZellen)
        aus.Fehler(QStringLiteral("Die Importdatei hat mehr als %L1 Zellen; so viele werden nicht gelesen.").arg(kImportassistentMaxZellen));
    const char* codepage = ParadoxCodepage(px->px_head ? px->px_head->px_doscodepage : 0);
    auto text = [&](const char* p, int n) { return ImportCodepageText(QByteArray(p, qMax(0, n)), codepage); };
    QStringList namen;
    QList<char> typen;
    QList<int> anfang, laenge;  // of each field in the record
    int satzlaenge = 0;
    for (int i = 0; i < felder; ++i) {
        const pxfield_t* f = PX_get_field(px, i);
        if (!f || f->px_flen <= 0 || f->px_flen > kopf->px_recordsize - satzlaenge)
            aus.Fehler(kKaputt);
        typen << f->px_ftype;
        anfang << satzlaenge;
        laenge << f->px_flen;
        satzlaenge += f->px_flen;
        // A memo field ends in the memo's place in the blob file (10 bytes).
        if (IstMemo(f->px_ftype) && f->px_flen < 11)
            aus.Fehler(kKaputt);
        if (IstBinaerblob(f->px_ftype))
            continue;
        const QString name = f->px_fname ? text(f->px_fname, int(qstrnlen(f->px_fname, 256))).trimmed() : QString();
        namen << (name.isEmpty() ? QStringLiteral("Feld%1").arg(i + 1) : name);
    }
    aus.Spalten(namen);
    QByteArray satz(qMax(kopf->px_recordsize, 1), '\0');
    for (int r = 0; r < saetze; ++r) {
        pxval_t** werte = PX_retrieve_record(px, r);
        if (!werte)
            aus.Fehler(kKaputt);
        if (PX_get_record(px, r, satz.data()) == nullptr)
            aus.Fehler(kKaputt);
        aus.Zeile(r + 1);
        for (int i = 0; i < felder; ++i) {
            if (IstBinaerblob(typen.at(i)))
                continue;
            if (IstMemo(typen.at(i))) {
                // An empty memo is all zeros: no length, no place in the blob file.
                const char* feld = satz.constData() + anfang.at(i);
                const bool leer = Le32(feld + laenge.at(i) - 6) == 0;
                aus.Zelle(leer ? QVariant() : QVariant(Memofeld(kopf->px_doscodepage, feld, laenge.at(i))));
                continue;
            }
            const pxval_t* w = werte[i];
            QVariant zelle;
            if (w && !w->isnull) {
                switch (typen.at(i)) {
                case pxfAlpha: zelle = text(w->value.str.val, w->value.str.len).trimmed(); break;
                case pxfShort:
                case pxfLong:
                case pxfAutoInc: zelle = qlonglong(w->value.lval); break;
                case pxfNumber:
                case pxfCurrency:
                    if (std::isfinite(w->value.dval))
                        zelle = w->value.dval;
                    break;
                case pxfBCD: zelle = text(w->value.str.val, w->value.str.len).trimmed(); break;
                case pxfLogical: zelle = w->value.lval != 0; break;
                case pxfDate: {
                    const QDate t = ParadoxDatum(w->value.lval);
                    if (t.isValid())
                        zelle = t.startOfDay();
                    break;
                }
                case pxfTime:
                    if (w->value.lval >= 0 && w->value.lval < 86400000)
                        zelle = ImportWandzeit(QDate(1899, 12, 30), w->value.lval);
                    break;
                case pxfTimestamp: {
                    const double ms = w->value.dval;
                    if (std::isfinite(ms) && ms > 0) {
                        const QDate t = ParadoxDatum(long(std::floor(ms / 86400000.0)));
                        if (t.isValid())
                            zelle = ImportWandzeit(t, qint64(std::fmod(ms, 86400000.0)));
                    }
                    break;
                }
                default: break;
                }
            }
            aus.Zelle(zelle);
        }
        // The child ends soon: what pxlib handed over is not freed one by one.
    }
    PX_close(px);
}

}  // namespace

namespace {

// pxlib follows the chain of data blocks from the header's first block along each block's "next block"
// until it meets none, with no end where the chain runs in a circle. An unencrypted table's chain is walked
// here first and a circle or a block beyond the file refused. An encrypted table's blocks are readable only
// after decryption: there the child's time keeps pxlib from looping for long.
void ParadoxKettePruefen(const QByteArray& b) {
    // The header: its size (0x02), the block size in KB (0x05), the first block (0x0E), the encryption of
    // Paradox 3 (0x25) or, from Paradox 4 on (version 5 at 0x39), that of the data header (0x5C).
    if (b.size() < 0x60)
        throw EDatencheck(kKaputt);
    const auto wort = [&](qsizetype at) { return quint16(quint8(b.at(at)) | (quint8(b.at(at + 1)) << 8)); };
    const qint64 kopf = wort(0x02);
    const qint64 blockgroesse = qint64(quint8(b.at(0x05))) * 1024;
    if (kopf < 0x58 || blockgroesse == 0 || kopf > b.size())
        throw EDatencheck(kKaputt);
    if (Le32(b.constData() + (quint8(b.at(0x39)) >= 5 ? 0x5C : 0x25)) != 0)
        return;
    const qint64 bloecke = (b.size() - kopf) / blockgroesse;
    QList<bool> gesehen(bloecke + 1, false);
    // pxlib reads the block numbers as signed: from 0x8000 on they end the chain as 0 does.
    for (qint64 n = qint16(wort(0x0E)); n > 0; n = qint16(wort(kopf + (n - 1) * blockgroesse))) {
        if (n > bloecke || gesehen.at(n))
            throw EDatencheck(kKaputt);
        gesehen[n] = true;
    }
}

}  // namespace

QString ParadoxMemo(const QByteArray& feld, const QByteArray& mb) {
    if (feld.size() < 2 + 11)
        throw EDatencheck(kKaputt);
    const int codepage = quint8(feld.at(0)) | (quint8(feld.at(1)) << 8);
    const char* f = feld.constData() + 2;
    const qsizetype vorspann = feld.size() - 2 - 10;  // the memo's first bytes, kept in the record
    const quint32 ort = Le32(f + vorspann);
    const quint32 laenge = Le32(f + vorspann + 4);
    if (laenge > quint32(kImportassistentMaxZelltext))
        throw EDatencheck(QStringLiteral("Ein Memo der Paradox-Tabelle ist länger als %1 MB; so lange Texte werden nicht gelesen.")
                              .arg(kImportassistentMaxZelltext / (1024 * 1024)));
    QByteArray text;
    if (laenge <= quint32(vorspann)) {
        // A memo as short as the record's share of it lives there alone.
        text = QByteArray(f, qsizetype(laenge));
    } else {
        if (mb.isNull())
            throw EDatencheck(QStringLiteral("Zur Paradox-Tabelle fehlt ihre Memodatei (.mb): ohne sie werden ihre Memos nicht gelesen."));
        // The blob file is made of blocks of 4 KB, the first its header. The low byte of the place says where in
        // a block of many small memos the memo stands (0xFF: the block holds this memo alone).
        const qint64 block = qint64(ort & 0xFFFFFF00u);
        const int nummer = int(ort & 0xFF);
        if (block < 4096 || block + 12 > mb.size())
            MemoKaputt(QStringLiteral("ein Memo steht außerhalb der Memodatei"));
        const char* b = mb.constData() + block;
        qint64 daten = 0;
        switch (quint8(b[0])) {
        case 2: {
            // A block of one memo: its type, its size in 4 KB, the memo's length and change number, the memo.
            const qint64 groesse = qint64(quint8(b[1]) | (quint8(b[2]) << 8)) * 4096;
            if (nummer != 0xFF || Le32(b + 3) != laenge || 9 + qint64(laenge) > groesse)
                MemoKaputt(QStringLiteral("ein Memoblock passt nicht zu seinem Verweis"));
            daten = block + 9;
            break;
        }
        case 3: {
            // A block of up to 64 small memos: after its 12 bytes of head a table of 5 bytes each (start in
            // 16 bytes, length in 16 bytes rounded up, change number, length modulo 16).
            if (nummer >= 64)
                MemoKaputt(QStringLiteral("ein Memoverweis zeigt auf keinen Eintrag"));
            const qint64 eintrag = block + 12 + qint64(nummer) * 5;
            if (eintrag + 5 > mb.size())
                MemoKaputt(QStringLiteral("ein Memo steht außerhalb der Memodatei"));
            const char* e = mb.constData() + eintrag;
            const int start = quint8(e[0]) * 16;
            const int sechzehntel = quint8(e[1]);
            const int rest = quint8(e[4]);
            if (sechzehntel == 0 || rest > 16 || qint64(sechzehntel - 1) * 16 + rest != qint64(laenge) || start < 12 + 64 * 5 ||
                start + qint64(laenge) > 4096)
                MemoKaputt(QStringLiteral("ein Memoblock passt nicht zu seinem Verweis"));
            daten = block + start;
            break;
        }
        default: MemoKaputt(QStringLiteral("ein Memoverweis zeigt auf keinen Memoblock"));
        }
        if (daten + qint64(laenge) > mb.size())
            MemoKaputt(QStringLiteral("ein Memo reicht über das Ende der Memodatei"));
        text = QByteArray(mb.constData() + daten, qsizetype(laenge));
    }
    // A NUL ends the text, as it ends it in the record's share.
    if (const qsizetype nul = text.indexOf('\0'); nul >= 0)
        text.truncate(nul);
    return ImportCodepageText(text, ParadoxCodepage(codepage));
}

void LiesParadox(const QByteArray& bytes, const TImportQuellOptionen& o, const TImportSpaltenEmpfaenger& spalten,
                 const TImportZeilenEmpfaenger& zeile) {
    ImportGroessePruefen(bytes.size());
    const QByteArray mb = o.Beidatei ? o.Beidatei(QStringLiteral("mb")) : QByteArray();
    ImportGroessePruefen(mb.size());
    // Memos come from the child as their fields' bytes; each is found in the blob file here, in the parent.
    const TImportZeilenEmpfaenger mitMemos = [&](const TImportQuellzeile& z) {
        TImportQuellzeile m = z;
        for (QVariant& zelle : m.Zellen)
            if (zelle.typeId() == QMetaType::QByteArray)
                zelle = ParadoxMemo(zelle.toByteArray(), mb);
        if (zeile)
            zeile(m);
    };
    ParadoxKettePruefen(bytes);
    TZeilensammler sammler(false, spalten, mitMemos);
    const qint64 groesse = bytes.size();
    LiesImKind({bytes, QStringLiteral("db"), {}}, kKaputt, [groesse](const QByteArray& pfad, TKindAusgabe& aus) { ParadoxKind(pfad, groesse, aus); },
               sammler);
    sammler.Ende();
}
