// A tool more than a test: pictures of every tab of every editor page, taken on the offscreen platform at a
// fixed size and time, to compare the editor's look before and after a change of its code. It runs only when
// RV_EDITOR_BILDER names a folder: it writes one PNG per tab there, with a text beside it that lists the
// window's widgets that show (class, name, place, size, enabled) and each page's keyboard order. When
// RV_EDITOR_BILDER_VORHER names the folder of an earlier run, every picture and list is compared with the
// one there; a picture that differs gets a third picture with the differing pixels in red.
//
//   RV_EDITOR_BILDER=/tmp/nachher RV_EDITOR_BILDER_VORHER=/tmp/vorher QT_QPA_PLATFORM=offscreen
//       build/tests/rv_documents_entry_tests --gtest_filter='*Bildschirmfotos*'
#include "core/clock.h"
#include "editor_formtest.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <algorithm>
#include <tuple>

namespace {

using EditorBilder = EditorFormTest;

QString Beschreibung(QWidget* wurzel, QWidget* w, int tiefe) {
    QString zeile = QString(tiefe * 2, QLatin1Char(' ')) + QLatin1String(w->metaObject()->className()) + QLatin1Char(' ') +
                    w->objectName();
    const QRect r(w->mapTo(wurzel, QPoint(0, 0)), w->size());
    zeile += QStringLiteral(" [%1,%2 %3x%4]").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    if (!w->isEnabled())
        zeile += QStringLiteral(" gesperrt");
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty())
        zeile += QStringLiteral(" \"") + b->text() + QLatin1Char('"');
    return zeile;
}

// Only what shows: hidden widgets and their children are left out.
void Baum(QWidget* wurzel, QWidget* w, int tiefe, QStringList& zeilen) {
    if (w->isHidden())
        return;
    zeilen << Beschreibung(wurzel, w, tiefe);
    // Siblings in the order of their place, then of their class and name: the order they were made in does
    // not show.
    QList<QWidget*> kinder;
    for (QObject* o : w->children())
        if (auto* kind = qobject_cast<QWidget*>(o); kind && !kind->isWindow())
            kinder << kind;
    std::stable_sort(kinder.begin(), kinder.end(), [](QWidget* a, QWidget* b) {
        const auto schluessel = [](QWidget* x) {
            return std::make_tuple(x->y(), x->x(), QString::fromLatin1(x->metaObject()->className()), x->objectName());
        };
        return schluessel(a) < schluessel(b);
    });
    for (QWidget* kind : kinder)
        Baum(wurzel, kind, tiefe + 1, zeilen);
}

// The keyboard order of the widgets the user can reach with Tab on the page shown: shown and enabled.
QStringList Tabfolge(QWidget* fenster, QWidget* seite) {
    QStringList namen;
    QWidget* w = fenster;
    do {
        w = w->nextInFocusChain();
        if (w != fenster && seite->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(fenster) &&
            w->isEnabled())
            namen << (w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className()) : w->objectName());
    } while (w != fenster);
    return namen;
}

struct TAufnahme {
    QDir ziel;
    QString vorher;  // empty: nothing to compare with
    int bilder = 0;

