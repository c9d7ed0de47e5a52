#include "exchange/importassistent_datenbanken.h"

#include "core/exceptions.h"
#include "core/secrets.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

bool Leer(const QVariantList& zellen) {
    for (const QVariant& z : zellen)
        if (!z.isNull() && !(z.typeId() == QMetaType::QString && z.toString().trimmed().isEmpty()))
            return false;
    return true;
}

void SpaltenZahlPruefen(qsizetype anzahl) {
    if (anzahl > kImportassistentMaxSpalten)
        throw EDatencheck(QStringLiteral("Die Tabelle hat %1 Spalten; höchstens %2 werden gelesen.").arg(anzahl).arg(kImportassistentMaxSpalten));
}

// ---- ODBC ----

const QRegularExpression& KennwortPaar() {
    static const QRegularExpression m(QStringLiteral("(?:^|;)\\s*(?:PWD|PASSWORD)\\s*=\\s*(\\{(?:[^}]|\\}\\})*\\}|[^;]*)"),
                                      QRegularExpression::CaseInsensitiveOption);
    return m;
}

// One connection to the data source for one reading, removed again afterwards.
class TOdbcVerbindung {
public:
    explicit TOdbcVerbindung(const TOdbcQuelle& q) {
        static QAtomicInt zaehler;
        m_name = QStringLiteral("rv_import_odbc_%1").arg(zaehler.fetchAndAddOrdered(1));
        // The driver's refusal may quote the connection text, and with it the password.
        RegisterSecretValue(q.Kennwort);
        auto treffer = KennwortPaar().globalMatch(q.Verbindung);
        while (treffer.hasNext()) {
            QString w = treffer.next().captured(1).trimmed();
            if (w.startsWith(QLatin1Char('{')) && w.endsWith(QLatin1Char('}')))
                w = w.mid(1, w.size() - 2).replace(QStringLiteral("}}"), QStringLiteral("}"));
            RegisterSecretValue(w);
        }
        const QString text = OdbcVerbindungstext(q);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
        db.setDatabaseName(text);
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(kOdbcSekunden));
        if (!db.open())
            throw EDatencheck(QStringLiteral("Die ODBC-Datenquelle kann nicht geöffnet werden: ") + RedactSecrets(db.lastError().text()));
    }
    ~TOdbcVerbindung() {
        {
            QSqlDatabase db = Db();
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    TOdbcVerbindung(const TOdbcVerbindung&) = delete;
    TOdbcVerbindung& operator=(const TOdbcVerbindung&) = delete;
    QSqlDatabase Db() const { return QSqlDatabase::database(m_name, false); }

    QStringList Tabellen() const {
        QStringList t = Db().tables(QSql::Tables);
        t += Db().tables(QSql::Views);
        if (t.size() > 10000)
            throw EDatencheck(QStringLiteral("Die ODBC-Datenquelle hat mehr als 10000 Tabellen."));
        return t;
    }

    // The table as the statement names it: one of the source's own tables, quoted with the driver's quote.
    QString Bezeichner(const QString& gewaehlt) const {
        const QStringList tabellen = Tabellen();
        QString name;
        if (tabellen.contains(gewaehlt))
            name = gewaehlt;
        else
            for (const QString& t : tabellen)
                if (t.compare(gewaehlt, Qt::CaseInsensitive) == 0)
                    name = t;
        if (name.isEmpty())
            throw EDatencheck(QStringLiteral("Die ODBC-Datenquelle enthält keine Tabelle „%1“.").arg(gewaehlt));
        const QString probe = Db().driver()->escapeIdentifier(QStringLiteral("a"), QSqlDriver::TableName);
        const QChar zeichen = probe.size() == 3 && probe.at(1) == QLatin1Char('a') ? probe.at(0) : QChar();
        if (zeichen.isNull() || zeichen.isSpace()) {
            static const QRegularExpression einfach(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
            if (!einfach.match(name).hasMatch())
                throw EDatencheck(QStringLiteral("Der Name der Tabelle „%1“ kann bei dieser Datenquelle nicht verwendet werden.").arg(name));
            return name;
        }
        QString q = name;
        q.replace(zeichen, QString(zeichen) + zeichen);
        return zeichen + q + zeichen;
    }

private:
    QString m_name;
};

QVariant OdbcWert(const QVariant& v) {
    if (v.isNull())
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QByteArray: return QVariant();  // binary data: nothing to import
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar: return qlonglong(v.toLongLong());
    case QMetaType::Float: return double(v.toFloat());
    default: return v;
    }
}

}  // namespace

// ---- Access ----

