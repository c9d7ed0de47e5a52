/*
 * Reads, stores and deletes the rows of `Textbausteine`, addressed by their name in `Baustein`.
 * Storing first runs the duplicate check, which walks the complete list of names, and keeps check
 * and write in one transaction. Deleting leads the user through up to three questions and looks up
 * the uses of the block in between. Nothing is cached between calls, so names and texts come from
 * the given database each time.
 */
#include "documents/rules/textbausteine.h"

#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"

namespace {
// `sql` must contain the parameter `:pbaustein`. Only the presence of a row counts, so it does not
// matter which column is selected.
bool Vorhanden(const QSqlDatabase& db, const QString& sql, const QString& name) {
    TQuery q(db, sql);
    q.Param(QStringLiteral("pbaustein"), name).Open();
    return !q.IsEmpty();
}
} // namespace

QStringList TextbausteinNamen(const QSqlDatabase& db) {
    QStringList namen;
    TQuery q(db, QStringLiteral("select Baustein from Textbausteine order by Baustein"));
    for (q.Open(); !q.Eof(); q.Next())
        namen << q.AsString(QStringLiteral("Baustein"));
    return namen;
}

QString TextbausteinText(const QString& name, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select B_Text from Textbausteine where Baustein = :pbaustein"));
    q.Param(QStringLiteral("pbaustein"), name).Open();
    return q.IsEmpty() ? QString() : q.AsString(QStringLiteral("B_Text"));
}

bool TextbausteinVorhanden(const QString& name, const QSqlDatabase& db, const QString& ausser) {
    // Compared here rather than in SQL: the databases upper-case letters beyond ASCII each their own way.
    const QString gesucht = name.trimmed();
    // `ausser` is compared exactly, the names trimmed and in any case. Renaming "Gruss" to "GRUSS"
    // therefore works: the old row matches but is exempt as `ausser`. A null `ausser` exempts no
    // row.
    for (const QString& n : TextbausteinNamen(db))
        if (n.trimmed().compare(gesucht, Qt::CaseInsensitive) == 0 && (ausser.isNull() || n != ausser))
            return true;
    return false;
}

QString NeuerTextbausteinName(const QSqlDatabase& db) {
    QString name = kNeuerBaustein;
    // Counting starts at 2: with "neuer Baustein" and "neuer Baustein 2" stored the result is
    // "neuer Baustein 3", and a gap in the numbers is filled first. The name is only proposed, not
    // reserved.
    for (int i = 2; TextbausteinVorhanden(name, db); ++i)
        name = kNeuerBaustein + QStringLiteral(" %1").arg(i);
    return name;
}

void SpeichereTextbaustein(const QString& alt, const QString& name, const QString& text, const QSqlDatabase& db) {
    const QString neu = name.trimmed();
    if (neu.isEmpty())
        throw ETestException(QStringLiteral("Geben Sie bitte einen Namen für den Textbaustein ein!"));
    // Measured after trimming, so blanks around the name do not count towards the limit.
    if (neu.size() > kTextbausteinNameLaenge)
        throw ETestException(QStringLiteral("Der Name eines Textbausteins darf höchstens %1 Zeichen lang sein!")
                                 .arg(kTextbausteinNameLaenge));
    TTransaktion t(db);
    // For a new block no name is exempt. For an existing one its own row does not count, so a
    // changed text can be stored under the unchanged name.
    if (TextbausteinVorhanden(neu, db, alt.isEmpty() ? QString() : alt))
        throw ETestException(QStringLiteral("Ein Textbaustein mit dem Namen \"") + neu + QStringLiteral("\" existiert bereits!"));
    if (alt.isEmpty()) {
        TQuery q(db, QStringLiteral("insert into Textbausteine (Baustein, B_Text) values (:pbaustein, :ptext)"));
        q.Param(QStringLiteral("pbaustein"), neu).Param(QStringLiteral("ptext"), text).ExecSQL();
    } else {
        // `alt` is bound as given, without trimming, so it has to be the name as stored.
        TQuery q(db, QStringLiteral("update Textbausteine set Baustein = :pbaustein, B_Text = :ptext where Baustein = :palt"));
        q.Param(QStringLiteral("pbaustein"), neu).Param(QStringLiteral("ptext"), text).Param(QStringLiteral("palt"), alt).ExecSQL();
    }
    t.Commit();
}

TBausteinVerwendung TextbausteinVerwendung(const QString& name, const QSqlDatabase& db) {
    TBausteinVerwendung v;
    v.InVorlage = Vorhanden(db, QStringLiteral("select Baustein from AngeboteVorlagen where Baustein = :pbaustein"), name);
    // Rows of an offer preview are no offer.
    v.InAngebot = Vorhanden(db, QStringLiteral("select Baustein from Angebotspositionen where Baustein = :pbaustein and Status <> -1"),
                            name);
    return v;
}

bool LoescheTextbaustein(const QString& name, const QSqlDatabase& db) {
    if (!Session().UserRights[brAN_Loeschen]) {
        ShowMessage(QStringLiteral("Sie haben nicht die Berechtigung um Textbausteine zu löschen!"));
        return false;
    }
    if (!AskYesNo(QStringLiteral("Textbaustein wirklich löschen ?")))
        return false;
    // Looked up only after the first Yes. Both flags can be set, and then two more questions
    // follow.
    const TBausteinVerwendung v = TextbausteinVerwendung(name, db);
    if (v.InVorlage && !AskYesNo(QStringLiteral("Dieser Baustein wird in einer Vorlage verwendet!Textbaustein wirklich löschen ?")))
        return false;
    if (v.InAngebot && !AskYesNo(QStringLiteral("Dieser Baustein wird in einem Angebot verwendet!Textbaustein wirklich löschen ?")))
        return false;
    TQuery q(db, QStringLiteral("delete from Textbausteine where Baustein = :pbaustein"));
    q.Param(QStringLiteral("pbaustein"), name).ExecSQL();
    return true;
}