    void Nimm(Tfrm_artikelpositionen* form, const QString& name) {
        QApplication::processEvents();
        const QImage bild = form->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_TRUE(bild.save(ziel.filePath(name + QStringLiteral(".png"))));
        QStringList text;
        Baum(form, form, 0, text);
        text << QString() << QStringLiteral("Fokus: ") + (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        auto* nb = form->findChild<QWidget*>(QStringLiteral("nb_1"));
        for (QObject* o : nb ? nb->children() : QObjectList())
            if (auto* s = qobject_cast<QWidget*>(o); s && s->isVisible())
                text << QStringLiteral("Tabfolge ") + s->objectName() + QStringLiteral(": ") + Tabfolge(form, s).join(QLatin1Char(' '));
        QFile datei(ziel.filePath(name + QStringLiteral(".txt")));
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream(&datei) << text.join(QLatin1Char('\n')) << '\n';
        datei.close();
        ++bilder;
        if (!vorher.isEmpty())
            Vergleiche(name, bild, text.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    void Vergleiche(const QString& name, const QImage& bild, const QString& text) {
        const QDir alt(vorher);
        QImage frueher(alt.filePath(name + QStringLiteral(".png")));
        if (frueher.isNull()) {
            ADD_FAILURE() << "no earlier picture " << name.toStdString();
            return;
        }
        frueher = frueher.convertToFormat(QImage::Format_ARGB32);
        QFile textAlt(alt.filePath(name + QStringLiteral(".txt")));
        if (textAlt.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(QString::fromUtf8(textAlt.readAll()).toStdString(), text.toStdString()) << name.toStdString();
        }
        if (frueher.size() != bild.size()) {
            ADD_FAILURE() << name.toStdString() << ": size differs";
            return;
        }
        QImage unterschied = bild;
        int anders = 0;
        QRect bereich;
        for (int y = 0; y < bild.height(); ++y)
            for (int x = 0; x < bild.width(); ++x)
                if (bild.pixel(x, y) != frueher.pixel(x, y)) {
                    ++anders;
                    bereich |= QRect(x, y, 1, 1);
                    unterschied.setPixel(x, y, qRgb(255, 0, 0));
                }
        if (anders == 0)
            return;
        unterschied.save(ziel.filePath(name + QStringLiteral("_unterschied.png")));
        ADD_FAILURE() << name.toStdString() << ": " << anders << " pixels differ in " << bereich.x() << "," << bereich.y() << " "
                      << bereich.width() << "x" << bereich.height();
    }
};

TEST_P(EditorBilder, BildschirmfotosJederSeite) {
    RV_REQUIRE_DB(*tdb);
    const QString ordner = qEnvironmentVariable("RV_EDITOR_BILDER");
    if (ordner.isEmpty())
        GTEST_SKIP() << "RV_EDITOR_BILDER names no folder";
    TAufnahme aufnahme{QDir(ordner), qEnvironmentVariable("RV_EDITOR_BILDER_VORHER")};
    ASSERT_TRUE(aufnahme.ziel.mkpath(QStringLiteral(".")));
    FixedClock uhr(QDateTime(QDate(2024, 3, 5), QTime(9, 41)));
    QApplication::setCursorFlashTime(0);
    prompts->AllowMessages();
    Zeige();
    form->resize(1400, 900);
    // The default folders lie in the test's temporary program folder, whose name changes with every run.
    for (const char* ordner : {"ed_pdf_ablage_faktura", "ed_xml_ablage_faktura"})
        form->findChild<QLineEdit*>(QLatin1String(ordner))->setText(QStringLiteral("/programm/Rechnungen_PDF"));

    struct TSeite {
        const char* knopf;
        const char* reiter;
    } seiten[] = {{"btn_lieferschein", "pc_erfassung"},
                  {"btn_rechnung", "pc_rechnungen"},
                  {"btn_auftrag", "pc_auftraege"},
                  {"btn_angebot", "pc_angebote"},
                  {"btn_bestellungen", "pc_bestellungen"}};
    for (const TSeite& s : seiten) {
        ASSERT_TRUE(form->ZeigeSeite(QLatin1String(s.knopf)));
        auto* reiter = form->findChild<QTabWidget*>(QLatin1String(s.reiter));
        ASSERT_TRUE(reiter) << s.reiter;
        for (int i = 0; i < reiter->count(); ++i) {
            reiter->setCurrentIndex(i);
            const QString tab = reiter->widget(i)->objectName();
            aufnahme.Nimm(form, QLatin1String(s.knopf) + QLatin1Char('_') + tab);
            // The tabs inside a tab: the collective run's start and repeat, the invoice's and dunning's captions.
            for (const char* innen : {"pc_faktura_entscheid", "pc_uebersetzung_re"})
                if (auto* inner = reiter->widget(i)->findChild<QTabWidget*>(QLatin1String(innen)))
                    for (int j = 1; j < inner->count(); ++j) {
                        inner->setCurrentIndex(j);
                        aufnahme.Nimm(form, QLatin1String(s.knopf) + QLatin1Char('_') + inner->widget(j)->objectName());
                        inner->setCurrentIndex(0);
                    }
        }
        reiter->setCurrentIndex(0);
    }

    // A delivery note under way: the header of customer 10 confirmed, the positions open.
    ASSERT_TRUE(form->ZeigeSeite(QStringLiteral("btn_lieferschein")));
    form->findChild<QLineEdit*>(QStringLiteral("ed_kunde_ls"))->setText(QStringLiteral("10"));
    form->findChild<QLineEdit*>(QStringLiteral("ed_rechnungsempfaenger_ls"))->setText(QStringLiteral("10"));
    form->findChild<QPushButton*>(QStringLiteral("btn_kopfok_stammkunde_ls"))->click();
    aufnahme.Nimm(form, QStringLiteral("lieferschein_mit_kopf"));
    EXPECT_GT(aufnahme.bilder, 30);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, EditorBilder, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace
