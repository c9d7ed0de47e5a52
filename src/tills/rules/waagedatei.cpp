#include "tills/rules/waagedatei.h"

#include "core/data/protokoll.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cmath>
#include <limits>

namespace {
const QString kSektion = QStringLiteral("Tfrm_barverkauf");

// The keys of the section, read as they stand (the module writes them in its own order).
QHash<QString, QString> LiesSektion(const QString& datei) {
    QHash<QString, QString> werte;
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return werte;
    QStringDecoder dekoder("windows-1252");
    const QString text = dekoder(f.readAll());
    bool inSektion = false;
    for (QString zeile : text.split(QLatin1Char('\n'))) {
        zeile = zeile.trimmed();
        if (zeile.startsWith(QLatin1Char('[')) && zeile.endsWith(QLatin1Char(']'))) {
            inSektion = zeile.mid(1, zeile.size() - 2).trimmed().compare(kSektion, Qt::CaseInsensitive) == 0;
            continue;
        }
        const int gleich = zeile.indexOf(QLatin1Char('='));
        if (!inSektion || gleich <= 0)
            continue;
        werte.insert(zeile.left(gleich).trimmed().toLower(), zeile.mid(gleich + 1).trimmed());
    }
    return werte;
}
} // namespace

const QList<int>& WaageBaudraten() {
    static const QList<int> raten = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200};
    return raten;
}

TWaageDatei::TWaageDatei(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("fs_comport")); }

TWaageWerte TWaageDatei::Lesen(QStringList* beschaedigt) const {
    TWaageWerte w;
    const QHash<QString, QString> werte = LiesSektion(Dateiname);
    auto schaden = [&](const QString& key) {
        if (beschaedigt)
            *beschaedigt << key;
        WriteProtokoll(ProtokollText(QStringLiteral("Waage.txt: ") + key + QStringLiteral(" unlesbar, Standardwert verwendet")));
    };
    auto ganz = [&](const QString& key, int& ziel, int min, int max) {
        const auto it = werte.constFind(key.toLower());
        if (it == werte.constEnd())
            return;
        bool ok = false;
        const int v = it.value().toInt(&ok);
        if (ok && v >= min && v <= max)
            ziel = v;
        else
            schaden(key);
    };
    int version = 0;
    ganz(QStringLiteral("FormVersion"), version, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (version < 0)
        return w;
    w.FormVersion = version;
    ganz(QStringLiteral("ed_com_ItemIndex"), w.Com, 0, 19);
    ganz(QStringLiteral("ed_baude_ItemIndex"), w.Baude, 0, static_cast<int>(WaageBaudraten().size()) - 1);
    ganz(QStringLiteral("ed_stopbits_ItemIndex"), w.Stopbits, 0, 2);
    ganz(QStringLiteral("ed_databits_ItemIndex"), w.Databits, 5, 8);
    ganz(QStringLiteral("ed_parity_ItemIndex"), w.Parity, 0, 4);
    ganz(QStringLiteral("ed_flowcontrol_ItemIndex"), w.Flowcontrol, 0, 2);
    if (const auto it = werte.constFind(QStringLiteral("ed_gewichtwaage_value")); it != werte.constEnd() && it.value().isEmpty()) {
        w.OhneGewicht = true;
    } else if (it != werte.constEnd()) {
        bool ok = false;
        const double v = it.value().toDouble(&ok);  // "." as decimal separator, whatever the locale
        if (ok && std::isfinite(v))
            w.Gewicht = v;
        else
            schaden(QStringLiteral("ed_gewichtwaage_Value"));
    }
    if (const auto it = werte.constFind(QStringLiteral("ed_checksumme_text")); it != werte.constEnd() && it.value().isEmpty()) {
        w.Checksumme.clear();
    } else if (it != werte.constEnd()) {
        bool ok = false;
        it.value().toLongLong(&ok);
        if (ok)
            w.Checksumme = it.value();
        else
            schaden(QStringLiteral("ed_checksumme_Text"));
    }
    return w;
}

bool TWaageDatei::Schreiben(const TWaageWerte& w) const {
    QString text = QLatin1Char('[') + kSektion + QStringLiteral("]\r\n");
    auto zeile = [&text](const char* key, const QString& wert) {
        text += QLatin1String(key) + QLatin1Char('=') + wert + QStringLiteral("\r\n");
    };
    zeile("FormVersion", QString::number(w.FormVersion));
    zeile("ed_com_ItemIndex", QString::number(w.Com));
    zeile("ed_baude_ItemIndex", QString::number(w.Baude));
    zeile("ed_stopbits_ItemIndex", QString::number(w.Stopbits));
    zeile("ed_databits_ItemIndex", QString::number(w.Databits));
    zeile("ed_parity_ItemIndex", QString::number(w.Parity));
    zeile("ed_flowcontrol_ItemIndex", QString::number(w.Flowcontrol));
    zeile("ed_gewichtwaage_Value", w.OhneGewicht ? QString() : QString::number(w.Gewicht, 'g', 15));
    zeile("ed_checksumme_Text", w.Checksumme);
    // The module may read the file at any moment: it sees the old or the new file, never half of one.
    QSaveFile f(Dateiname);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QStringEncoder enkoder("windows-1252");
    f.write(enkoder(text));
    return f.commit();
}
