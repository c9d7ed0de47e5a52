// The floor of a document print: the pages of a delivery note or an invoice drawn by hand with plain QPainter
// calls into a PDF, the bands where the template puts them (page header with the firm and address blocks,
// the customer box and the column captions, the rows with their group lines, the VAT block, the page footer
// with the four footer texts and the page number). The benchmark reads the texts with plain SQL and formats
// the amounts itself; this only lays out and draws. Pictures the program makes (the QR code of the payment)
// are made once outside, as their encoding is not the drawing.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QLocale>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QString>
#include <QStringList>
#include <vector>

namespace belegboden {

struct TSpalte {
    double links, breite;
    int ausrichtung = Qt::AlignLeft;
    bool fett = false;
};

struct TBeleg {
    QString Titel;              // "Lieferschein Nr. 15"
    QStringList Firma;          // the firm block at the top right
    QString FirmaKurz;          // the sender line above the address
    QStringList Adresse;        // the recipient's lines
    QStringList Kundendaten;    // label, value, label, value, ...
    QStringList Kopfdaten;      // label, value: user, date, delivery date
    std::vector<TSpalte> Spalten;
    QStringList Ueberschriften;
    double KopfHoehe = 112.5;   // the page header band as it prints, in millimetres
    double ZeilenHoehe = 5.03;  // a row as the template's detail band prints it without pictures and texts
    struct TZeile {
        QString Gruppe;         // a group line before the row (a delivery note of an invoice), empty: none
        QStringList Texte;
    };
    std::vector<TZeile> Zeilen;
    QStringList Summen;         // label, value pairs of the VAT block; the last pair is the total
    double SummenHoehe = 33.4;  // the VAT block with the payment terms
    QStringList Zahlung;        // lines of the payment terms, empty: none
    const QImage* Zahlcode = nullptr;
    QStringList Fusstexte;      // the four columns of the page footer
};

inline QString Betrag(double v) { return QLocale().toString(v, 'f', 2); }

// What the page header shows of the firm and the recipient (with the recipient's country), read with one
// plain statement into `b`. The recipient's price factor and payment terms come back for the amounts.
struct TEmpfaenger {
    double Umrechnung = 1, Skontoprozent = 0;
    int Skontotage = 0, Nettotage = 0;
};
inline TEmpfaenger LeseKopf(const QSqlDatabase& db, int kunde, TBeleg& b) {
    QSqlQuery k(db);
    k.prepare(QStringLiteral("select F.Name_FI, F.Strasse_FI, F.PLZ_FI, F.Ort_FI, F.Fusstext1, F.Fusstext2, F.Fusstext3, F.Fusstext4, "
                             "K.Kunde, K.Name_KU, K.Strasse_Hnr, K.PLZ, K.Ort, K.TelefonPrivat, K.EMail1, K.UIDNummer, L.Name_LA, "
                             "L.Umrechnung, K.Skontotage, K.Skontoprozent, K.Nettotage from Firmenstamm F, Kundenstamm K "
                             "left join Laender L on L.Land = K.Land where F.Firma = 1 and K.Firma = 1 and K.Kunde = ?"));
    k.addBindValue(kunde);
    k.exec();
    k.next();
    const auto t = [&k](int i) { return k.value(i).toString(); };
    b.Firma = {t(0), t(1), t(2) + QLatin1Char(' ') + t(3)};
    b.FirmaKurz = t(0) + QStringLiteral(", ") + t(1) + QStringLiteral(", ") + t(3);
    b.Fusstexte = {t(4), t(5), t(6), t(7)};
    b.Kundendaten = {QStringLiteral("Kunden Nr.:"), t(8), QStringLiteral("Telefon:"), t(13), QStringLiteral("Email:"), t(14),
                     QStringLiteral("Kunden UID:"), t(15)};
    b.Adresse = {t(9), t(10), t(11) + QLatin1Char(' ') + t(12), t(16)};
    return {k.value(17).toDouble(), k.value(19).toDouble(), k.value(18).toInt(), k.value(20).toInt()};
}

inline int Zeichne(const TBeleg& b, const QString& datei) {
    QPdfWriter pdf(datei);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(254);  // 10 dots per millimetre
    QPainter p(&pdf);
    const auto mm = [](double v) { return int(v * 10); };
    const auto schrift = [&p](int groesse, bool fett) {
        QFont f = p.font();
        f.setPointSize(groesse);
        f.setBold(fett);
        p.setFont(f);
    };
    const auto text = [&](double l, double t, double w, double h, const QString& s, int ausrichtung = Qt::AlignLeft) {
        p.drawText(QRect(mm(l), mm(t), mm(w), mm(h)), ausrichtung | Qt::AlignVCenter, s);
    };
    const double oben = 6.35, fuss = 297 - 6.35 - 32.015;
    // The page count is known before the first page, as a second pass of the engine knows it.
    int seiten = 1;
    {
        double y = oben + b.KopfHoehe;
        for (const TBeleg::TZeile& z : b.Zeilen) {
            const double h = (z.Gruppe.isEmpty() ? 0 : 5.5) + b.ZeilenHoehe;
            if (y + h > fuss) {
                ++seiten;
                y = oben + b.KopfHoehe;
            }
            y += h;
        }
        if (y + b.SummenHoehe > fuss)
            ++seiten;
    }
    int seite = 0;
    double y = 0;
    const auto seitenfuss = [&] {
        p.drawLine(mm(20), mm(fuss + 1.85), mm(203.4), mm(fuss + 1.85));
        schrift(7, false);
        for (int i = 0; i < b.Fusstexte.size(); ++i)
            p.drawText(QRect(mm(20 + i * 46.1), mm(fuss + 2.65), mm(45), mm(23.5)), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                       b.Fusstexte.at(i));
        schrift(8, false);
        text(90.7, fuss + 27.25, 16, 4, QStringLiteral("Seite"), Qt::AlignRight);
        text(108, fuss + 27.25, 15, 4, QStringLiteral("%1 von %2").arg(seite).arg(seiten));
    };
    const auto neueSeite = [&] {
        if (seite > 0) {
            seitenfuss();
            pdf.newPage();
        }
        ++seite;
        schrift(9, false);
        for (int i = 0; i < b.Firma.size(); ++i)
            text(134.9, oben + i * 4.5, 68.5, 4.5, b.Firma.at(i));
        schrift(7, false);
        text(20, oben + 43.5, 107, 3.5, b.FirmaKurz);
        p.fillRect(QRect(mm(134.9), mm(oben + 47.9), mm(68.5), mm(23.8)), QColor(0xec, 0xec, 0xec));
        schrift(9, true);
        text(136.5, oben + 48.7, 65, 4.2, QStringLiteral("Kundendaten"));
        schrift(8, false);
        for (int i = 0; i + 1 < b.Kundendaten.size(); i += 2) {
            text(136.5, oben + 53.2 + i * 2.1, 21.5, 4.1, b.Kundendaten.at(i));
            text(158.2, oben + 53.2 + i * 2.1, 45.2, 4.1, b.Kundendaten.at(i + 1));
        }
        for (int i = 0; i + 1 < b.Kopfdaten.size(); i += 2) {
            text(136.5, oben + 74.1 + i * 2.1, 25, 4.1, b.Kopfdaten.at(i));
            text(161.1, oben + 74.1 + i * 2.1, 42.3, 4.1, b.Kopfdaten.at(i + 1), Qt::AlignRight);
        }
        schrift(9, false);
        for (int i = 0; i < b.Adresse.size(); ++i)
            text(20, oben + 54.8 + i * 3.97, 107, 3.97, b.Adresse.at(i));
        schrift(11, true);
        text(20.1, oben + 88.4, 100, 5.2, b.Titel);
        const double kopfzeile = oben + b.KopfHoehe - 7.3;
        p.fillRect(QRect(mm(20.1), mm(kopfzeile), mm(183.4), mm(6.9)), QColor(0xd9, 0xd9, 0xd9));
        schrift(8, false);
        for (std::size_t i = 0; i < b.Spalten.size() && int(i) < b.Ueberschriften.size(); ++i)
            text(b.Spalten[i].links, kopfzeile + 1.3, b.Spalten[i].breite, 4.2, b.Ueberschriften.at(int(i)), b.Spalten[i].ausrichtung);
        y = oben + b.KopfHoehe;
    };
    neueSeite();
    for (const TBeleg::TZeile& z : b.Zeilen) {
        const double h = (z.Gruppe.isEmpty() ? 0 : 5.5) + b.ZeilenHoehe;
        if (y + h > fuss)
            neueSeite();
        if (!z.Gruppe.isEmpty()) {
            schrift(8, true);
            text(21.4, y + 0.8, 100, 4.1, z.Gruppe);
            y += 5.5;
        }
        for (std::size_t i = 0; i < b.Spalten.size() && int(i) < z.Texte.size(); ++i) {
            schrift(8, b.Spalten[i].fett);
            text(b.Spalten[i].links, y + 0.5, b.Spalten[i].breite, 4.2, z.Texte.at(int(i)), b.Spalten[i].ausrichtung);
        }
        y += b.ZeilenHoehe;
    }
    if (y + b.SummenHoehe > fuss)
        neueSeite();
    p.drawRect(QRect(mm(20.1), mm(y + 2), mm(183.4), mm(21.5)));
    schrift(8, false);
    for (int i = 0; i + 3 < b.Summen.size(); i += 2) {
        const int spalte = (i / 2) % 4, zeile = (i / 2) / 4;
        text(157.4 - spalte * 45.2, y + 6 + zeile * 4.5, 15, 4.1, b.Summen.at(i));
        text(173 - spalte * 45.2, y + 6 + zeile * 4.5, 25, 4.1, b.Summen.at(i + 1), Qt::AlignRight);
    }
    if (b.Summen.size() >= 2) {
        schrift(9, true);
        text(112.2, y + 17.6, 58, 4.6, b.Summen.at(b.Summen.size() - 2), Qt::AlignRight);
        text(173, y + 17.6, 25, 4.6, b.Summen.last(), Qt::AlignRight);
        p.drawLine(mm(173), mm(y + 22.4), mm(198), mm(y + 22.4));
    }
    y += 26;
    schrift(8, false);
    for (int i = 0; i < b.Zahlung.size(); ++i)
        text(22, y + 1 + i * 4.5, 180, 4.1, b.Zahlung.at(i));
    if (b.Zahlcode)
        p.drawImage(QRect(mm(20.1), mm(y + 17), mm(32), mm(32)), *b.Zahlcode);
    seitenfuss();
    p.end();
    return seite;
}

}  // namespace belegboden
