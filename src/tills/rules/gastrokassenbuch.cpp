#include "tills/rules/gastrokassenbuch.h"

#include "core/rules/prices.h"
#include "core/rules/report_format.h"

namespace {
// The lines of a preset memo; the empty line a memo keeps after its last line is no preset.
QStringList Zeilen(const QString& text) {
    QStringList l = text.split(QLatin1Char('\n'));
    for (QString& z : l)
        if (z.endsWith(QLatin1Char('\r')))
            z.chop(1);
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}
} // namespace

TGastroKassenbuchListen GastroKassenbuchListen(int firma, const QDateTime& jetzt, const QString& me_vorgangeinlagen,
                                               const QString& me_vorgangentnahmen, const QSqlDatabase& db) {
    TGastroKassenbuchListen l;
    l.Einlagen = Zeilen(me_vorgangeinlagen);
    l.Entnahmen = Zeilen(me_vorgangentnahmen);
    TMwstSaetze s;
    ReadMwstSaetze(firma, jetzt, s, db);
    l.Saetze = {s.MWST_A, s.MWST_B, s.MWST_C, s.MWST_D};
    for (const double satz : l.Saetze)
        l.SatzTexte << FormatFloat(QStringLiteral(",0.00;-,0.00"), satz);
    l.Von = l.Bis = jetzt.date();
    return l;
}
