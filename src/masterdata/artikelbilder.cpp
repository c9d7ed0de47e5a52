#include "masterdata/artikelbilder.h"

#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/rules/utils.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>

QIcon MarkierungsBild(int markierung) {
    static const QRgb farben[] = {0xFF0000, 0x00A000, 0x0000FF, 0xFFD700, 0xFF8C00, 0x800080, 0x00CED1, 0x000000};
    if (markierung < 1 || markierung > 8)
        return {};
    QPixmap bild(14, 14);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(farben[markierung - 1]));
    p.drawEllipse(1, 1, 12, 12);
    return QIcon(bild);
}

namespace {
QString Bildarchiv() { return ProgramPath(QStringLiteral("BilderArchiv")); }
} // namespace

QString ArtikelBildpfad(const QString& datei) {
    const QFileInfo info(datei);
    const QString archiv = QDir(Bildarchiv()).canonicalPath();
    const QString ordner = QDir(info.absolutePath()).canonicalPath();
    if (!archiv.isEmpty() && ordner == archiv)
        return info.fileName();
    return info.absoluteFilePath();
}

QString ArtikelBilddateiname(const QString& name) {
    QString out;
    for (const QChar c : name.trimmed()) {
        const bool erlaubt = c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_');
        out += erlaubt ? c : QLatin1Char('_');
    }
    out = out.left(100).trimmed();
    if (out.isEmpty() || out.count(QLatin1Char('_')) == out.size())
        out = QStringLiteral("Artikel");
    return out + QStringLiteral(".bmp");
}

namespace {
// The article's stored picture name, and whether another article names `name` as its picture.
QString EigenerBildpfad(const QString& artikel, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Bildpfad from Artikelstamm where Artikel = :partikel"));
    q.Param(QStringLiteral("partikel"), artikel).Open();
    return q.IsEmpty() ? QString() : q.AsString(QStringLiteral("Bildpfad")).trimmed();
}
bool AndererArtikelHatBild(const QString& name, const QString& artikel, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Artikel from Artikelstamm where Bildpfad = :pbild and Artikel <> :partikel"));
    q.Param(QStringLiteral("pbild"), name).Param(QStringLiteral("partikel"), artikel).Open();
    return !q.IsEmpty();
}
} // namespace

QString ImportiereArtikelbild(const QString& quelle, const QString& artikelname, const QString& artikel, const QSqlDatabase& db) {
    QImage bild;
    if (!bild.load(quelle) || bild.isNull())
        throw ETestException(QStringLiteral("Das Bild \"%1\" kann nicht gelesen werden.").arg(quelle));
    return SpeichereArtikelbild(bild, artikelname, artikel, db);
}

QString SpeichereArtikelbild(QImage bild, const QString& artikelname, const QString& artikel, const QSqlDatabase& db) {
    if (bild.isNull())
        throw ETestException(QStringLiteral("Das Bild ist leer."));
    const QSize groesse = FitBitmapSize(bild.size(), 256, 193);
    if (groesse != bild.size())
        bild = bild.scaled(groesse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QDir().mkpath(Bildarchiv());
    const QDir archiv(Bildarchiv());
    const QString eigen = EigenerBildpfad(artikel, db);
    const QString grundname = ArtikelBilddateiname(artikelname);
    const QString stamm = grundname.chopped(4);  // without ".bmp"
    QString name = grundname;
    // A name is the article's when no other article names it and no other file has it.
    for (int n = 2; AndererArtikelHatBild(name, artikel, db) || (QFileInfo::exists(archiv.filePath(name)) && name != eigen); ++n)
        name = stamm + QStringLiteral("_%1.bmp").arg(n);
    const QString ziel = archiv.filePath(name);
    if (!bild.save(ziel, "BMP"))
        throw ETestException(QStringLiteral("Das Bild kann nicht als \"%1\" gespeichert werden.").arg(ziel));
    return name;
}
