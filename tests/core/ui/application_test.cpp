#include "core/errors.h"
#include "core/exceptions.h"
#include "core/startup.h"
#include "core/ui/application.h"
#include "support/testsupport.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// Counts the destructions of the start-up instances of the registry test, in order.
QStringList& Zerstoert() {
    static QStringList list;
    return list;
}

class TZaehlModul : public QObject {
    Q_OBJECT
public:
    explicit TZaehlModul(const QString& name) { setObjectName(name); }
    ~TZaehlModul() override { Zerstoert() << objectName(); }
};

class TDefiniert : public QObject {
    Q_OBJECT
};
RV_INSTANZ(TDefiniert, dm_definiert);

namespace {
class ApplicationTest : public RvTest {};

// A click whose handler throws is caught by the application object and reaches the installed policy; the
// program goes on (the next click is served too).
TEST_F(ApplicationTest, AnExceptionThrownFromASlotReachesTheErrorService) {
    ASSERT_NE(qobject_cast<TApplication*>(QCoreApplication::instance()), nullptr);
    QStringList seen;
    const ApplicationErrorHandler previous = SetApplicationErrorHandler(
            [&](const std::exception* e, const QString& text) { seen << (e ? text : QStringLiteral("unbekannt")); });
    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        if (clicks == 1)
            throw ETestException(QStringLiteral("Artikel existiert nicht."));
        if (clicks == 2)
            throw 42;
        throw EAbort();
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    SetApplicationErrorHandler(previous);
    EXPECT_EQ(clicks, 3);
    // EAbort means "already handled": nothing is shown for it.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Artikel existiert nicht."), QStringLiteral("unbekannt")}));
}

// Without a policy (no main window) the error is shown as an error message.
TEST_F(ApplicationTest, WithoutAPolicyTheMessageIsShown) {
    const ApplicationErrorHandler previous = SetApplicationErrorHandler({});
    prompts->Expect(QStringLiteral("Die Datenbank ist gesperrt"));
    EXPECT_FALSE(RunGuarded([] { throw EFehler(QStringLiteral("Die Datenbank ist gesperrt")); }));
    EXPECT_TRUE(RunGuarded([] {}));
    SetApplicationErrorHandler(previous);
    EXPECT_EQ(prompts->Remaining(), 0);
    ASSERT_EQ(prompts->seen.size(), 1);
    EXPECT_EQ(prompts->seen.first().type, mtError);
}

// A notice of the message boxes waits for nobody: it is open beside the main window, which takes input.
TEST_F(ApplicationTest, ANoticeIsShownBesideTheMainWindowWithoutWaiting) {
    PromptService* skript = SetPromptService(nullptr);
    QMainWindow hauptfenster;
    hauptfenster.show();
    ShowNotice(QStringLiteral("Es ist kein Standarddrucker eingerichtet."));
    auto* hinweis = hauptfenster.findChild<QMessageBox*>(QStringLiteral("msg_hinweis"));
    ASSERT_NE(hinweis, nullptr);
    EXPECT_TRUE(hinweis->isVisible());
    EXPECT_EQ(hinweis->text(), QStringLiteral("Es ist kein Standarddrucker eingerichtet."));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    hinweis->button(QMessageBox::Ok)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(hauptfenster.findChild<QMessageBox*>(QStringLiteral("msg_hinweis")), nullptr);
    SetPromptService(skript);
}

TEST_F(ApplicationTest, TheRegistryDeletesEveryStartUpInstanceOnceInReverseOrder) {
    Zerstoert().clear();
    RegisterInstance(QStringLiteral("dm_erstes"), [] { return new TZaehlModul(QStringLiteral("dm_erstes")); });
    RegisterInstance(QStringLiteral("frm_zweites"), [] { return new TZaehlModul(QStringLiteral("frm_zweites")); });
    RegisterInstance(QStringLiteral("dm_drittes"), [] { return new TZaehlModul(QStringLiteral("dm_drittes")); });
    QObject* erstes = CreateRegisteredInstance(QStringLiteral("dm_erstes"));
    QObject* zweites = CreateRegisteredInstance(QStringLiteral("frm_zweites"));
    CreateRegisteredInstance(QStringLiteral("dm_drittes"));
    EXPECT_EQ(Instance(QStringLiteral("frm_zweites")), zweites);
    EXPECT_EQ(Instance<TZaehlModul>(), erstes);
    // An earlier one is a child of a later one: deleting the parent takes it along, and it is not deleted again.
    erstes->setParent(zweites);

    DestroyInstances();
    EXPECT_EQ(Zerstoert(), (QStringList{QStringLiteral("dm_drittes"), QStringLiteral("frm_zweites"), QStringLiteral("dm_erstes")}));
    EXPECT_EQ(Instance(QStringLiteral("dm_erstes")), nullptr);
    EXPECT_TRUE(CreatedInstances().isEmpty());
    DestroyInstances();  // a second call deletes nothing
    EXPECT_EQ(Zerstoert().size(), 3);
    ClearInstances(true);
}

// The instance definition: the factory makes the object and points the pointer at it; the pointer clears
// itself whoever deletes the object.
TEST_F(ApplicationTest, AnInstanceDefinitionRegistersItsFactoryAndClearsItself) {
    ASSERT_TRUE(HasInstanceFactory(QStringLiteral("dm_definiert")));
    QObject* o = CreateRegisteredInstance(QStringLiteral("dm_definiert"));
    EXPECT_EQ(o, dm_definiert.data());
    EXPECT_EQ(o->objectName(), QStringLiteral("dm_definiert"));
    ClearInstances(true);  // a reset of the registry keeps the definitions' own factories
    EXPECT_TRUE(HasInstanceFactory(QStringLiteral("dm_definiert")));
    delete o;
    EXPECT_TRUE(dm_definiert.isNull());
}
} // namespace

#include "application_test.moc"
