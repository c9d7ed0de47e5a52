#include "exchange/importquelle_paradox.h"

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

// Memos and other blobs live in the blob file (.mb), which pxlib 0.6.8 (Debian 12) cannot open without
// overrunning its stack; their columns are left out rather than read empty.
bool IstBlob(char typ) {
    return typ == pxfMemoBLOb || typ == pxfFmtMemoBLOb || typ == pxfBLOb || typ == pxfGraphic || typ == pxfOLE;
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
    for (int i = 0; i < felder; ++i) {
        const pxfield_t* f = PX_get_field(px, i);
        if (!f)
            aus.Fehler(kKaputt);
        typen << f->px_ftype;
        if (IstBlob(f->px_ftype))
            continue;
        const QString name = f->px_fname ? text(f->px_fname, int(qstrnlen(f->px_fname, 256))).trimmed() : QString();
        namen << (name.isEmpty() ? QStringLiteral("Feld%1").arg(i + 1) : name);
    }
    aus.Spalten(namen);
    for (int r = 0; r < saetze; ++r) {
        pxval_t** werte = PX_retrieve_record(px, r);
        if (!werte)
            aus.Fehler(kKaputt);
        aus.Zeile(r + 1);
        for (int i = 0; i < felder; ++i) {
            if (IstBlob(typen.at(i)))
                continue;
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

void LiesParadox(const QByteArray& bytes, const TImportQuellOptionen&, const TImportSpaltenEmpfaenger& spalten,
                 const TImportZeilenEmpfaenger& zeile) {
    ImportGroessePruefen(bytes.size());
    TZeilensammler sammler(false, spalten, zeile);
    const qint64 groesse = bytes.size();
    LiesImKind({bytes, QStringLiteral("db"), {}}, kKaputt, [groesse](const QByteArray& pfad, TKindAusgabe& aus) { ParadoxKind(pfad, groesse, aus); },
               sammler);
    sammler.Ende();
}
