/*
 * Lists the picture files of a folder and draws which picture and which transition style comes
 * next. In TBilderliste, OrdnerLaden fills the list and Naechstes picks a name and returns its
 * checked path. The caller then answers with Gezeigt once the picture is on screen, or with
 * Verwerfen when it could not be read. Only Gezeigt updates m_zuletzt, the name the next draw
 * avoids.
 */
#include "tills/retail/bildershow.h"

#include "core/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>

QString StandardBilderordner() { return ProgramFolder() + QStringLiteral("PICSHOW"); }

QStringList BilderImOrdner(const QString& ordner) {
    if (ordner.isEmpty())
        return {};
    QStringList masken;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        masken << QStringLiteral("*.") + QString::fromLatin1(format);
    QDir dir(ordner);
    // Name filters match without case by default, so *.jpg also finds BILD.JPG; IgnoreCase here
    // concerns the sorting.
    return dir.entryList(masken, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
}

QString BildPfad(const QString& ordner, const QString& datei) {
    if (ordner.isEmpty() || datei.isEmpty() || datei.contains(QLatin1Char('/')) || datei.contains(QLatin1Char('\\')) ||
        datei == QLatin1String(".") || datei == QLatin1String(".."))
        return {};
    const QString pfad = QDir(ordner).filePath(datei);
    // A link may point anywhere: only what really lies in the folder is shown.
    const QString echt = QFileInfo(pfad).canonicalFilePath();
    const QString echterOrdner = QFileInfo(ordner).canonicalFilePath();
    // canonicalFilePath is empty for a file or folder that does not exist; comparing the parent
    // folder admits direct children alone.
    if (echt.isEmpty() || echterOrdner.isEmpty() || QFileInfo(echt).absolutePath() != echterOrdner)
        return {};
    return pfad;
}

TZufall StandardZufall() {
    return [](int anzahl) { return anzahl > 0 ? int(QRandomGenerator::global()->bounded(anzahl)) : 0; };
}

int NaechstesBild(int anzahl, int zuletzt, const TZufall& zufall) {
    if (anzahl <= 0)
        return -1;
    if (anzahl < 2)
        return 0;
    int i = zufall(anzahl);
    while (i == zuletzt)
        i = zufall(anzahl);
    return i;
}

int NaechsterStil(TStilfolge folge, int aktuell, int anzahl, const TZufall& zufall) {
    if (anzahl <= 0)
        return -1;
    switch (folge) {
    case TStilfolge::Reihenfolge:
        return aktuell + 1 >= anzahl || aktuell < 0 ? 0 : aktuell + 1;
    case TStilfolge::Zufaellig:
        return zufall(anzahl);
    case TStilfolge::Standard:
        break;
    }
    return aktuell < 0 || aktuell >= anzahl ? 0 : aktuell;
}

bool TBilderliste::OrdnerLaden(const QString& ordner) {
    QString o = QDir::cleanPath(ordner);
    while (o.size() > 1 && (o.endsWith(QLatin1Char('/')) || o.endsWith(QLatin1Char('\\'))))
        o.chop(1);
    // A filled list is kept without looking at the disk again; one emptied by Verwerfen is read
    // anew, even for the same folder.
    if (o == m_ordner && !m_dateien.isEmpty())
        return true;
    const QStringList dateien = BilderImOrdner(o);
    if (dateien.isEmpty())
        return false;
    m_ordner = o;
    m_dateien = dateien;
    m_naechstes.clear();
    m_zuletzt.clear();
    return true;
}

QString TBilderliste::Naechstes() {
    // A last name no longer in the list gives -1, which excludes no position from the draw.
    const int i = NaechstesBild(int(m_dateien.size()), int(m_dateien.indexOf(m_zuletzt)), m_zufall);
    if (i < 0) {
        m_naechstes.clear();
        return {};
    }
    m_naechstes = m_dateien.at(i);
    return BildPfad(m_ordner, m_naechstes);
}

void TBilderliste::Verwerfen() {
    m_dateien.removeAll(m_naechstes);
    m_naechstes.clear();
}

QString KeineBilderText(const QString& ordner) {
    return ordner + QStringLiteral("\rDer gewählte Ordner enthält keine Bilder die unterstützt werden!");
}
