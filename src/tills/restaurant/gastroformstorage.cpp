/*
 * Restores and writes a form's controls by walking one option table, in which each entry names a
 * widget, the property holding its value and its key in the store. Both directions skip an option
 * whose widget the form lacks. Secrets branch off to the secret store, and m_geheim carries their
 * last known text from Load to Save. The base class does its own part first, before the group is
 * opened here.
 */
#include "tills/restaurant/gastroformstorage.h"

#include "core/data/protokoll.h"
#include "core/secrets.h"
#include "tills/rules/gastrooptionen.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QSettings>
#include <QSignalBlocker>
#include <QWidget>

namespace {
const TGastroOption kSchalter{};  // a check box: how a stored enabled state is read

// Dates are stored as ISO text, so 5 March 2024 becomes "2024-03-05" whatever the locale; an
// invalid date becomes an empty string.
QVariant Speicherform(const TGastroOption& o, const QVariant& wert) {
    if (o.Art == TGastroOptionArt::Datum)
        return wert.toDate().isValid() ? wert.toDate().toString(Qt::ISODate) : QString();
    return wert;
}
} // namespace

TGastroFormStorage::TGastroFormStorage(QWidget* form) : TFormStorage(form, QStringLiteral("FormStorage1")) {
    StoredProps = GastroOptionenSpeicherliste();
}

void TGastroFormStorage::Load() {
    QWidget* form = Form();
    if (!form)
        return;
    TFormPlacement::Load();
    auto s = Store();
    s->beginGroup(Section());
    for (const TGastroOption& o : GastroOptionen()) {
        QWidget* w = form->findChild<QWidget*>(o.Name);
        if (!w)
            continue;
        // Lives until the end of this pass, so it also covers the passes that leave early through
        // continue.
        const QSignalBlocker still(w);
        if (o.Art == TGastroOptionArt::Geheim) {
            RegisterSecretKey(o.GeheimSchluessel);
            const QString wert = ReadSecret(o.GeheimSchluessel, o.Standard.toString());
            m_geheim.insert(o.Name, wert);
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->setText(wert);
            continue;
        }
        const QString aktiv = o.Name + QStringLiteral(".enabled");
        // An enabled state that cannot be read leaves the widget as it is.
        if (o.AktivSpeichern && s->contains(aktiv))
            if (const std::optional<QVariant> an = PruefeGastroOption(kSchalter, s->value(aktiv)))
                w->setEnabled(an->toBool());
        if (!s->contains(o.Schluessel()))
            continue;
        const std::optional<QVariant> wert = PruefeGastroOption(o, s->value(o.Schluessel()));
        if (!wert) {
            WriteProtokoll(ProtokollText(QStringLiteral("Gastrokasse Einstellung %1 unlesbar, Standardwert verwendet").arg(o.Schluessel())));
            continue;
        }
        // A combo box that is not editable can only select a text among its items, so a valid
        // stored choice missing from the list is added before it is set.
        if (auto* c = qobject_cast<QComboBox*>(w); c && o.Art == TGastroOptionArt::Auswahl && !c->isEditable() &&
                                                   c->findText(wert->toString()) < 0)
            c->addItem(wert->toString());
        w->setProperty(o.Eigenschaft().toLatin1().constData(), *wert);
    }
    s->endGroup();
    if (Geladen)
        Geladen();
}

void TGastroFormStorage::Save() {
    QWidget* form = Form();
    if (!form)
        return;
    if (VorSpeichern)
        VorSpeichern();
    TFormPlacement::Save();
    auto s = Store();
    s->beginGroup(Section());
    for (const TGastroOption& o : GastroOptionen()) {
        const QWidget* w = form->findChild<QWidget*>(o.Name);
        if (!w)
            continue;
        if (o.Art == TGastroOptionArt::Geheim) {
            const QString wert = w->property("text").toString();
            // After a failed write m_geheim keeps the old text, so the next Save sees the
            // difference again and retries.
            if (m_geheim.value(o.Name, o.Standard.toString()) != wert) {
                RegisterSecretValue(wert);
                if (WriteSecret(o.GeheimSchluessel, wert))
                    m_geheim.insert(o.Name, wert);
                else
                    WriteProtokoll(ProtokollText(QStringLiteral("Gastrokasse Einstellung %1 nicht gespeichert").arg(o.Name)));
            }
            continue;
        }
        s->setValue(o.Schluessel(), Speicherform(o, w->property(o.Eigenschaft().toLatin1().constData())));
        // Asks whether this widget itself was disabled; isEnabled() would also be false when
        // merely a parent is disabled, and that would be stored as the option's own state.
        if (o.AktivSpeichern)
            s->setValue(o.Name + QStringLiteral(".enabled"), !w->testAttribute(Qt::WA_ForceDisabled));
    }
    s->endGroup();
    s->sync();
    if (SavePlacement)
        SavePlacement();
}
