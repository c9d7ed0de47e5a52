// Stand-in for the java launcher of the waiter phones' database bridge: records how it was started and what
// the settings file holds, then waits to be ended. See README.md.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <csignal>
#include <unistd.h>

namespace {

// Returns "ok" or a description of what is wrong. Line-end errors return at once, whereas missing
// keys and a wrong count of "sql." entries are collected into one text.
QString PruefeEinstellungen(const QByteArray& text) {
    if (text.isEmpty())
        return QStringLiteral("config.properties fehlt oder ist leer");
    if (!text.endsWith("\r\n"))
        return QStringLiteral("keine CR LF am Ende");
    // Only the last LF is cut off, so the split leaves no empty last element and each proper line
    // still ends in CR: "a=1\r\nb=2\r\n" gives "a=1\r" and "b=2\r".
    const QList<QByteArray> zeilen = text.left(text.size() - 1).split('\n');
    int statements = 0;
    QStringList fehlt{QStringLiteral("DriverClass"), QStringLiteral("JdbcUrl"), QStringLiteral("ServerPort")};
    for (const QByteArray& z : zeilen) {
        if (!z.endsWith('\r'))
            return QStringLiteral("Zeile ohne CR LF");
        const QString schluessel = QString::fromUtf8(z.left(z.indexOf('=')));
        // Whatever is still in the list after the loop was not found in the file.
        fehlt.removeAll(schluessel);
        if (schluessel.startsWith(QLatin1String("sql.")))
            ++statements;
    }
    if (statements != 27)
        fehlt << QStringLiteral("%1 statt 27 Abfragen").arg(statements);
    return fehlt.isEmpty() ? QStringLiteral("ok") : fehlt.join(QStringLiteral(", "));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    if (a.size() != 4 || !a[0].startsWith(QLatin1String("-Xmx")) || a[1] != QLatin1String("-cp") ||
        a[3] != QLatin1String("anywheresoftware.b4a.remotedatabase.RemoteServer"))
        return 2;
    // Both file names are relative, so the working directory set by the starter decides where they
    // lie. Unreadable settings do not end the program; they are noted in the record.
    QFile einstellungen(QStringLiteral("config.properties"));
    const QByteArray text = einstellungen.open(QIODevice::ReadOnly) ? einstellungen.readAll() : QByteArray();
    QFile aufruf(QStringLiteral("bruecke_aufruf.txt"));
    if (!aufruf.open(QIODevice::WriteOnly))
        return 3;
    for (const QString& s : a)
        aufruf.write(s.toUtf8() + '\n');
    aufruf.write(QDir::currentPath().toUtf8() + '\n');
    aufruf.write("config: " + PruefeEinstellungen(text).toUtf8() + '\n');
    // The loop below never returns, so buffered lines must reach the file now.
    aufruf.close();
    // the bridge runs until the floor plan ends it
    for (;;)
        ::pause();
}
