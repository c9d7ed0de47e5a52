#include "masterdata/stammdaten.h"

#include "core/paths.h"
#include "support/testsupport.h"

#include <QDir>

class StammdatenTest : public RvTest {};

// The mail buttons hand over a "mailto:" link whose only recipient is the address: nothing the field holds
// becomes a header or a body.
TEST_F(StammdatenTest, MailLinkNamesTheAddressOnly) {
    EXPECT_EQ(MailLink(QStringLiteral("  office@huber.at ")).toString(), QStringLiteral("mailto:office@huber.at"));
    EXPECT_TRUE(MailLink(QStringLiteral("   ")).isEmpty());
    const QUrl boese = MailLink(QStringLiteral("a@b.at?bcc=spion@x.at&body=Hallo"));
    EXPECT_EQ(boese.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(boese.path(), QStringLiteral("a@b.at?bcc=spion@x.at&body=Hallo"));
    EXPECT_FALSE(boese.hasQuery());
}

// The homepage button opens web addresses only.
TEST_F(StammdatenTest, HomepageLinkOpensOnlyWebAddresses) {
    struct Fall {
        const char* adresse;
        const char* link;  // empty: refused
    } faelle[] = {
        {"www.huber.at", "http://www.huber.at"},
        {" https://huber.at/shop?x=1 ", "https://huber.at/shop?x=1"},
        {"HTTP://huber.at", "http://huber.at"},
        {"file:///etc/passwd", ""},
        {"C:\\Windows\\system32\\calc.exe", ""},
        {"/usr/bin/xterm", ""},
        {"javascript:alert(1)", ""},
        {"ftp://huber.at", ""},
        {"mailto:a@b.at", ""},
        {"", ""},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(HomepageLink(QString::fromLatin1(f.adresse)).toString(), QString::fromLatin1(f.link)) << f.adresse;

    QList<QUrl> geoeffnet;
    const TLinkOeffner vorher = SetLinkOeffner([&](const QUrl& link) { geoeffnet << link; });
    HomepageKnopf(QString());  // an empty field does nothing
    MailKnopf(QStringLiteral(" "));
    EXPECT_TRUE(geoeffnet.isEmpty());
    prompts->Expect(QStringLiteral("Nur Internetadressen (http oder https) können geöffnet werden!"));
    HomepageKnopf(QStringLiteral("file:///bin/sh"));
    EXPECT_TRUE(geoeffnet.isEmpty());
    HomepageKnopf(QStringLiteral("huber.at"));
    MailKnopf(QStringLiteral("office@huber.at"));
    EXPECT_EQ(geoeffnet, (QList<QUrl>{QUrl(QStringLiteral("http://huber.at")), QUrl(QStringLiteral("mailto:office@huber.at"))}));
    SetLinkOeffner(vorher);
}

// A picture from the program's picture folder is kept by its name, one from elsewhere by its full path
// (also from a folder inside the picture folder, which the bare name would not find again).
TEST_F(StammdatenTest, PicturePathKeepsTheNameInsideThePictureFolder) {
    const QString archiv = ProgramPath(QStringLiteral("BilderArchiv"));
    EXPECT_EQ(BildpfadZumSpeichern(archiv + QStringLiteral("/kunde.jpg")), QStringLiteral("kunde.jpg"));
    EXPECT_EQ(BildpfadZumSpeichern(archiv + QStringLiteral("/sub/kunde.jpg")), archiv + QStringLiteral("/sub/kunde.jpg"));
    EXPECT_EQ(BildpfadZumSpeichern(QStringLiteral("/tmp/bilder/kunde.jpg")), QStringLiteral("/tmp/bilder/kunde.jpg"));
    // Compared exactly: another letter case is another folder.
    const QString anders = home->path() + QStringLiteral("/bilderarchiv/kunde.jpg");
    EXPECT_EQ(BildpfadZumSpeichern(anders), QDir::cleanPath(anders));
}
