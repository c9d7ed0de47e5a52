#pragma once

#include <QByteArray>

// The signed bytes of one log message of the software TSE, as its README lays them out, built from the values
// of the transaction alone: what an outside verifier checks a signature of the TSE against.
inline QByteArray TseLognachricht(bool abschluss, qint64 transaktion, qint64 zaehler, qint64 zeit, const QByteArray& client,
                                  const QByteArray& typ, const QByteArray& daten) {
    QByteArray n = "RVTSELOG";
    n.append(char(1)).append(char(abschluss ? 2 : 1));
    const auto zahl = [&](quint64 wert, int bytes) {
        for (int i = bytes - 1; i >= 0; --i)
            n.append(static_cast<char>((wert >> (8 * i)) & 0xff));
    };
    zahl(static_cast<quint64>(transaktion), 8);
    zahl(static_cast<quint64>(zaehler), 8);
    zahl(static_cast<quint64>(zeit), 8);
    zahl(static_cast<quint64>(client.size()), 2);
    n.append(client);
    zahl(static_cast<quint64>(typ.size()), 2);
    n.append(typ);
    zahl(static_cast<quint64>(daten.size()), 4);
    n.append(daten);
    return n;
}
