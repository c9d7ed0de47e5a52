/*
 * Carries the till's settings between a TKassenEinstellungen and the controls of a form, driven by
 * the list from KassenEinstellungsListe(). Showing, reading and the check for missing controls
 * each work out for themselves how an entry is reached (secret, own visibility, own enabled state,
 * named property), so a new kind of entry has to be added to all three. Both directions skip a
 * missing control without a word; FehlendeSteuerelemente is what reports it.
 */
#include "tills/retail/kasseneinstellungenbindung.h"

#include <QWidget>

namespace {
QWidget* Steuerelement(const QWidget* form, const QString& name) {
    return form ? form->findChild<QWidget*>(name) : nullptr;
}
}  // namespace

void ZeigeKassenEinstellungen(QWidget* form, const TKassenEinstellungen& e) {
    for (const TKassenEinstellung& def : KassenEinstellungsListe()) {
        QWidget* w = Steuerelement(form, def.Steuerelement);
        if (!w)
            continue;
        const QVariant wert = def.Lesen(e);
        if (def.Art == TEinstellungsArt::Geheim)
            w->setProperty("text", wert);
        else if (def.Eigenschaft == QLatin1String("visible"))
            w->setVisible(wert.toBool());
        else if (def.Eigenschaft == QLatin1String("enabled"))
            w->setEnabled(wert.toBool());
        else
            w->setProperty(def.Eigenschaft.toLatin1().constData(), wert);
    }
}

TKassenEinstellungen LiesKassenEinstellungen(const QWidget* form) {
    // An entry whose control is missing keeps the value it has in this fresh object.
    TKassenEinstellungen e;
    for (const TKassenEinstellung& def : KassenEinstellungsListe()) {
        const QWidget* w = Steuerelement(form, def.Steuerelement);
        if (!w)
            continue;
        // isHidden() and WA_ForceDisabled hold what was set on the control itself; isVisible() and
        // isEnabled() would also follow its parents.
        if (def.Art == TEinstellungsArt::Geheim)
            def.Schreiben(e, w->property("text"));
        else if (def.Eigenschaft == QLatin1String("visible"))
            def.Schreiben(e, !w->isHidden());
        else if (def.Eigenschaft == QLatin1String("enabled"))
            def.Schreiben(e, !w->testAttribute(Qt::WA_ForceDisabled));
        else
            def.Schreiben(e, w->property(def.Eigenschaft.toLatin1().constData()));
    }
    return e;
}

QStringList FehlendeSteuerelemente(const QWidget* form) {
    QStringList fehlen;
    for (const TKassenEinstellung& def : KassenEinstellungsListe()) {
        const QWidget* w = Steuerelement(form, def.Steuerelement);
        const bool eigene = def.Eigenschaft == QLatin1String("visible") || def.Eigenschaft == QLatin1String("enabled");
        // setProperty() with an undeclared name just makes a dynamic property, so a misspelt name
        // shows up only in this look into the meta object.
        const QByteArray prop = def.Art == TEinstellungsArt::Geheim ? QByteArray("text") : def.Eigenschaft.toLatin1();
        if (!w || (!eigene && w->metaObject()->indexOfProperty(prop.constData()) < 0))
            fehlen << def.Schluessel();
    }
    return fehlen;
}
