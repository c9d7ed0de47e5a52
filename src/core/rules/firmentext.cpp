#include "core/rules/firmentext.h"

#include "core/rules/lookups.h"

#include <QRegularExpression>

QStringList FruehereMusternamen() {
    return {QStringLiteral("QUARVIN"), QStringLiteral("Quarvin"), QStringLiteral("Schlosserei Musterfirma"),
            QStringLiteral("MUSTERFIRMA"), QStringLiteral("Schlosserei MUSTERFIRMA")};
}

QString AktuellerFirmenname(const QSqlDatabase& db, int firma) {
    try {
        TFirmenDaten f;
        ReadFirmenDaten(firma, f, db);
        return f.Gefunden ? f.Name_FI.trimmed() : QString();
    } catch (const std::exception&) {
        return QString();  // no database yet: the text says that the name is still to come
    }
}

QString MitFirmenname(const QString& vorlage, const QString& firmenname) {
    return QString(vorlage).replace(kFirmaPlatzhalter, firmenname.isEmpty() ? kOhneFirmenname : firmenname);
}

bool IstVorlageText(const QString& vorlage, const QString& text, const QString& firmenname) {
    if (!vorlage.contains(kFirmaPlatzhalter))
        return text == vorlage;
    QString muster = QStringLiteral("^");
    const QStringList teile = vorlage.split(kFirmaPlatzhalter);
    for (int i = 0; i < teile.size(); ++i) {
        if (i > 0)
            muster += QStringLiteral("(.*?)");
        muster += QRegularExpression::escape(teile[i]);
    }
    muster += QLatin1Char('$');
    const QRegularExpressionMatch m =
        QRegularExpression(muster, QRegularExpression::DotMatchesEverythingOption).match(text);
    if (!m.hasMatch())
        return false;
    QStringList namen = FruehereMusternamen();
    namen << kOhneFirmenname;
    if (!firmenname.isEmpty())
        namen << firmenname;
    for (int i = 1; i <= m.lastCapturedIndex(); ++i)
        if (!namen.contains(m.captured(i)))
            return false;
    return true;
}

QString FirmenText(const QString& vorlage, const QString& text, const QString& firmenname) {
    if (!vorlage.contains(kFirmaPlatzhalter) || !IstVorlageText(vorlage, text, firmenname))
        return text;
    return MitFirmenname(vorlage, firmenname);
}