void LiesAccessImport(const TAccessQuelle& quelle, const QString& tabelle, const TImportSpaltenEmpfaenger& spalten,
                      const TImportZeilenEmpfaenger& zeile) {
    if (tabelle.trimmed().isEmpty())
        throw EDatencheck(QStringLiteral("Bitte eine Tabelle der Access-Datenbank wählen."));
    LiesAccessTabellen(
        quelle, {tabelle.trimmed()},
        [&](const QString&, const QList<TAccessSpalte>& s) {
            SpaltenZahlPruefen(s.size());
            QStringList namen;
            for (const TAccessSpalte& c : s)
                namen << c.Name;
            if (spalten)
                spalten(namen);
        },
        [&](const QString&, int nummer, const QVariantList& werte) {
            if (zeile && !Leer(werte))
                zeile(TImportQuellzeile{nummer, werte});
        });
}

// ---- ODBC ----

QString OdbcVerbindungstext(const TOdbcQuelle& q) {
    QString text = q.Verbindung.trimmed();
    if (text.isEmpty())
        throw EDatencheck(QStringLiteral("Bitte eine ODBC-Datenquelle (DSN) oder einen Verbindungstext angeben."));
    if (text.contains(QLatin1Char('='))) {
        // Qt's driver puts "DSN=" before a text that names neither a driver nor a server.
        static const QRegularExpression dsn(QStringLiteral("^\\s*DSN\\s*=\\s*"), QRegularExpression::CaseInsensitiveOption);
        if (!text.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive) && !text.contains(QLatin1String("SERVER="), Qt::CaseInsensitive))
            text.remove(dsn);
        while (text.endsWith(QLatin1Char(';')))
            text.chop(1);
    } else {
        for (const QChar c : QStringLiteral(";{}[]="))
            if (text.contains(c))
                throw EDatencheck(QStringLiteral("Der Name der ODBC-Datenquelle darf die Zeichen ; { } [ ] = nicht enthalten."));
    }
    if (!q.Kennwort.isEmpty()) {
        QString k = q.Kennwort;
        text += QStringLiteral(";PWD={") + k.replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}');
    }
    return text;
}

QStringList OdbcTabellen(const TOdbcQuelle& quelle) {
    TOdbcVerbindung v(quelle);
    return v.Tabellen();
}

void LiesOdbcImport(const TOdbcQuelle& quelle, const QString& tabelle, const TImportSpaltenEmpfaenger& spalten,
                    const TImportZeilenEmpfaenger& zeile) {
    if (tabelle.trimmed().isEmpty())
        throw EDatencheck(QStringLiteral("Bitte eine Tabelle der ODBC-Datenquelle wählen."));
    TOdbcVerbindung v(quelle);
    const QString name = v.Bezeichner(tabelle.trimmed());
    QSqlQuery q(v.Db());
    q.setForwardOnly(true);
    // Decimals as numbers, not as texts that the wizard's German reading would take apart.
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!q.exec(QStringLiteral("select * from ") + name))
        throw EDatencheck(QStringLiteral("Die Tabelle „%1“ der ODBC-Datenquelle kann nicht gelesen werden: ").arg(tabelle) +
                          RedactSecrets(q.lastError().text()));
    const QSqlRecord r = q.record();
    SpaltenZahlPruefen(r.count());
    QStringList namen;
    for (int i = 0; i < r.count(); ++i)
        namen << r.fieldName(i);
    if (spalten)
        spalten(namen);
    // As much as a file of the wizard holds: two bytes a character.
    qint64 menge = 0;
    int nummer = 0;
    while (q.next()) {
        ++nummer;
        QVariantList werte;
        for (int i = 0; i < r.count(); ++i) {
            const QVariant w = OdbcWert(q.value(i));
            const qint64 zeichen = w.typeId() == QMetaType::QString ? w.toString().size() : 8;
            if (zeichen > 65535)
                throw EDatencheck(QStringLiteral("Zeile %1, Feld %2: der Text ist länger als 65535 Zeichen").arg(nummer).arg(i + 1));
            menge += 2 * zeichen;
            werte << w;
        }
        if (menge > kImportassistentMaxDatei)
            throw EDatencheck(QStringLiteral("Die Tabelle der ODBC-Datenquelle ist zu groß: höchstens %1 MB werden gelesen.")
                                  .arg(kImportassistentMaxDatei / (1024 * 1024)));
        if (zeile && !Leer(werte))
            zeile(TImportQuellzeile{nummer, werte});
    }
    if (q.lastError().isValid())
        throw EDatencheck(QStringLiteral("Die Tabelle „%1“ der ODBC-Datenquelle kann nicht gelesen werden: ").arg(tabelle) +
                          RedactSecrets(q.lastError().text()));
}
