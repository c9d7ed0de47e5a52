/*
 * Provides two views of the employees' takings and registers the openers for them and for
 * Tfrm_kellnereinnahmen. Each view's constructor queries its rows for the company and till in the
 * context and passes them to the base class to display. The openers build a dialog on the stack
 * and block until it closes.
 */
#include "tills/floorplan/frm_tageseinnahmenangestellte.h"

#include "core/startup.h"
#include "tills/floorplan/frm_kellnereinnahmen.h"

Tfrm_tageseinnahmenangestellte::Tfrm_tageseinnahmenangestellte(const TAngestelltenAnsichtKontext& kontext, QWidget* parent)
    : TAngestelltenUmsatzAnsicht(kontext, false, parent) {
    setObjectName(QStringLiteral("frm_tageseinnahmenangestellte"));
    // Filling happens here rather than in the base constructor, where virtual calls would not yet
    // reach this class's overrides.
    Fuellen(AngestellteHeute(m_k.Firma, m_k.Kassa));
}

Tfrm_umsatzangestelltetagesabrechnung::Tfrm_umsatzangestelltetagesabrechnung(const TAngestelltenAnsichtKontext& kontext, int tagesabrechnungNummer,
                                                                             QWidget* parent)
    : TAngestelltenUmsatzAnsicht(kontext, true, parent) {
    setObjectName(QStringLiteral("frm_umsatzangestelltetagesabrechnung"));
    Fuellen(AngestellteTagesabrechnung(m_k.Firma, m_k.Kassa, tagesabrechnungNummer));
}

void RegisterAngestelltenEinnahmen() {
    RegisterFormOpener(QStringLiteral("Tfrm_tageseinnahmenangestellte"), [](const QString&) {
        Tfrm_tageseinnahmenangestellte dialog(AngestelltenAnsichtKontext());
        dialog.exec();
    });
    // The page names the closing: "<till> <number>", or its number alone for this till.
    RegisterFormOpener(QStringLiteral("Tfrm_umsatzangestelltetagesabrechnung"), [](const QString& seite) {
        TAngestelltenAnsichtKontext k = AngestelltenAnsichtKontext();
        const QStringList teile = seite.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (teile.size() == 2)
            k.Kassa = teile[0].toInt();
        // The last part is the number: "2 145" gives till 2 and closing 145, "145" keeps the
        // context's till. An empty or non-numeric page gives 0.
        Tfrm_umsatzangestelltetagesabrechnung dialog(k, teile.value(teile.size() - 1).toInt());
        dialog.exec();
    });
    RegisterFormOpener(QStringLiteral("Tfrm_kellnereinnahmen"), [](const QString&) {
        Tfrm_kellnereinnahmen dialog(AngestelltenAnsichtKontext());
        dialog.exec();
    });
}
