#include "tills/rules/waage.h"

#include "core/data/protokoll.h"
#include "core/rules/prices.h"
#include "core/rules/utils.h"
#include "core/settingsstore.h"
#include "tills/rules/waagedatei.h"

#include <QProcessEnvironment>
#include <QSettings>

namespace {
const QString kReferenzSchluessel = QStringLiteral("Waage/Referenzchecksumme");
const QString kVorgemerktSchluessel = QStringLiteral("Waage/NeueChecksumme");

std::optional<qint64> Gespeichert(const QString& schluessel) {
    bool ok = false;
    const qint64 wert = OpenProgramSettings()->value(schluessel).toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(wert) : std::nullopt;
}

void Speichere(const QString& schluessel, const QVariant& wert) {
    auto s = OpenProgramSettings();
    if (wert.isNull())
        s->remove(schluessel);
    else
        s->setValue(schluessel, wert);
    s->sync();
}
} // namespace

QString WaageStatusMeldung(int protokoll, double wert) {
    if (protokoll == wpEcrPosnet) {
        struct Status {
            int code;
            const char* text;
        };
        static const Status codes[] = {
            {-1, "NAK von der Waage!\rVersuchen Sie es nochmals."},
            {-2, "keine oder ungültige Antwort von der Waage!"},
            {-3, "Waage nicht stabil!"},
            {-4, "Gewicht negativ!"},
            {-5, "ungültiger Gewichtswert!"},
            {-6, "ungültige Checksumme!\rVersuchen Sie es nochmals."},
        };
        for (const Status& s : codes)
            if (wert == s.code)
                return QString::fromUtf8(s.text);
        // Only a positive reading is a weight: a negative one or nothing on the plate would book a line of
        // zero or negative quantity at a kilo price.
        if (wert < 0)
            return QString::fromUtf8(codes[3].text);
        if (!(wert > 0))
            return QString::fromUtf8(codes[4].text);
        return QString();
    }
    if (wert == -1)
        return QStringLiteral("kein gültiges Gewicht von der Waage");
    if (wert > 0)
        return QString();
    return QStringLiteral("negatives ungültiges Gewicht von der Waage!");
}

double WaagePositionsGesamt(double preis, double menge, double rabatt, int rappenRundung) {
    return KassenZeilenbetrag(preis, menge, rabatt, ZeilenRappenRundung(rappenRundung, true));
}

std::optional<qint64> TWaageReferenz::Referenz() const { return Gespeichert(kReferenzSchluessel); }
std::optional<qint64> TWaageReferenz::Vorgemerkt() const { return Gespeichert(kVorgemerktSchluessel); }
void TWaageReferenz::Vormerken(qint64 checksumme) { Speichere(kVorgemerktSchluessel, QString::number(checksumme)); }
void TWaageReferenz::SetzeReferenz(qint64 checksumme) { Speichere(kReferenzSchluessel, QString::number(checksumme)); }

bool TWaageReferenz::Uebernehmen(const QString& von) {
    const std::optional<qint64> neu = Vorgemerkt();
    if (!neu)
        return false;
    const std::optional<qint64> alt = Referenz();
    SetzeReferenz(*neu);
    Speichere(kVorgemerktSchluessel, QVariant());
    WriteProtokoll(ProtokollText(QStringLiteral("Referenz-Checksumme von Modul Waage.exe übernommen: ") +
                                 (alt ? QString::number(*alt) : QStringLiteral("keine")) + QStringLiteral("-->") +
                                 QString::number(*neu) + QStringLiteral(" (") + von + QLatin1Char(')')));
    return true;
}

TWaageModul::TWaageModul(TWaageDatei& datei, QString ordner) : m_datei(datei), m_ordner(std::move(ordner)) {}

int TWaageModul::Starte(const QString& programm, int zeitlimit) const {
    return ExecuteAndWait(m_ordner + programm, {}, QProcessEnvironment::systemEnvironment(), m_ordner, 0, zeitlimit);
}

std::optional<double> TWaageModul::ReadWaageGewicht() const {
    TWaageWerte w = m_datei.Lesen();
    const std::optional<double> gewicht = w.OhneGewicht ? std::nullopt : std::optional<double>(w.Gewicht);
    w.Gewicht = 0;
    w.OhneGewicht = false;
    if (!m_datei.Schreiben(w))
        WriteProtokoll(ProtokollText(QStringLiteral("Waage.txt konnte nicht geschrieben werden: ") + m_datei.Dateiname));
    return gewicht;
}

std::optional<qint64> TWaageModul::ReadWaageChecksumme() const {
    QStringList beschaedigt;
    const TWaageWerte w = m_datei.Lesen(&beschaedigt);
    bool ok = false;
    const qint64 wert = w.Checksumme.toLongLong(&ok);
    if (!ok || beschaedigt.contains(QStringLiteral("ed_checksumme_Text")))
        return std::nullopt;
    return wert;
}

std::optional<double> TWaageModul::Wiegen() const {
    // A value left from an earlier run must never pass for this weighing's answer.
    TWaageWerte w = m_datei.Lesen();
    w.OhneGewicht = true;
    if (!m_datei.Schreiben(w)) {
        WriteProtokoll(ProtokollText(QStringLiteral("Waage.txt konnte nicht geschrieben werden: ") + m_datei.Dateiname));
        return std::nullopt;
    }
    const int code = Starte(Modul, ZeitlimitMs);
    const std::optional<double> gewicht = ReadWaageGewicht();
    if (code != 0 || !gewicht) {
        WriteProtokoll(ProtokollText(QStringLiteral("Waage: keine Antwort vom Modul, Exitcode ") + QString::number(code)));
        return std::nullopt;
    }
    return gewicht;
}

TWaageModul::TPruefung TWaageModul::PruefeChecksumme(TWaageReferenz& referenz) const {
    TPruefung p;
    auto fehler = [&p](const QString& text) {
        p.Meldung = text;
        WriteProtokoll(ProtokollText(text));
        return p;
    };
    TWaageWerte w = m_datei.Lesen();
    w.Checksumme.clear();
    if (!m_datei.Schreiben(w))
        return fehler(kChecksummeFehler + QStringLiteral("Waage.txt nicht schreibbar"));
    const int code = Starte(Werkzeug, WerkzeugZeitlimitMs);
    if (code != 0)
        return fehler(kChecksummeFehler + QString::number(code));
    const std::optional<qint64> neu = ReadWaageChecksumme();
    if (!neu)
        return fehler(kChecksummeFehler + QStringLiteral("keine gültige Checksumme"));
    const std::optional<qint64> alt = referenz.Referenz();
    if (alt && *alt == *neu) {
        p.Weiter = true;
        return p;
    }
    referenz.Vormerken(*neu);
    p.Sperren = true;
    const QString text = alt ? QString(kChecksummeGeaendert + QString::number(*alt) + QStringLiteral("-->") + QString::number(*neu))
                             : QString(kChecksummeOhneReferenz + QString::number(*neu));
    WriteProtokoll(ProtokollText(text));
    p.Meldung = text + QStringLiteral("\r\r") + kWaageWirdGesperrt;
    return p;
}
