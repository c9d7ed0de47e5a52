#include "core/rules/kassenartikel.h"

#include "core/data/query.h"
#include "core/paths.h"
#include "core/rules/checks.h"
#include "core/rules/utils.h"

#include <QDir>
#include <QFileInfo>

namespace {
bool IstEins(const TQuery& q, const QString& feld) { return q.AsInteger(feld) == 1; }
} // namespace

void FillArtikelDatenX(TArtikelDatenX& d, const TQuery& q) {
    d.Artikel = q.AsString(QStringLiteral("Artikel"));
    d.Pfandartikel = q.AsString(QStringLiteral("Pfandartikel"));
    d.Name_AR = q.AsString(QStringLiteral("Name_AR"));
    d.Einheit = q.AsString(QStringLiteral("Einheit"));
    d.Artikelgruppe = q.AsInteger(QStringLiteral("Artikelgruppe"));
    d.Rabattfaehig = IstEins(q, QStringLiteral("Rabattfaehig"));
    d.MWST = q.AsInteger(QStringLiteral("MWST"));
    d.ID_GS = q.AsInteger(QStringLiteral("ID_GS"));
    d.IstKuechenArtikel = q.AsInteger(QStringLiteral("IstKuechenArtikel"));
    d.IstSchankArtikel = q.AsInteger(QStringLiteral("IstSchankArtikel"));
    d.IstGebaeckArtikel = q.AsInteger(QStringLiteral("IstGebaeckArtikel"));
    d.Lagerfuehrung = IstEins(q, QStringLiteral("Lagerfuehrung"));
    for (int i = 0; i < 6; ++i)
        d.Preis[i] = q.AsFloat(QStringLiteral("Preis%1").arg(i + 1));
    d.Einkaufspreis = q.AsFloat(QStringLiteral("Einkaufspreis"));
    for (int i = 0; i < 3; ++i) {
        d.Betrag_Verminderung[i] = q.AsFloat(QStringLiteral("Betrag_Verminderung_%1").arg(i + 1));
        d.Menge_Verminderung[i] = q.AsFloat(QStringLiteral("Menge_Verminderung_%1").arg(i + 1));
    }
    d.HatSeriennummern = IstEins(q, QStringLiteral("HatSeriennummern"));
    d.AnzahlTickets = q.AsInteger(QStringLiteral("AnzahlTickets"));
    d.PLU = q.AsInteger(QStringLiteral("PLU"));
    d.MinutenFuerPreis = q.AsInteger(QStringLiteral("MinutenFuerPreis"));
}

QString KassenBildPfad(const TQuery& q) {
    if (q.AsInteger(QStringLiteral("BildAufKasse")) != 1)
        return QString();
    const QString pfad = StripQuotes(q.AsString(QStringLiteral("BildPfad")));
    if (pfad.trimmed().isEmpty())
        return QString();
    if (!QDir::isAbsolutePath(pfad))
        return ResolveBildPfad(pfad);
    // A full path counts only when it lies in the picture archive: the button never shows an arbitrary file.
    const QString archiv = QDir(ProgramPath(QStringLiteral("BilderArchiv"))).canonicalPath();
    const QString echt = QFileInfo(pfad).canonicalFilePath();
    if (archiv.isEmpty() || echt.isEmpty() || !echt.startsWith(archiv + QLatin1Char('/')) || !QFileInfo(echt).isFile())
        return QString();
    return echt;
}
