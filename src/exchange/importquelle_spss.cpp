#include "exchange/importquelle_spss.h"

#include "exchange/importquelle_intern.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>
#include <readstat.h>

namespace {

const QString kKaputt = QStringLiteral("Die Datei ist keine lesbare SPSS-Datei (.sav, .por).");

struct TSpssLauf {
    TKindAusgabe* Aus = nullptr;
    QStringList Namen;
    QList<bool> Datum;                               // by variable index
    QList<QString> Beschriftung;                     // the name of each variable's value labels
    QHash<QString, QHash<QString, QString>> Labels;  // label set → value (as text) → label
    bool SpaltenGesagt = false;
    int Zeile = -1;
    QString Fehler;
    bool Gemeldet = false;  // the library's first message came (Fehler holds it when it can be shown)
};

// The formats that show a number as a date or time.
bool IstDatumsformat(const char* format) {
    if (!format)
        return false;
    static const QRegularExpression m(QStringLiteral("^(DATE|ADATE|EDATE|SDATE|JDATE|DATETIME|YMDHMS|MOYR|QYR|WKYR|TIME|DTIME|MTIME)\\d*(\\.\\d+)?$"),
                                      QRegularExpression::CaseInsensitiveOption);
    return m.match(QString::fromLatin1(format)).hasMatch();
}

// A label set's key of a value: numbers by their shortest exact text, texts as they stand.
QString Schluessel(readstat_value_t v) {
    if (readstat_value_type_class(v) == READSTAT_TYPE_CLASS_STRING) {
        const char* s = readstat_string_value(v);
        return QStringLiteral("s") + QString::fromUtf8(s ? s : "");
    }
    return QStringLiteral("n") + QString::number(readstat_double_value(v), 'g', 17);
}

int Variable(int, readstat_variable_t* v, const char* labels, void* ctx) {
    auto& l = *static_cast<TSpssLauf*>(ctx);
    if (l.Namen.size() >= kImportassistentMaxSpalten) {
        l.Fehler = QStringLiteral("Zeile 1, Feld %1: eine Zeile hat höchstens %2 Felder").arg(l.Namen.size() + 1).arg(kImportassistentMaxSpalten);
        return READSTAT_HANDLER_ABORT;
    }
    const char* name = readstat_variable_get_name(v);
    l.Namen << QString::fromUtf8(name ? name : "");
    l.Datum << (readstat_variable_get_type_class(v) == READSTAT_TYPE_CLASS_NUMERIC && IstDatumsformat(readstat_variable_get_format(v)));
    l.Beschriftung << (labels ? QString::fromUtf8(labels) : QString());
    return READSTAT_HANDLER_OK;
}

int Wertelabel(const char* satz, readstat_value_t wert, const char* label, void* ctx) {
    auto& l = *static_cast<TSpssLauf*>(ctx);
    l.Labels[QString::fromUtf8(satz ? satz : "")].insert(Schluessel(wert), QString::fromUtf8(label ? label : ""));
    return READSTAT_HANDLER_OK;
}

int Wert(int fall, readstat_variable_t* v, readstat_value_t wert, void* ctx) {
    auto& l = *static_cast<TSpssLauf*>(ctx);
    if (!l.SpaltenGesagt) {
        l.SpaltenGesagt = true;
        l.Aus->Spalten(l.Namen);
    }
    if (fall != l.Zeile) {
        l.Zeile = fall;
        l.Aus->Zeile(fall + 1);
    }
    const int i = readstat_variable_get_index(v);
    QVariant zelle;
    if (!readstat_value_is_missing(wert, v)) {
        const QString satz = i >= 0 && i < l.Beschriftung.size() ? l.Beschriftung.at(i) : QString();
        const auto labels = satz.isEmpty() ? l.Labels.constEnd() : l.Labels.constFind(satz);
        QString label;
        if (labels != l.Labels.constEnd())
            label = labels->value(Schluessel(wert));
        if (!label.isNull()) {
            zelle = label;
        } else if (readstat_value_type_class(wert) == READSTAT_TYPE_CLASS_STRING) {
            const char* s = readstat_string_value(wert);
            zelle = QString::fromUtf8(s ? s : "");
        } else {
            const double x = readstat_double_value(wert);
            if (std::isfinite(x)) {
                if (i >= 0 && i < l.Datum.size() && l.Datum.at(i)) {
                    const QDateTime d = SpssDatum(x);
                    zelle = d.isValid() ? QVariant(d) : QVariant(x);
                } else if (x == std::floor(x) && std::fabs(x) < 9.0e15) {
                    zelle = qlonglong(x);
                } else {
                    zelle = x;
                }
            }
        }
    }
    l.Aus->Zelle(zelle);
    return READSTAT_HANDLER_OK;
}

// A message of the library may quote bytes of the broken file (a time "17:27\xB739" of its header): such a
// text is not shown, the library's plain reason for its error code stands in for it.
bool Lesbar(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar::ReplacementCharacter || !c.isPrint())
            return false;
    return true;
}

void Meldung(const char* text, void* ctx) {
    auto& l = *static_cast<TSpssLauf*>(ctx);
    if (l.Gemeldet || !text)
        return;
    l.Gemeldet = true;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString t = QString(utf8(QByteArray(text))).trimmed();
    if (!utf8.hasError() && Lesbar(t))
        l.Fehler = t;
}

void SpssKind(const QByteArray& pfad, TKindAusgabe& aus, bool portabel) {
    TSpssLauf lauf;
    lauf.Aus = &aus;
    readstat_parser_t* p = readstat_parser_init();
    if (!p)
        aus.Fehler(kKaputt);
    readstat_set_variable_handler(p, Variable);
    readstat_set_value_label_handler(p, Wertelabel);
    readstat_set_value_handler(p, Wert);
    readstat_set_error_handler(p, Meldung);
    const readstat_error_t e = portabel ? readstat_parse_por(p, pfad.constData(), &lauf) : readstat_parse_sav(p, pfad.constData(), &lauf);
    readstat_parser_free(p);
    if (e != READSTAT_OK) {
        if (lauf.Fehler.startsWith(QLatin1String("Zeile ")))
            aus.Fehler(lauf.Fehler);
        const QString grund = lauf.Fehler.isEmpty() ? QString::fromUtf8(readstat_error_message(e)) : lauf.Fehler;
        aus.Fehler(kKaputt.chopped(1) + QStringLiteral(": ") + grund);
    }
    if (!lauf.SpaltenGesagt)
        aus.Spalten(lauf.Namen);
}

}  // namespace

QDateTime SpssDatum(double sekunden) {
    if (!std::isfinite(sekunden) || sekunden < 0 || sekunden > 1.0e12)
        return {};
    const qint64 ms = qint64(std::llround(sekunden * 1000.0));
    return ImportWandzeit(QDate(1582, 10, 14), ms);
}

void LiesSpss(const QByteArray& bytes, const TImportQuellOptionen&, const TImportSpaltenEmpfaenger& spalten,
              const TImportZeilenEmpfaenger& zeile) {
    ImportGroessePruefen(bytes.size());
    // A portable file starts with its 200-byte header of text, a data file with "$FL2" (or "$FL3").
    const bool portabel = !bytes.startsWith("$FL2") && !bytes.startsWith("$FL3");
    TZeilensammler sammler(false, spalten, zeile);
    LiesImKind({bytes, portabel ? QStringLiteral("por") : QStringLiteral("sav"), {}}, kKaputt,
               [portabel](const QByteArray& pfad, TKindAusgabe& aus) { SpssKind(pfad, aus, portabel); }, sammler);
    sammler.Ende();
}
