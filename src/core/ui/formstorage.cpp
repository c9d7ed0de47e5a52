#include "core/ui/formstorage.h"

#include "core/settingsstore.h"

#include "core/paths.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/ui/anfangsgroesse.h"

#include <QEvent>
#include <QScreen>
#include <QSettings>
#include <QWidget>

TFormPlacement::TFormPlacement(QWidget* form, const QString& objectName) : QObject(form) {
    setObjectName(objectName);
    if (form)
        form->installEventFilter(this);
}

QWidget* TFormPlacement::Form() const { return qobject_cast<QWidget*>(parent()); }

QString TFormPlacement::Section() const {
    if (!IniSection.isEmpty())
        return IniSection;
    return parent() ? QString::fromLatin1(parent()->metaObject()->className()) : QStringLiteral("Form");
}

std::unique_ptr<QSettings> TFormPlacement::Store() const { return OpenSettingsStore(UseRegistry, IniFileName); }

bool TFormPlacement::RestorePlacement() {
    m_loaded = true;
    QWidget* form = Form();
    if (!form || !StorePlacement)
        return false;
    auto s = Store();
    const QByteArray geometry = s->value(Section() + QStringLiteral("/Placement")).toByteArray();
    m_restored = !geometry.isEmpty() && form->restoreGeometry(geometry);
    // A place stored on a larger screen, or before the form could be narrower, comes back inside this
    // screen's work area, as a form's first size does.
    const QScreen* schirm = form->screen();
    if (m_restored && schirm && !form->isMaximized() && !form->isFullScreen()) {
        if (!schirm->availableGeometry().contains(form->geometry()))
            ImArbeitsbereich(form, false);
        // what the window shows came back where it was; its frame is looked at once the window is framed
        else if (!form->isVisible())
            ImArbeitsbereichNachDemZeigen(form);
    }
    return m_restored;
}

void TFormPlacement::SavePlacement() {
    QWidget* form = Form();
    if (!form || !StorePlacement)
        return;
    auto s = Store();
    s->setValue(Section() + QStringLiteral("/Placement"), form->saveGeometry());
}

void TFormPlacement::Load() { RestorePlacement(); }

void TFormPlacement::Save() { SavePlacement(); }

bool TFormPlacement::eventFilter(QObject* watched, QEvent* event) {
    // Minimising hides a window too (a spontaneous hide); only closing it stores the placement.
    if (Active && watched == parent() && !event->spontaneous()) {
        if (event->type() == QEvent::Show && !m_loaded)
            Load();
        else if (event->type() == QEvent::Hide)
            Save();
    }
    return QObject::eventFilter(watched, event);
}

TFormStorage::TFormStorage(QWidget* form, const QString& objectName) : TFormPlacement(form, objectName) {}

namespace {
// "control.property" -> the child object and the property name; the form itself for "property" alone.
QObject* ResolveProp(QWidget* form, const QString& entry, QByteArray& property) {
    const int dot = entry.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        property = entry.toLatin1();
        return form;
    }
    property = entry.mid(dot + 1).toLatin1();
    return form->findChild<QObject*>(entry.left(dot));
}

// A secret property's control and property, and its key in the secret store ("<section>/<entry>").
struct SecretTarget {
    QObject* target = nullptr;
    QByteArray property;
    QString key;
};
SecretTarget ResolveSecret(QWidget* form, const QString& section, const QString& entry) {
    SecretTarget t;
    t.target = ResolveProp(form, entry, t.property);
    t.key = section + QLatin1Char('/') + entry;
    return t;
}
} // namespace

void TFormStorage::Load() {
    QWidget* form = Form();
    if (!form)
        return;
    TFormPlacement::Load();
    auto s = Store();
    s->beginGroup(Section());
    for (const QString& entry : StoredProps) {
        QByteArray prop;
        QObject* target = ResolveProp(form, entry, prop);
        if (!target || !s->contains(entry))
            continue;
        target->setProperty(prop.constData(), s->value(entry));
    }
    for (const QString& entry : SecretProps) {
        const SecretTarget t = ResolveSecret(form, Section(), entry);
        if (!t.target)
            continue;
        RegisterSecretKey(t.key);
        QString wert;
        if (s->contains(entry)) {
            // left in the clear by an older version: it stays there only until the secret store took it
            wert = s->value(entry).toString();
            if (wert.isEmpty() || WriteSecret(t.key, wert))
                s->remove(entry);
        } else {
            wert = ReadSecret(t.key, t.target->property(t.property.constData()).toString());
        }
        RegisterSecretValue(wert);
        t.target->setProperty(t.property.constData(), wert);
    }
    s->endGroup();
}

void TFormStorage::Save() {
    QWidget* form = Form();
    if (!form)
        return;
    TFormPlacement::Save();
    auto s = Store();
    s->beginGroup(Section());
    for (const QString& entry : StoredProps) {
        QByteArray prop;
        QObject* target = ResolveProp(form, entry, prop);
        if (target)
            s->setValue(entry, target->property(prop.constData()));
    }
    for (const QString& entry : SecretProps) {
        const SecretTarget t = ResolveSecret(form, Section(), entry);
        if (!t.target)
            continue;
        const QString wert = t.target->property(t.property.constData()).toString();
        RegisterSecretValue(wert);
        const bool gespeichert = wert == ReadSecret(t.key) || (wert.isEmpty() ? DeleteSecret(t.key) : WriteSecret(t.key, wert));
        // the clear value of an older version goes once the secret store holds the value
        if (gespeichert)
            s->remove(entry);
    }
    s->endGroup();
    s->sync();
}

void ApplyIniPlacement(QWidget* form) {
    if (!form)
        return;
    const QString ini = ProgramFolder() + QStringLiteral("Einstellungen.ini");
    // Storages of a form's own kind (the till's settings store) follow as well.
    for (TFormPlacement* p : form->findChildren<TFormPlacement*>()) {
        p->IniFileName = ini;
        p->UseRegistry = false;
    }
}
