/*
 * Collects what the master forms share: copying and posting records, building list filters and
 * statement parts, checking whether a value is in use, and handling pictures, links and field
 * colours. The statement helpers put table names, column names and conditions into the SQL as they
 * come and bind only the values, so those names must be the program's own. The locking look-ups
 * hold their locks only as long as the caller's transaction, which must already be open. The one
 * lasting state is the replaceable link opener.
 */
#include "masterdata/stammdaten.h"

#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/rules/checks.h"
#include "core/rules/identifiers.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPalette>
#include <QUrl>
#include <QWidget>

// The values are read before Append, because afterwards the new row is the current one and the
// source can no longer be reached through `ds`.
void KopiereDatensatz(TDataSet& ds, const QStringList& auslassen) {
    QVariantMap werte;
    for (const QString& f : ds.FieldNames())
        werte.insert(f, ds.Value(f));
    ds.Append();
    for (auto it = werte.cbegin(); it != werte.cend(); ++it) {
        // Names are compared without letter case, so "nummer" in the list also leaves out a field
        // reported as "NUMMER".
        bool aus = false;
        for (const QString& a : auslassen)
            aus = aus || a.compare(it.key(), Qt::CaseInsensitive) == 0;
        if (!aus)
            ds.SetValue(it.key(), it.value());
    }
}

// Adds to `params` without clearing it, so the caller can combine the filter with values of its
// own. Group 3 and the text " ab " give two conditions joined by "and", with pgruppe = 3 and
// psuche = "ab%".
QString GruppenSuchFilter(const QString& gruppenFeld, int gruppe, const QString& text, QVariantMap& params,
                          const QSqlDatabase& db) {
    QStringList teile;
    if (gruppe != kAlleGruppen) {
        teile << gruppenFeld + QStringLiteral(" = :pgruppe");
        params.insert(QStringLiteral("pgruppe"), gruppe);
    }
    const QString t = text.trimmed();
    if (!t.isEmpty()) {
        teile << CaseBlindPrefixCondition(DialectOf(db), QStringLiteral("Suchbegriff"), QStringLiteral("psuche"));
        params.insert(QStringLiteral("psuche"), QString(EscapeLike(t) + QLatin1Char('%')));
    }
    return teile.join(QStringLiteral(" and "));
}


// True also when nothing was pending, so a caller can read it as "free to go on". Errors other
// than EAbort reach the caller.
bool PosteSatz(TDataSet* ds) {
    if (!ds->Active() || (ds->State() != dsEdit && ds->State() != dsInsert))
        return true;
    try {
        ds->Post();
    } catch (const EAbort&) {
        return false;
    }
    return true;
}

// Here every error ends in Cancel, database errors included, so that closing is not held up; the
// pending input is then lost without a message from here.
void PosteOderVerwirfSatz(TDataSet* ds) {
    if (!ds->Active() || (ds->State() != dsEdit && ds->State() != dsInsert))
        return;
    try {
        ds->Post();
    } catch (...) {
        ds->Cancel();
    }
}

bool PosteMitGezogenerNummer(TDataSet* ds, const QString& tabelle, const QString& spalte, QVariant& gezogen, bool recht,
                             const QString& rechtMeldung) {
    if (!ds->Active() || (ds->State() != dsEdit && ds->State() != dsInsert))
        return true;
    // Asked before the transaction: no message waits while the write lock is held.
    if (!recht) {
        ShowMessage(rechtMeldung);
        return false;
    }
    const QSqlDatabase db = ds->Database();
    const QVariant gezeigt = ds->Value(spalte);
    // Puts back the number the user saw after a failed save. If 12 was drawn, 13 replaced it and
    // Post then failed, the row shows 12 again; it still equals `gezogen`, so the next try is
    // again treated as a drawn number.
    auto zurueck = [&] {
        if (ds->State() == dsEdit || ds->State() == dsInsert)
            ds->SetValue(spalte, gezeigt);
    };
    try {
        TTransaktion t(db);
        // A number the user typed over the drawn one is not replaced; a clash is then left to
        // Post.
        const bool gezogeneNummer = ds->State() == dsInsert && gezogen.isValid() && !gezogen.isNull() &&
                                    ds->Value(spalte).toLongLong() == gezogen.toLongLong();
        if (gezogeneNummer) {
            // The lock comes before the check and lasts until the commit, so the number found free
            // cannot be drawn by another workstation that takes the same lock.
            LockKeyTable(db, tabelle);
            if (Verwendet(db, tabelle, spalte + QStringLiteral(" = :pwert"), gezogen))
                ds->SetValue(spalte, NextKey(db, tabelle, spalte));
        }
        ds->Post();
        t.Commit();
    } catch (const EAbort&) {
        zurueck();
        return false;
    } catch (...) {
        zurueck();
        throw;
    }
    // Cleared only after the commit, so a failed save keeps the drawn number for the next try.
    gezogen = QVariant();
    return true;
}

// `bedingung` has to contain :pwert. The limit lets the search stop at the first hit.
bool Verwendet(const QSqlDatabase& db, const QString& tabelle, const QString& bedingung, const QVariant& wert) {
    TQuery q(db, QStringLiteral("select 1 as x from ") + tabelle + QStringLiteral(" where ") + bedingung +
                     QStringLiteral(" limit 1"));
    q.Param(QStringLiteral("pwert"), wert).Open();
    return !q.IsEmpty();
}

bool VerwendetGesperrt(const QSqlDatabase& db, const QString& tabelle, const QString& bedingung, const QVariant& wert) {
    QString sperre;
    switch (DialectOf(db)) {
    case TSqlDialect::SQLite: break;  // BEGIN IMMEDIATE holds the whole file
    case TSqlDialect::PostgreSQL:
        // Conflicts with every insert, update and delete of the table, not with readers.
        TQuery(db, QStringLiteral("lock table ") + tabelle + QStringLiteral(" in share mode")).ExecSQL();
        break;
    case TSqlDialect::MySQL: sperre = QStringLiteral(" lock in share mode"); break;
    }
    // On PostgreSQL the table is locked by now, so the answer holds until the transaction ends. On
    // MySQL the locking clause has to follow the limit.
    TQuery q(db, QStringLiteral("select 1 as x from ") + tabelle + QStringLiteral(" where ") + bedingung +
                     QStringLiteral(" limit 1") + sperre);
    q.Param(QStringLiteral("pwert"), wert).Open();
    return !q.IsEmpty();
}

// SQLite knows no "for update", so the clause is left out there. The alias gives the column a
// fixed name to read, whatever `schluessel` is.
QVariantList SchluesselGesperrt(const QSqlDatabase& db, const QString& tabelle, const QString& schluessel) {
    TQuery q(db, QStringLiteral("select ") + schluessel + QStringLiteral(" as rv_schluessel from ") + tabelle +
                     (DialectOf(db) == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update")));
    QVariantList out;
    for (q.Open(); !q.Eof(); q.Next())
        out << q.Field(QStringLiteral("rv_schluessel"));
    return out;
}

// The parts a, ' ' and b become CONCAT(a, ' ', b) or a || ' ' || b.
QString TexteVerbinden(TSqlDialect dialekt, const QStringList& teile) {
    if (dialekt == TSqlDialect::MySQL)
        return QStringLiteral("CONCAT(") + teile.join(QStringLiteral(", ")) + QLatin1Char(')');
    return teile.join(QStringLiteral(" || "));
}

// A single null would make the whole joined text null, hence the COALESCE.
QString GetrimmterText(const QString& spalte) {
    return QStringLiteral("RTRIM(LTRIM(COALESCE(") + spalte + QStringLiteral(", '')))");
}

// Both folders are cleaned first, so detours such as ".." do not hide a match. "rad.png" directly
// in BilderArchiv is kept as "rad.png"; in a subfolder of it, it keeps its full path.
QString BildpfadZumSpeichern(const QString& datei) {
    const QFileInfo info(datei);
    const QString archiv = QDir::cleanPath(ProgramPath(QStringLiteral("BilderArchiv")));
    // Compared exactly, letter case included, as the file system of the program folder does.
    if (QDir::cleanPath(info.absolutePath()) == archiv)
        return info.fileName();
    return QDir::cleanPath(info.absoluteFilePath());
}

QUrl HomepageLink(const QString& adresse) {
    const QString a = adresse.trimmed();
    if (a.isEmpty())
        return {};
    QUrl link(a, QUrl::StrictMode);
    if (!link.isValid() || link.scheme().isEmpty())
        link = QUrl(QStringLiteral("http://") + a, QUrl::StrictMode);
    const QString schema = link.scheme().toLower();
    if (!link.isValid() || (schema != QLatin1String("http") && schema != QLatin1String("https")) || link.host().isEmpty())
        return {};
    return link;
}

namespace {
// Created at the first use; the reference lets SetLinkOeffner replace the function in place.
TLinkOeffner& Oeffner() {
    static TLinkOeffner oeffner = [](const QUrl& link) { QDesktopServices::openUrl(link); };
    return oeffner;
}
} // namespace

TLinkOeffner SetLinkOeffner(TLinkOeffner oeffner) {
    TLinkOeffner vorher = Oeffner();
    Oeffner() = std::move(oeffner);
    return vorher;
}

// An empty opener drops the link, as calling an empty std::function would throw.
void OeffneLink(const QUrl& link) {
    if (Oeffner())
        Oeffner()(link);
}

void MailKnopf(const QString& adresse) {
    const QUrl link = MailLink(adresse);
    if (!link.isEmpty())
        OeffneLink(link);
}

// A blank field is sorted out first, because HomepageLink answers blank and refused addresses
// alike with an empty link, and only the refused ones deserve the message.
void HomepageKnopf(const QString& adresse) {
    if (adresse.trimmed().isEmpty())
        return;
    const QUrl link = HomepageLink(adresse);
    if (link.isEmpty())
        return ShowMessage(kMeldungKeineWebadresse);
    OeffneLink(link);
}

// Starts from the field's own palette, so only the background changes. The phone colour follows
// the application's tooltip colour instead of being fixed.
void SetzeFeldfarbe(QWidget* feld, TFeldfarbe farbe) {
    QPalette p = feld->palette();
    switch (farbe) {
    case TFeldfarbe::Nummer: p.setColor(QPalette::Base, QColor(192, 220, 192)); break;
    case TFeldfarbe::Suchbegriff: p.setColor(QPalette::Base, QColor(166, 202, 240)); break;
    case TFeldfarbe::Telefon: p.setColor(QPalette::Base, QPalette().color(QPalette::ToolTipBase)); break;
    }
    feld->setPalette(p);
}
